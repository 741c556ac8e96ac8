// The verification code: "standard.ini" and the dialog that stores it.

#include "shell/VerifyCode.h"
#include "framework/Controls.h"
#include "res/VerifyInforTemplate.h"
#include "shell/VerifyInforDlg.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

namespace {

// Mode 0600, read and write for the owner only: what the dialog must leave standard.ini with.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Returns the file's mode masked to the owner, group and other bits, so that a whole mode can be
// compared with one value such as kOwnerOnly.
QFileDevice::Permissions ModeOf(const QString& path) {
    // ReadUser/WriteUser mirror the owner bits; compare the owner, group and other bits only.
    return QFile::permissions(path) &
           (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// Types the code into the new-code field (replacing what it held) and presses "确定".
void TypeAndConfirm(QDialog& d, const QString& code) {
    // The dialog handed to the scripted modal is the CVerifyInforDlg under test, so the cast
    // reaches its controls by resource id.
    auto& dlg = static_cast<CVerifyInforDlg&>(d);
    auto* edit = dlg.Item<CEdit>(res::IDC_VERIFY_NEW_CODE);
    ASSERT_TRUE(edit);
    // Selecting and deleting first clears what an earlier refused attempt left, so each case is
    // judged on its own text alone.
    edit->selectAll();
    edit->del();
    edit->TypeText(code);
    dlg.Item<QPushButton>(IDOK)->click();
}

// The text of the current-code label: empty when no code is stored, six asterisks when one is.
QString ShownCurrentCode(QDialog& d) {
    return static_cast<CVerifyInforDlg&>(d).Item<QLabel>(res::IDC_VERIFY_CURRENT_CODE)->text();
}

} // namespace

// standard.ini is read up to its first zero byte, or to its end when shorter, and only six GBK
// characters make a code. For example, "中文ab12" is eight bytes in GBK but six characters, so it is
// accepted. Thirteen digits with no zero in the first ten bytes give nothing.
TEST(VerifyCodeFile, ReadsSixCharactersFromTheFirstTenBytes) {
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<QString> code;
    } cases[] = {
        {"six characters and a zero", QByteArray("ab12CD\0", 7), QStringLiteral("ab12CD")},
        {"no zero byte", "ab12CD", QStringLiteral("ab12CD")},
        {"text after the zero", QByteArray("ab12CD\0junk", 11), QStringLiteral("ab12CD")},
        {"five characters", QByteArray("ab12C\0", 6), std::nullopt},
        {"seven characters", QByteArray("ab12CDE\0", 8), std::nullopt},
        {"ten bytes without zero", "1234567890123", std::nullopt},
        {"empty", "", std::nullopt},
        {"GBK characters count as one each", Gbk(QStringLiteral("中文ab12")),
         QStringLiteral("中文ab12")},
        {"bytes that are not GBK", QByteArray("ab12C\xFF", 6), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program directory for each case, so no case sees the file of the one before.
        TempProgramDir dir;
        dir.Write("standard.ini", c.bytes);
        EXPECT_EQ(ReadVerifyCode(), c.code);
    }
    // With no standard.ini written at all, reading gives nothing rather than an empty code.
    TempProgramDir none;
    EXPECT_EQ(ReadVerifyCode(), std::nullopt);
}

TEST(VerifyInforDlg, RefusesBadCodesAndStoresAGoodOneAsSevenOwnerOnlyBytes) {
    TempProgramDir dir;
    ScriptedPrompter p;
    const struct {
        const char* what;
        QString code;
        const char* message;
    } refused[] = {
        {"empty", QString(), "校验信息长度必须为6位"},
        {"five", QStringLiteral("12345"), "校验信息长度必须为6位"},
        {"seven", QStringLiteral("1234567"), "校验信息长度必须为6位"},
        {"full-width digits", QStringLiteral("１２３４５６"), "校验信息只能有数字和字母组成"},
        {"Chinese", QStringLiteral("中文校验信息"), "校验信息只能有数字和字母组成"},
        {"a blank", QStringLiteral("ab 123"), "校验信息只能有数字和字母组成"},
        {"punctuation", QStringLiteral("ab-123"), "校验信息只能有数字和字母组成"},
        {"three emoji are three characters", QStringLiteral("😀😀😀"), "校验信息长度必须为6位"},
    };
    // Runs while the dialog is modal. Each refused code must bring its message, leave the dialog
    // open and leave the file empty; then a good code closes the dialog with IDOK.
    p.ExpectModal([&](QDialog& d) {
        auto* edit = static_cast<CVerifyInforDlg&>(d).Item<CEdit>(res::IDC_VERIFY_NEW_CODE);
        // The new code shows as typed, so that the clerk can check it; the stored one never does.
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(ShownCurrentCode(d), QString());
        // Wrong lengths share one message and wrong characters another. The emoji case shows that
        // length is counted in characters: three emoji are six UTF-16 units, yet they get the
        // length message rather than passing the length check.
        for (const auto& r : refused) {
            SCOPED_TRACE(r.what);
            // The message is scripted before the click because the dialog shows it during
            // TypeAndConfirm.
            p.ExpectMessage(QString::fromUtf8(r.message));
            TypeAndConfirm(d, r.code);
            EXPECT_EQ(d.result(), 0); // still open
            // The file already exists, empty, while the dialog is open, so a refusal must write
            // nothing to it.
            EXPECT_EQ(dir.Read("standard.ini"), QByteArray());
        }
        p.ExpectMessage(QStringLiteral("校验信息添加成功。"));
        TypeAndConfirm(d, QStringLiteral("aB3dE9"));
        return d.result();
    });
    CVerifyInforDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Six characters plus a closing zero: seven bytes.
    EXPECT_EQ(dir.Read("standard.ini"), QByteArray("aB3dE9\0", 7));
    EXPECT_EQ(ModeOf(dir.File("standard.ini")), kOwnerOnly);
    // The stored bytes read back through ReadVerifyCode to the same code.
    EXPECT_EQ(ReadVerifyCode(), QStringLiteral("aB3dE9"));
}

TEST(VerifyInforDlg, ShowsAStoredCodeOnlyMaskedAndReplacesIt) {
    TempProgramDir dir;
    dir.Write("standard.ini", QByteArray("old123\0", 7));
    // Made readable by group and others (0644), so that the rewrite can be seen to narrow the mode
    // back to owner only.
    QFile::setPermissions(dir.File("standard.ini"),
                          kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ScriptedPrompter p;
    p.ExpectModal([&](QDialog& d) {
        // A stored code is shown only as six asterisks, never in clear.
        EXPECT_EQ(ShownCurrentCode(d), QStringLiteral("******"));
        p.ExpectMessage(QStringLiteral("校验信息添加成功。"));
        TypeAndConfirm(d, QStringLiteral("987zyx"));
        return d.result();
    });
    CVerifyInforDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dir.Read("standard.ini"), QByteArray("987zyx\0", 7));
    EXPECT_EQ(ModeOf(dir.File("standard.ini")), kOwnerOnly); // narrowed on rewrite

    // The same dialog opened again: the new code, masked; "取消" changes nothing.
    p.ExpectModal([&](QDialog& d) {
        EXPECT_EQ(ShownCurrentCode(d), QStringLiteral("******"));
        // Opening the dialog again starts with an empty new-code field.
        EXPECT_TRUE(static_cast<CVerifyInforDlg&>(d)
                        .Item<CEdit>(res::IDC_VERIFY_NEW_CODE)
                        ->text()
                        .isEmpty());
        static_cast<CVerifyInforDlg&>(d).Item<CEdit>(res::IDC_VERIFY_NEW_CODE)->TypeText("aaaaaa");
        // Cancelling after typing must leave the stored code as it was.
        static_cast<CVerifyInforDlg&>(d).Item<QPushButton>(IDCANCEL)->click();
        return d.result();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dir.Read("standard.ini"), QByteArray("987zyx\0", 7));
}

TEST(VerifyInforDlg, OpeningWithoutAFileLeavesAnEmptyOwnerOnlyOne) {
    TempProgramDir dir;
    ScriptedPrompter p;
    p.ExpectModal([](QDialog& d) {
        static_cast<CVerifyInforDlg&>(d).Item<QPushButton>(IDCANCEL)->click();
        return d.result();
    });
    CVerifyInforDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Merely opening and cancelling the dialog creates the file, empty and owner-only. An empty
    // file reads as no code.
    ASSERT_TRUE(QFile::exists(dir.File("standard.ini")));
    EXPECT_EQ(dir.Read("standard.ini"), QByteArray());
    EXPECT_EQ(ModeOf(dir.File("standard.ini")), kOwnerOnly);
    EXPECT_EQ(ReadVerifyCode(), std::nullopt);
}

TEST(VerifyInforDlg, AFileThatCannotBeWrittenIsReportedAndTheDialogStays) {
    TempProgramDir dir;
    // A directory of the same name makes writing the file fail.
    ASSERT_TRUE(QDir(dir.Path()).mkdir("standard.ini")); // in the way of the file
    ScriptedPrompter p;
    p.ExpectModal([&](QDialog& d) {
        p.ExpectMessage(QStringLiteral("校验信息保存失败："), Answer::Ok, true);
        TypeAndConfirm(d, QStringLiteral("abc123"));
        // A failed save leaves result 0, so the dialog stays open and only cancelling closes it.
        EXPECT_EQ(d.result(), 0);
        static_cast<CVerifyInforDlg&>(d).Item<QPushButton>(IDCANCEL)->click();
        return d.result();
    });
    CVerifyInforDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // No message box shown during the test may contain the typed code, the failure message
    // included.
    for (const auto& box : p.Shown())
        EXPECT_FALSE(box.text.contains("abc123")); // the code is never shown
}
