/*
 * Counts the lines an import refuses and, at the twentieth, asks the clerk once whether to go on:
 * yes sets quiet_ so later refusals are only counted, no sets stopped_. RecordPasses hushes the
 * page's check boxes while quiet_, and SummaryLine reports either outcome.
 */
#include "shell/RefusedLines.h"

#include "framework/Prompter.h"
#include "shell/BaseDialog.h"

namespace vlt {

bool RefusedLines::Refused() {
    // Only the refusal that makes the count exactly kBeforeQuestion asks; every other one returns
    // true.
    if (++count_ != kBeforeQuestion)
        return true;
    const QString question = QStringLiteral("导入文件中已有%1行未能导入，是否继续导入其余各行？\r\n"
                                            "继续导入时，其后未能导入的行不再逐行提示。")
                                 .arg(count_);
    if (MessageBox(owner_, question, QString(), Buttons::YesNo, Icon::Question) == Answer::Yes) {
        quiet_ = true;
        return true;
    }
    stopped_ = true;
    return false;
}

bool RefusedLines::RecordPasses(CBaseDialog* page, int lineNo) const {
    QuietBoxes hush(quiet_);
    return page->ValidateRecord(lineNo, true);
}

QString RefusedLines::SummaryLine() const {
    if (stopped_)
        return QStringLiteral("已有%1行未能导入，导入终止，文件其后各行未读取").arg(count_);
    if (quiet_)
        return QStringLiteral("共有%1行未能导入，其中%2行未逐行提示")
            .arg(count_)
            .arg(count_ - kBeforeQuestion);
    return QString();
}

} // namespace vlt
