// The encrypted payroll export, with stand-in modules: the plain text handed over, the checks
// before it, and the file left alone on every refusal or failure.

#include "framework/EncryptionModule.h"
#include "shell/IdTypeCodes.h"
#include "shell/Settings.h"
#include "shell/VerifyInforDlg.h"
#include "support/EncryptionModules.h"
#include "support/PayrollFixture.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDate>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

namespace {

// The box texts the scripted prompter is told to expect: success, no stored code, a module that
// cannot be loaded, and a failed encryption.
const QString kDone = QStringLiteral("导出加密文本成功");
const QString kNoCode = QStringLiteral("校验信息不存在，请在左上角“文件”-“添加校验信息”中添加。");
const QString kModuleMissing =
    QStringLiteral("libSMEncryptEnvelope.so加载失败，请确认libSMEncryptEnvelope.so是否已存在");
const QString kEncryptFailed = QStringLiteral("libSMEncryptEnvelope.so加密失败，加密文件未写入");

// Nine fields each; in the plain text every field is followed by '|', so kRow1's empty remark
// gives the '||' before the line end.
const QStringList kRow1 = {"1",      "8001",    "身份证", "A1234567", "62100",
                           "测试户", "1000.00", "工资",   ""};
// Its type name is the table's spelling, without the 证 that the near-miss test adds, and its
// remark holds a line break that the export removes, giving 备注换行.
const QStringList kRow2 = {"2",        "8002",  "港澳居民来往内地通行",
                           "B7654321", "62200", "王五",
                           "20.50",    "奖金",  "备注\n换行"};

// A program directory with the echo module, the tests' key and a stored code.
struct EchoSetup {
    // The stored code is six characters and a NUL byte; the plain text ends with just the six
    // characters.
    EchoSetup() {
        InstallModule(dir, TestModule::Echo);
        InstallEnvelopeKey(dir);
        dir.Write("standard.ini", QByteArray("ab12CD\0", 7));
    }
    TempProgramDir dir;
};

// The third field of every line of a plain text.
QStringList ThirdFields(const QByteArray& plain) {
    QStringList fields;
    // Splitting on '\n' leaves a '\r' at each line's end, away from the third field; the closing
    // code line has no '|', gives one part and is skipped.
    for (const QByteArray& line : plain.split('\n')) {
        const QList<QByteArray> parts = line.split('|');
        if (parts.size() > 2)
            fields << QString::fromLatin1(parts[2]);
    }
    return fields;
}

} // namespace

TEST(EncryptedExport, HandsTheRowsAndTheCodeToTheModuleAndWritesItsOutput) {
    EchoSetup s;
    ScriptedPrompter p;
    // The chosen path has no extension; the file written is payroll.txt.
    p.ExpectSaveFile(s.dir.File("payroll"));
    p.ExpectMessage(kDone);
    BarePage page;
    auto list = PayrollList({kRow1, kRow2});
    page.MarkRowsUnsaved();

    // With true the second argument is only the name proposed in the save dialog; the tests that
    // pass false give the output path itself and script no dialog.
    EXPECT_TRUE(page.ExportEncryptedText(list.get(), QStringLiteral("批量代发"), true));
    // The rows encoded as GBK, type names turned into codes, each line closed by '|' and CRLF,
    // then the stored code with no line end; the file matching this plain text exactly shows the
    // Echo module's output is its input.
    EXPECT_EQ(s.dir.Read("payroll.txt"),
              Gbk(QStringLiteral("1|8001|01|A1234567|62100|测试户|1000.00|工资||\r\n"
                                 "2|8002|05|B7654321|62200|王五|20.50|奖金|备注换行|\r\n"
                                 "ab12CD")));
    EXPECT_TRUE(page.HasUnsavedRows()); // the caller clears it
    // The save dialog comes first, then the success box.
    ASSERT_GE(p.Shown().size(), 2u);
    // The proposed name is the given name, a hyphen and today's date as eight digits.
    EXPECT_EQ(p.Shown()[0].file.proposedName,
              QStringLiteral("批量代发") + QDate::currentDate().toString("-yyyyMMdd"));
    EXPECT_EQ(p.Shown()[1].caption, ApplicationTitle());
}

TEST(EncryptedExport, WritesTheCodeOfEveryKnownTypeAndNothingForOthers) {
    EchoSetup s;
    ScriptedPrompter p;
    std::vector<QStringList> rows;
    QStringList expected;
    // Every table entry gets a row whose expected third field is its code.
    for (const IdTypeCode& entry : IdTypeCodeTable) {
        // rows.size() + 1 is taken before the push, so rows are numbered from 1.
        rows.push_back({QString::number(rows.size() + 1), "c", QString::fromUtf8(entry.typeName),
                        "n", "a", "name", "1.00", "s", ""});
        expected << QString::fromLatin1(entry.code);
    }
    // Near misses: a longer name, one with a trailing space, a type not in the table and an empty
    // type; each must give an empty third field, so matching is exact.
    for (const char* unknown : {"港澳居民来往内地通行证", "身份证 ", "驾驶证", ""}) {
        rows.push_back({QString::number(rows.size() + 1), "c", QString::fromUtf8(unknown), "n", "a",
                        "name", "1.00", "s", ""});
        expected << QString();
    }
    auto list = PayrollList(rows);
    // Only the success box is scripted, as no save dialog is expected when false is passed.
    p.ExpectMessage(kDone);
    BarePage page;
    ASSERT_TRUE(page.ExportEncryptedText(list.get(), s.dir.File("out.dat"), false));
    EXPECT_EQ(ThirdFields(s.dir.Read("out.dat")), expected); // the path is used unchanged
}

TEST(EncryptedExport, TheChosenPathGetsTxtOnlyWhenItHasNone) {
    // A name already holding a lower-case .txt, even followed by .bak, is kept as chosen;
    // batch.TXT is not, and gets .txt after it.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"batch", "batch.txt"},
        {"batch.txt", "batch.txt"},
        {"batch.txt.bak", "batch.txt.bak"},
        {"batch.TXT", "batch.TXT.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        EchoSetup s;
        ScriptedPrompter p;
        p.ExpectSaveFile(s.dir.File(c.chosen));
        p.ExpectMessage(kDone);
        BarePage page;
        auto list = PayrollList({kRow1});
        EXPECT_TRUE(page.ExportEncryptedText(list.get(), "批量代发", true));
        EXPECT_FALSE(s.dir.Read(c.written).isEmpty());
    }
}

TEST(EncryptedExport, AFileOnlyTheAddedTxtNamesIsAskedAboutBeforeItIsReplaced) {
    EchoSetup s;
    s.dir.Write("batch.txt", "earlier batch");
    // The question names batch.txt, the file the added extension reaches, since the dialog was
    // given just batch.
    const QString question = QStringLiteral("batch.txt 已存在。\n要替换它吗？");
    BarePage page;
    auto list = PayrollList({kRow1});
    {
        ScriptedPrompter p; // No shows the dialog again; cancelled there, nothing is written
        p.ExpectSaveFile(s.dir.File("batch")).ExpectMessage(question, Answer::No);
        p.ExpectSaveFile(std::nullopt);
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), "批量代发", true));
        EXPECT_EQ(s.dir.Read("batch.txt"), QByteArray("earlier batch"));
    }
    ScriptedPrompter p;
    p.ExpectSaveFile(s.dir.File("batch")).ExpectMessage(question, Answer::Yes);
    p.ExpectMessage(kDone);
    EXPECT_TRUE(page.ExportEncryptedText(list.get(), "批量代发", true));
    EXPECT_TRUE(s.dir.Read("batch.txt").startsWith("1|8001|01|"));
}

TEST(EncryptedExport, EmptyNamesAreAskedAboutAndNoLeavesTheChosenFileAsItWas) {
    EchoSetup s;
    s.dir.Write("payroll.txt", "what the clerk had");
    // Field 5 is the account name; two of the three rows have it empty, the count the question
    // reports.
    QStringList noName1 = kRow1, noName2 = kRow2;
    noName1[5] = "";
    noName2[5] = "";
    auto list = PayrollList({noName1, kRow2, noName2});
    BarePage page;
    {
        ScriptedPrompter p;
        p.ExpectSaveFile(s.dir.File("payroll.txt"));
        p.ExpectMessage(QStringLiteral("导出信息中共有2条收款账户名称为空，是否继续导出？"),
                        Answer::No);
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), "批量代发", true));
        // Only the save dialog and the question: after No nothing else is shown.
        ASSERT_EQ(p.Shown().size(), 2u);
        EXPECT_EQ(p.Shown()[1].caption, QStringLiteral("提示"));
        EXPECT_EQ(p.Shown()[1].buttons, Buttons::YesNo);
        EXPECT_EQ(s.dir.Read("payroll.txt"), QByteArray("what the clerk had"));
    }
    {
        ScriptedPrompter p;
        p.ExpectSaveFile(s.dir.File("payroll.txt"));
        p.ExpectMessage(QStringLiteral("导出信息中共有2条收款账户名称为空，是否继续导出？"),
                        Answer::Yes);
        p.ExpectMessage(kDone);
        EXPECT_TRUE(page.ExportEncryptedText(list.get(), "批量代发", true));
        // The empty name is written as an empty field between two '|'.
        EXPECT_TRUE(s.dir.Read("payroll.txt").startsWith("1|8001|01|A1234567|62100||"));
    }
}

TEST(EncryptedExport, WithoutAUsableCodeNothingIsWritten) {
    // Five characters and a NUL are refused like no code at all, while the six-character code of
    // the other tests is accepted.
    const struct {
        const char* what;
        std::optional<QByteArray> file;
    } cases[] = {
        {"no file", std::nullopt},
        {"empty file", QByteArray()},
        {"five characters", QByteArray("ab12C\0", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        InstallModule(dir, TestModule::Echo);
        InstallEnvelopeKey(dir);
        // Only cases with a file write standard.ini; the first leaves it absent.
        if (c.file)
            dir.Write("standard.ini", *c.file);
        dir.Write("payroll.txt", "kept");
        ScriptedPrompter p;
        // No save dialog is scripted: the output path is given directly.
        p.ExpectMessage(kNoCode);
        BarePage page;
        auto list = PayrollList({kRow1});
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), dir.File("payroll.txt"), false));
        EXPECT_EQ(dir.Read("payroll.txt"), QByteArray("kept"));
    }
}

TEST(EncryptedExport, TheDialogCancelledWithoutAFileLeavesNoCode) {
    TempProgramDir dir;
    InstallModule(dir, TestModule::Echo);
    InstallEnvelopeKey(dir);
    ScriptedPrompter p;
    // The scripted callback clicks the dialog's Cancel button and returns the result the dialog
    // then holds.
    p.ExpectModal([](QDialog& d) {
        static_cast<CVerifyInforDlg&>(d).Item<QPushButton>(IDCANCEL)->click();
        return d.result();
    });
    // No code file exists before the dialog, so cancelling it must not leave one behind.
    CVerifyInforDlg dlg;
    dlg.DoModal();
    p.ExpectMessage(kNoCode);
    BarePage page;
    auto list = PayrollList({kRow1});
    EXPECT_FALSE(page.ExportEncryptedText(list.get(), dir.File("payroll.txt"), false));
    // Refused before writing: the output file is not even created.
    EXPECT_FALSE(QFile::exists(dir.File("payroll.txt")));
}

TEST(EncryptedExport, AModuleThatCannotBeUsedOrFailsIsReportedAndNothingIsWritten) {
    const QString changed = QStringLiteral("libSMEncryptEnvelope.so加载失败：它与本程序安装时"
                                           "所带的加密模块不一致。加密文件未写入。");
    // Two cases that cannot load share one message; a module that runs but returns 0 gets another;
    // a module differing from the installed one is refused with a third.
    const struct {
        const char* what;
        std::optional<TestModule> module;
        bool changeAByte;
        const QString& message;
    } cases[] = {
        {"missing", std::nullopt, false, kModuleMissing},
        {"no entry point", TestModule::NoEntry, false, kModuleMissing},
        {"result 0", TestModule::Zero, false, kEncryptFailed},
        {"the real module with one byte changed", TestModule::Real, true, changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        if (c.module)
            InstallModule(dir, *c.module);
        if (c.changeAByte) {
            const QString module = QString::fromLatin1(kEncryptionModuleFile);
            QByteArray bytes = dir.Read(module);
            // At least 1001 bytes, so the changed byte lies well inside the file, for example byte
            // 1000 of 2000.
            ASSERT_GT(bytes.size(), 1000);
            // XOR with 0x20 changes one bit of that single byte and leaves the length the same.
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
            QFile f(dir.File(module));
            // Truncate makes the write replace the whole file with the changed bytes.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // The key and the code are installed as in the other setups, so only the module differs.
        InstallEnvelopeKey(dir);
        dir.Write("standard.ini", QByteArray("ab12CD\0", 7));
        dir.Write("payroll.txt", "kept");
        ScriptedPrompter p;
        // The save dialog is scripted before the message: the module is checked after a file is
        // chosen, unlike the key.
        p.ExpectSaveFile(dir.File("payroll.txt"));
        p.ExpectMessage(c.message);
        BarePage page;
        auto list = PayrollList({kRow1});
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), "批量代发", true));
        EXPECT_EQ(dir.Read("payroll.txt"), QByteArray("kept"));
    }
}

TEST(EncryptedExport, CancelOrAnUnencodableCharacterWritesNothing) {
    EchoSetup s;
    BarePage page;
    {
        ScriptedPrompter p;
        // A cancelled save dialog ends the export with no further box.
        p.ExpectSaveFile(std::nullopt);
        auto list = PayrollList({kRow1});
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), "批量代发", true));
        EXPECT_EQ(p.Shown().size(), 1u);
    }
    {
        s.dir.Write("payroll.txt", "kept");
        QStringList bad = kRow2;
        // Field 8 is the remark; an emoji has no GBK encoding, and the message names the record
        // number and the character.
        bad[8] = QStringLiteral("附言😀");
        auto list = PayrollList({kRow1, bad});
        ScriptedPrompter p;
        p.ExpectMessage(QStringLiteral("第2条记录含有无法导出的字符“😀”，请修改后再导出。"));
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), s.dir.File("payroll.txt"), false));
        EXPECT_EQ(s.dir.Read("payroll.txt"), QByteArray("kept"));
    }
}

TEST(EncryptedExport, NoBoxShowsTheCodeOrThePlainText) {
    EchoSetup s;
    ScriptedPrompter p;
    p.ExpectMessage(kEncryptFailed);
    // Replacing the echo module with Zero makes encryption fail, so the failure box is among those
    // checked.
    InstallModule(s.dir, TestModule::Zero);
    BarePage page;
    auto list = PayrollList({kRow1});
    EXPECT_FALSE(page.ExportEncryptedText(list.get(), s.dir.File("o.txt"), false));
    // Every box shown, whatever its kind, must hold neither the stored code nor the account
    // number.
    for (const ShownBox& box : p.Shown()) {
        EXPECT_FALSE(box.text.contains("ab12CD"));
        EXPECT_FALSE(box.text.contains("A1234567"));
    }
}

TEST(EncryptedExport, WithoutAUsableKeyTheExportRefusesBeforeAFileIsChosen) {
    const QString key = QString::fromLatin1(TestKeyText());
    const QString notInstalled =
        QStringLiteral("尚未安装银行的加密公钥，无法加密导出。\n"
                       "请将银行提供的公钥文件“SMEnvelopeKey.txt”放入程序所在的文件夹。");
    const QString badText =
        QStringLiteral("银行的加密公钥文件“SMEnvelopeKey.txt”内容不正确：应为128位十六进制数字。");
    const QString othersMayWrite = QStringLiteral(
        "银行的加密公钥文件“SMEnvelopeKey.txt”不能使用：除所有者以外的用户也可以修改它。");
    // The key must be 128 hex digits, a single key, in a file writable only by its owner; each
    // case breaks one of these.
    const struct {
        const char* what;
        std::optional<QString> text; // nothing: no key file
        QFile::Permissions permissions;
        const QString& message;
    } cases[] = {
        {"none installed: the program carries no key of its own", std::nullopt, {}, notInstalled},
        {"an empty file", QString(), {}, badText},
        {"127 digits", key.left(127), {}, badText},
        {"a letter beyond F", key.left(127) + "G", {}, badText},
        {"two keys", key + "\n" + key, {}, badText},
        {"writable by others", key, QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther,
         othersMayWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        InstallModule(dir, TestModule::Echo);
        dir.Write("standard.ini", QByteArray("ab12CD\0", 7));
        dir.Write("payroll.txt", "kept");
        const QString keyFile = dir.File(QString::fromLatin1(settings::kEnvelopeKeyFile));
        if (c.text) {
            dir.Write(QString::fromLatin1(settings::kEnvelopeKeyFile), c.text->toLatin1());
            // Permissions are changed only where a case sets some; an empty set leaves the file as
            // written.
            if (c.permissions)
                QFile::setPermissions(keyFile, c.permissions);
        }
        ScriptedPrompter p; // no save dialog is expected
        p.ExpectMessage(c.message);
        BarePage page;
        auto list = PayrollList({kRow1});
        // true would show a save dialog, but none is scripted, so the refusal must come first.
        EXPECT_FALSE(page.ExportEncryptedText(list.get(), QStringLiteral("批量代发"), true));
        EXPECT_EQ(dir.Read("payroll.txt"), QByteArray("kept"));
    }
}

TEST(EncryptedExport, TheInstalledKeyIsReadWhateverBlanksAndCaseSurroundIt) {
    TempProgramDir dir;
    // A UTF-8 byte order mark, two spaces, lower-case digits and a CRLF around the key.
    dir.Write(QString::fromLatin1(settings::kEnvelopeKeyFile),
              "\xEF\xBB\xBF  " + TestKeyText().toLower() + "\r\n");
    // The text comes back as the bare digits in upper case.
    EXPECT_EQ(settings::EnvelopeKeyText(), TestKeyText().toUpper());
}
