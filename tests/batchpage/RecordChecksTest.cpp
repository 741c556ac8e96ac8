// The record checks, the character check of a field and the export checks, as the pages
// compose them: values in, the first fault (its field and short text) and the values as the
// checks left them out. No page.

#include "batchpage/Checks.h"
#include "res/BatchPageControls.h"

#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::checks;
using bp::IDC_AMOUNT;
using bp::IDC_PURPOSE;
using bp::IDC_REMARK;

namespace {

// Fields of a record besides the frame's amount, purpose and remark, and a radio.
constexpr int kAccount = 9001;
// Ids of the record's own fields. Each is a plain int key into the value map, alongside the
// frame's IDC_ ids.
constexpr int kName = 9002;
constexpr int kBank = 9003;
constexpr int kInfo = 9004;
constexpr int kIdNo = 9005;
// The radio's id. The callback in the loop reports it checked only when a case sets otherBank.
// That turns the OnlyWhen checks on and the Unless check off.
constexpr int kOtherBank = 9010;

using Values = std::map<int, QString>;

// The static is built on the first call and lives for the whole run. The cases store &InBank(),
// and that pointer must stay valid after the call returns.
const std::vector<CheckSpec>& InBank() {
    static const std::vector<CheckSpec> c = InBankRecordChecks(kAccount, kName);
    return c;
}
// An own-bank row may have any account but names the bank itself; another bank's row needs its
// bank, and its account digits only.
const std::vector<CheckSpec>& Transfer() {
    // Built once, like InBank. Read against the cases, an own-bank row passes with account "A-1"
    // and leaves with kBank set to "本行". Another bank's row is refused on the account before the
    // bank, and on the bank even when the record has no kBank entry at all.
    static const std::vector<CheckSpec> c = TransferRecordChecks(
        kAccount, kName,
        {OnlyWhen(kOtherBank, Digits(kAccount, QStringLiteral("收款账号请输入数字"))),
         OnlyWhen(kOtherBank, Required(kBank, QStringLiteral("收款行名称不能为空"))),
         Unless(kOtherBank, Set(kBank, QStringLiteral("本行")))});
    return c;
}
// The agency list.
const std::vector<CheckSpec>& Agency() {
    // kInfo is passed apart from the extra identity check. The cases show its empty fault is told
    // only after the identity check passes.
    static const std::vector<CheckSpec> c = AgencyRecordChecks(
        kAccount, kName, {IdDigits(kIdNo, QStringLiteral("证件号码至少6位"))}, kInfo);
    return c;
}

// Builds a map with exactly these five fields, with the purpose defaulting to "货款" and the remark
// empty. kBank, kIdNo and kInfo are absent until With adds them.
Values Record(const QString& account, const QString& name, const QString& amount,
              const QString& purpose = QStringLiteral("货款"), const QString& remark = QString()) {
    return {{kAccount, account},
            {kName, name},
            {IDC_AMOUNT, amount},
            {IDC_PURPOSE, purpose},
            {IDC_REMARK, remark}};
}

// Takes the map by value and returns the changed copy. Nested calls therefore stack their changes
// while zhang itself stays untouched, and operator[] adds an id the record lacked.
Values With(Values v, int id, const QString& value) {
    v[id] = value;
    return v;
}

} // namespace

// Each case runs one record through one check list. It compares the first fault and then the
// listed fields as the checks rewrote them.
TEST(RecordChecks, FirstFaultAndTheValuesAsChecked) {
    // Sixty-four of one character: the remark limit is counted in characters, so 65 faults while
    // 64 passes, even after trimming.
    const QString remark64(64, QChar(u'附'));
    // A record that passes InBank. Most cases change one or two of its fields to reach one fault.
    const Values zhang = Record("6222001", "张三", "12");
    struct Case {
        const char* what;
        const std::vector<CheckSpec>* checks;
        Values in;
        bool otherBank;
        // nullopt when the record passes every check.
        std::optional<CheckFault> fault;
        Values out; // the values after the checks (only the fields named here are compared)
    };
    // Faulting cases mostly leave out empty, so only their fault is compared.
    const Case cases[] = {
        {"a sound record: trimmed, the amount tidied",
         &InBank(),
         Record(" 6222001 ", "  张三 ", " 12 ", "货款", " 附言 "),
         false,
         std::nullopt,
         {{kAccount, "6222001"}, {kName, "张三"}, {IDC_AMOUNT, "12.00"}, {IDC_REMARK, "附言"}}},
        // The purpose is what the box shows, as the clerk typed it: not trimmed.
        {"a purpose with spaces around it keeps them",
         &InBank(),
         With(zhang, IDC_PURPOSE, " 货款 "),
         false,
         std::nullopt,
         {{IDC_PURPOSE, " 货款 "}}},
        {"a purpose of spaces is not empty",
         &InBank(),
         With(zhang, IDC_PURPOSE, "  "),
         false,
         std::nullopt,
         {{IDC_PURPOSE, "  "}}},
        {"an empty purpose",
         &InBank(),
         With(zhang, IDC_PURPOSE, ""),
         false,
         CheckFault{IDC_PURPOSE, "请输入付款用途"},
         {}},
        {"an account of blanks",
         &InBank(),
         With(zhang, kAccount, "  "),
         false,
         CheckFault{kAccount, "请保证收款账号不能为空"},
         {{kAccount, ""}}},
        {"the first fault is told: account letters before an empty name",
         &InBank(),
         With(With(zhang, kAccount, "62A"), kName, ""),
         false,
         CheckFault{kAccount, "收款账号请输入数字"},
         {}},
        {"an empty name",
         &InBank(),
         With(zhang, kName, " "),
         false,
         CheckFault{kName, "请输入户名"},
         {}},
        {"an empty amount",
         &InBank(),
         With(zhang, IDC_AMOUNT, " "),
         false,
         CheckFault{IDC_AMOUNT, "请输入转账金额"},
         {}},
        {"a malformed amount",
         &InBank(),
         With(zhang, IDC_AMOUNT, "1.2.3"),
         false,
         CheckFault{IDC_AMOUNT, "金额格式错误"},
         {}},
        {"three decimals",
         &InBank(),
         With(zhang, IDC_AMOUNT, "1.005"),
         false,
         CheckFault{IDC_AMOUNT, "金额格式错误"},
         {}},
        {"a zero amount",
         &InBank(),
         With(zhang, IDC_AMOUNT, "0.00"),
         false,
         CheckFault{IDC_AMOUNT, "转账金额不能为0"},
         {}},
        {"\"00\" is zero",
         &InBank(),
         With(zhang, IDC_AMOUNT, "00"),
         false,
         CheckFault{IDC_AMOUNT, "转账金额不能为0"},
         {}},
        {"amounts in one form",
         &InBank(),
         With(zhang, IDC_AMOUNT, "0012.5"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "12.50"}}},
        {"\".5\"",
         &InBank(),
         With(zhang, IDC_AMOUNT, ".5"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "0.50"}}},
        // Two decimals already, yet not the stored form: a leading zero goes.
        {"\"00.50\"",
         &InBank(),
         With(zhang, IDC_AMOUNT, "00.50"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "0.50"}}},
        {"\"012.34\"",
         &InBank(),
         With(zhang, IDC_AMOUNT, "012.34"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "12.34"}}},
        {"\"0.05\" as it is",
         &InBank(),
         With(zhang, IDC_AMOUNT, "0.05"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "0.05"}}},
        {"\"100\"",
         &InBank(),
         With(zhang, IDC_AMOUNT, "100"),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "100.00"}}},
        {"\" 7.25 \" trimmed",
         &InBank(),
         With(zhang, IDC_AMOUNT, " 7.25 "),
         false,
         std::nullopt,
         {{IDC_AMOUNT, "7.25"}}},
        {"a remark of 64 characters",
         &InBank(),
         With(zhang, IDC_REMARK, remark64),
         false,
         std::nullopt,
         {{IDC_REMARK, remark64}}},
        {"a remark of 65 characters, the limit in its text",
         &InBank(),
         With(zhang, IDC_REMARK, remark64 + "x"),
         false,
         CheckFault{IDC_REMARK, "请保证附言内容最多为64字符"},
         {}},
        {"a remark trimmed to 64",
         &InBank(),
         With(zhang, IDC_REMARK, " " + remark64 + " "),
         false,
         std::nullopt,
         {{IDC_REMARK, remark64}}},
        // The checks made only while a radio is (or is not) checked.
        {"own bank: any account, the bank set",
         &Transfer(),
         With(zhang, kAccount, "A-1"),
         false,
         std::nullopt,
         {{kAccount, "A-1"}, {kBank, "本行"}}},
        {"another bank: digits only",
         &Transfer(),
         With(zhang, kAccount, "A-1"),
         true,
         CheckFault{kAccount, "收款账号请输入数字"},
         {}},
        {"another bank: its bank required",
         &Transfer(),
         zhang,
         true,
         CheckFault{kBank, "收款行名称不能为空"},
         {}},
        {"another bank named: not set",
         &Transfer(),
         With(zhang, kBank, "他行"),
         true,
         std::nullopt,
         {{kBank, "他行"}}},
        // The agency family: the purpose is not checked, the information code last.
        {"agency: no purpose, an identity of six characters",
         &Agency(),
         With(With(With(zhang, IDC_PURPOSE, ""), kIdNo, " 12345X "), kInfo, "A01"),
         false,
         std::nullopt,
         {{kIdNo, "12345X"}, {IDC_PURPOSE, ""}}},
        {"agency: an identity of five",
         &Agency(),
         With(With(zhang, kIdNo, "12345"), kInfo, "A01"),
         false,
         CheckFault{kIdNo, "证件号码至少6位"},
         {}},
        {"agency: the information code",
         &Agency(),
         With(zhang, kIdNo, "123456"),
         false,
         CheckFault{kInfo, "请保证信息代码内容不为空"},
         {}},
    };
    // Each case starts from its own copy of its input, so no case sees another's rewrites.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy is taken because RunRecordChecks writes trimmed and tidied values back into the
        // map it is given.
        Values values = c.in;
        // The callback answers for any id. Only kOtherBank can be reported checked, and only in
        // the cases that set otherBank.
        const std::optional<CheckFault> fault = RunRecordChecks(
            *c.checks, values, [&](int id) { return id == kOtherBank && c.otherBank; });
        // On a mismatch, the fault's own text is printed, since the raw optional is hard to read.
        EXPECT_EQ(fault, c.fault) << (fault ? fault->text.toStdString() : "no fault");
        // values[id] inserts an empty string for a missing id. So an expected "" holds whether the
        // checks emptied the field or never had it, as with the agency case's absent purpose.
        for (const auto& [id, value] : c.out)
            EXPECT_EQ(values[id], value) << id;
    }
}

// FieldCharactersFault returns the first forbidden or unsavable character as a fault under the
// field's label. With no fault, it fills the out-parameter with the value's code-page bytes.
TEST(RecordChecks, AFieldNoRecordLineCanHoldIsNamedByItsLabel) {
    // Every expected fault text begins with this label, "收款户名". The fault's id is checked against
    // kName.
    const FieldSpec name{kName, 3, 120, QStringLiteral("收款户名")};
    const struct {
        QString value;
        QString fault; // empty: none
        // The bytes expected in the out-parameter, compared only when there is no fault.
        QByteArray ansi;
    } cases[] = {
        {QStringLiteral("张三"), QString(), QByteArray("\xd5\xc5\xc8\xfd")},
        {QString(), QString(), QByteArray()},
        {QStringLiteral("张|三"), QStringLiteral("收款户名不能包含“|”或换行符"), {}},
        {QStringLiteral("张\r\n三"), QStringLiteral("收款户名不能包含“|”或换行符"), {}},
        {QStringLiteral("张") + QChar(u'\0'), QStringLiteral("收款户名不能包含空字符"), {}},
        // The separator is told before a character the code page cannot hold.
        {QStringLiteral("😀|"), QStringLiteral("收款户名不能包含“|”或换行符"), {}},
        {QStringLiteral("张😀"), QStringLiteral("收款户名含有无法保存的字符“😀”"), {}},
        // ASCII is its own bytes, but for the characters no line may hold.
        {QStringLiteral("6222 0202"), QString(), QByteArray("6222 0202")},
        {QStringLiteral("a|b"), QStringLiteral("收款户名不能包含“|”或换行符"), {}},
        {QStringLiteral("ab\n"), QStringLiteral("收款户名不能包含“|”或换行符"), {}},
        {QStringLiteral("ab") + QChar(u'\0'), QStringLiteral("收款户名不能包含空字符"), {}},
        {QStringLiteral("ab张"), QString(), QByteArray("ab\xd5\xc5")},
    };
    // Each value is checked on its own; the traced text names the failing one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Pre-filled so the test shows the call replaces the buffer. The empty value expects an
        // empty array, not this text, and after a fault the buffer is not compared.
        QByteArray ansi("kept room");
        const std::optional<CheckFault> fault = FieldCharactersFault(name, c.value, &ansi);
        // With no fault, the text compared is an empty QString, which matches the cases' empty
        // fault column.
        EXPECT_EQ(fault ? fault->text : QString(), c.fault);
        // The id is compared only when a fault is told. Otherwise the bytes are.
        if (fault)
            EXPECT_EQ(fault->id, kName);
        else
            EXPECT_EQ(ansi, c.ansi);
    }
}

// Export checks see one row at a time through a getter and report the first fault, as the record
// checks do.
TEST(RecordChecks, ExportChecksOfARowTellTheFirstFault) {
    // The empty-account text is passed in by the caller. With ExportedRemark::Checked, the
    // 65-character remark is refused.
    const std::vector<ExportCheckSpec> checks = TransferExportChecks(
        QStringLiteral("请保证收款账号不能为空"), kAccount, kName, ExportedRemark::Checked);
    // A row's cells by the field each is of.
    auto row = [](QString account, QString name, QString amount, QString remark) {
        // Exactly four fields per row. A check naming any other field would make at() throw rather
        // than read an empty cell.
        return std::map<int, QString>{
            {kAccount, account}, {kName, name}, {IDC_AMOUNT, amount}, {IDC_REMARK, remark}};
    };
    const struct {
        std::map<int, QString> cells;
        // nullopt for a row that passes.
        std::optional<CheckFault> fault;
    } cases[] = {
        {row("6222", "张三", "1.00", ""), std::nullopt},
        {row(" 6222 ", " 张三 ", " 1.00 ", QString(64, 'x') + " "), std::nullopt},
        {row(" ", "", "", ""), CheckFault{kAccount, "请保证收款账号不能为空"}},
        {row("6222", " ", "1.00", ""), CheckFault{kName, "请输入户名"}},
        {row("6222", "张三", "", ""), CheckFault{IDC_AMOUNT, "请输入转账金额"}},
        {row("6222", "张三", "1,00", ""), CheckFault{IDC_AMOUNT, "金额格式错误"}},
        {row("6222", "张三", "0.0", ""), CheckFault{IDC_AMOUNT, "转账金额不能为0"}},
        {row("6222", "张三", "1.00", QString(65, 'x')),
         CheckFault{IDC_REMARK, "请保证附言内容最多为64字符"}},
    };
    // Unlike the record checks, nothing is written back, so only the fault is compared. The padded
    // second row passing shows each cell is trimmed before its length and amount checks.
    for (const auto& c : cases) {
        // The getter hands each check the cell of the field it names. For the row of blanks, only
        // the account fault comes back, being the first.
        const std::optional<CheckFault> fault = RunExportChecks(
            checks, [&](const ExportCheckSpec& check) { return c.cells.at(check.field); });
        // As in the first test, a failure prints the fault's text or "no fault".
        EXPECT_EQ(fault, c.fault) << (fault ? fault->text.toStdString() : "no fault");
    }
}
