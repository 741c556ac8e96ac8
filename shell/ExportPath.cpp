/*
 * Repeats the save dialog until the clerk cancels or settles on a path that ends in the export's
 * suffix.
 */
#include "shell/ExportPath.h"

#include "framework/Prompter.h"

#include <QFileInfo>

namespace vlt {

std::optional<QString> ChooseExportPath(QWidget* owner, const QString& proposed,
                                        const QString& filter, const QString& suffix,
                                        bool (*hasSuffix)(const QString& path)) {
    for (;;) {
        std::optional<QString> chosen = Prompter::Instance().SaveFileName(
            owner, FileDialogRequest{QStringLiteral("另存为"), proposed, filter, QString()});
        if (!chosen)
            return std::nullopt;
        // Such a name was already checked for overwriting by the dialog itself.
        if (hasSuffix(*chosen))
            return chosen; // the name the dialog checked
        // For example "pay" becomes "pay.xlsx"; the dialog never saw that name, so an existing
        // file is asked about here.
        const QString path = *chosen + suffix;
        if (!QFileInfo::exists(path))
            return path;
        const QString question =
            QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName());
        // No goes round the loop and shows the dialog again.
        if (MessageBox(owner, question, QStringLiteral("确认另存为"), Buttons::YesNo,
                       Icon::Warning) == Answer::Yes)
            return path;
    }
}

} // namespace vlt
