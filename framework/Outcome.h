#pragma once
// What the record files, the registers and the bank directory hand back instead of showing a
// box. They run on worker threads, in child processes and under fuzzers, where no widget may
// be touched; the page, dialog or wiring that called them says the message through the
// prompter, with its own window as the box's parent (ReportFailure in framework/Prompter.h).

#include <QString>
#include <utility>

namespace vlt {

struct Outcome {
    // 0 when it went well; below 0 the operation's own failure code, where its callers tell
    // failures apart.
    int code = 0;
    // The message for the clerk, exactly as it is to be shown. Empty on success, and on a
    // failure the operation passes over quietly (an empty path, a request for nothing).
    QString message;
    // What the message concerns: the path of the file, the name of the table, the account.
    QString subject;
    // The caption of the box that shows the message: a null one shows the application's title
    // (as a box without a caption of its own does), EmptyCaption() none (framework/Prompter.h).
    QString caption;

    bool Ok() const { return code >= 0; }
    explicit operator bool() const { return Ok(); }

    static Outcome Failed(QString message, QString subject = QString(), int code = -1) {
        return Outcome{code, std::move(message), std::move(subject), QString()};
    }
};

} // namespace vlt
