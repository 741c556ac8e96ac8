#include "shell/BaseDialog.h"

// The encrypted payroll export: the rows as text records with the identity codes, followed by
// the verification code, sealed by the encryption module and written as the chosen file.
//
// Every check and the encryption come first; the file is written (through a temporary file
// renamed into place) only when all of them passed, so a refusal or a failing module never
// touches a file the clerk chose. The plain text and the code are never logged.

#include "framework/Codec.h"
#include "framework/EncryptionModule.h"
#include "framework/FileUtil.h"
#include "framework/Prompter.h"
#include "framework/WaitCursor.h"
#include "shell/IdTypeCodes.h"
#include "shell/Settings.h"
#include "shell/TextRecords.h"
#include "shell/VerifyCode.h"

#include <optional>

namespace vlt {

namespace {

constexpr int kIdTypeColumn = 2;
constexpr int kPayeeNameColumn = 5;

struct PlainRows {
    QString text;
    int emptyNames = 0;
};

// Every row, every column from the row number on, line feeds removed, each followed by "|",
// each row ended by CR LF; the identity type is written as its code.
PlainRows BuildPlainRows(const CListCtrl& list) {
    PlainRows rows;
    const int columns = list.GetColumnCount();
    const int count = list.GetItemCount();
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) {
            QString cell = list.GetItemText(r, c);
            if (c == kIdTypeColumn)
                cell = IdTypeNameToCode(cell);
            cell.remove(QLatin1Char('\n'));
            rows.text += cell;
            rows.text += QLatin1Char('|');
        }
        rows.text += QLatin1String("\r\n");
        if (list.GetItemText(r, kPayeeNameColumn).isEmpty())
            ++rows.emptyNames;
    }
    return rows;
}

QString ModuleMissingMessage() {
    const QString file = QString::fromLatin1(kEncryptionModuleFile);
    return QStringLiteral("%1加载失败，请确认%1是否已存在").arg(file);
}

QString ModuleRefusedMessage(const QString& why) {
    return QStringLiteral("%1加载失败：%2。加密文件未写入。")
        .arg(QString::fromLatin1(kEncryptionModuleFile), why);
}

QString EncryptionFailedMessage() {
    return QStringLiteral("%1加密失败，加密文件未写入")
        .arg(QString::fromLatin1(kEncryptionModuleFile));
}

void Wipe(QString& text) {
    text.fill(QChar(0));
}

void Wipe(QByteArray& bytes) {
    bytes.fill('\0');
}

} // namespace

bool CBaseDialog::ExportEncryptedText(CListCtrl* list, const QString& name, bool askFileName) {
    if (!list)
        return false;
    // Without the bank's key there is nothing to seal to: the clerk hears it before choosing
    // a file.
    QString keyProblem;
    const std::optional<QByteArray> key = settings::EnvelopeKeyText(&keyProblem);
    if (!key) {
        MessageBox(this, keyProblem);
        return false;
    }
    const std::optional<QString> path = TextExportPath(this, name, askFileName);
    if (!path)
        return false;
    WaitCursor wait;

    PlainRows rows = BuildPlainRows(*list);
    if (rows.emptyNames > 0) {
        const QString question =
            QStringLiteral("导出信息中共有%1条收款账户名称为空，是否继续导出？")
                .arg(rows.emptyNames);
        if (MessageBox(this, question, QStringLiteral("提示"), Buttons::YesNo, Icon::Question) !=
            Answer::Yes) {
            Wipe(rows.text);
            return false;
        }
    }

    std::optional<QString> code = ReadVerifyCode();
    if (!code) {
        Wipe(rows.text);
        MessageBox(this, QStringLiteral("校验信息不存在，请在左上角“文件”-“添加校验信息”中添加。"));
        return false;
    }
    QString text = rows.text + *code;
    Wipe(rows.text);
    Wipe(*code);

    QString badChar;
    std::optional<QByteArray> plain = ToAnsi(text, &badChar);
    if (!plain) {
        const qsizetype at = text.indexOf(badChar);
        const qsizetype row = text.left(at).count(QLatin1String("\r\n")) + 1;
        Wipe(text);
        MessageBox(this, QStringLiteral("第%1条记录含有无法导出的字符“%2”，请修改后再导出。")
                             .arg(row)
                             .arg(badChar));
        return false;
    }
    Wipe(text);

    EncryptionResult sealed = EncryptionModule().Encrypt(*key, *plain);
    Wipe(*plain);
    switch (sealed.status) {
    case EncryptionResult::Ok:
        break;
    case EncryptionResult::ModuleMissing:
    case EncryptionResult::EntryMissing:
        qWarning("encryption module not usable: %s", qUtf8Printable(sealed.detail));
        MessageBox(this, ModuleMissingMessage());
        return false;
    case EncryptionResult::Refused:
        qWarning("encryption module refused: %s", qUtf8Printable(sealed.detail));
        MessageBox(this, ModuleRefusedMessage(sealed.detail));
        return false;
    case EncryptionResult::Failed:
        qWarning("encryption module failed: %s", qUtf8Printable(sealed.detail));
        MessageBox(this, EncryptionFailedMessage());
        return false;
    }

    if (!WriteFileAtomic(*path, sealed.output))
        return false;
    MessageBox(this, QStringLiteral("导出加密文本成功"));
    return true;
}

} // namespace vlt
