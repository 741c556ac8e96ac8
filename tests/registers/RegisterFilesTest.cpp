// Reading the six register files: their layouts, GBK names whose second byte is "|", and every
// way a file can be read only in part.

#include "registers/RegisterRecords.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vlt;
using namespace vlt::test;

namespace {

// Copies the register's fixture into the program directory and reads it whole.
template <class R> RegisterFileRead ReadFixture(const TempProgramDir& dir) {
    // The fixture's name comes from the register's layout. The read uses the exact field rule and
    // the register row limit.
    dir.CopyFixture(QStringLiteral("registers/") + RegisterLayout<R>::kFileName);
    return ReadRegisterFile<R>(FieldRule::Exact, kRegisterRowLimit);
}

// Converts every read row into a record, in file order. Rows with more fields than the record,
// such as the payee book's route, lose them here.
template <class R> std::vector<R> RecordsOf(const RegisterFileRead& read) {
    std::vector<R> records;
    for (const QStringList& fields : read.rows)
        records.push_back(RegisterRecordFromFields<R>(fields));
    return records;
}

} // namespace

// Fixtures hold names such as "李東" and "陈億": the second byte of each of these characters
// is the byte of "|".
TEST(RegisterFiles, TheFixturesNamesHaveTheSeparatorAsASecondByte) {
    // In GBK, each of these characters has "|" as its second byte. The intact names in the records
    // below therefore show that splitting lines into fields does not cut them apart.
    for (const char* ch : {"東", "億", "瑋", "縷", "纜"})
        EXPECT_EQ(Gbk(QString::fromUtf8(ch)).at(1), '|') << ch;
}

TEST(RegisterFiles, EachFileReadsIntoItsRecordsInTheFilesFieldOrder) {
    // One program directory serves all six reads, and each block copies in its own fixture.
    TempProgramDir dir;
    {
        // Complete() holds when nothing stopped the read before the end of the file.
        const RegisterFileRead read = ReadFixture<InsideAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        EXPECT_EQ(RecordsOf<InsideAccountRecord>(read),
                  (std::vector<InsideAccountRecord>{
                      {"6222020011110001", "9558800001", "李東贸易有限公司", "東区分户"},
                      {"6222020011110002", "", "陈億", ""},
                  }));
    }
    {
        // Its last line has no CR LF.
        const RegisterFileRead read = ReadFixture<NormalAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        EXPECT_EQ(RecordsOf<NormalAccountRecord>(read),
                  (std::vector<NormalAccountRecord>{
                      {"3100123456", "上海瑋達實業", "0011", "上海票据交换所", "102290000011",
                       "工商银行上海分行"},
                      {"3100123457", "杭州纜業", "0012", "杭州票据交换所", "102331000012", ""},
                  }));
    }
    {
        const RegisterFileRead read = ReadFixture<UrgentAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        EXPECT_EQ(RecordsOf<UrgentAccountRecord>(read),
                  (std::vector<UrgentAccountRecord>{
                      {"4367420011", "億達科技", "103100000026", "中国农业银行北京分行"},
                      {"4367420012", "張東", "104100000004", "中国银行北京分行"},
                  }));
    }
    {
        const RegisterFileRead read = ReadFixture<OutsideCollectionAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        EXPECT_EQ(RecordsOf<OutsideCollectionAccountRecord>(read),
                  (std::vector<OutsideCollectionAccountRecord>{
                      {"6228480011", "北京縷金文化", "103100000026", "中国农业银行", "XY2024001"},
                      {"6228480012", "李四", "", "中国工商银行", ""},
                  }));
    }
    {
        // Bank name before bank number in the file, the other way round in the record; the
        // route is read as a line field but not kept.
        const RegisterFileRead read = ReadFixture<QuickAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        // The fixture has three lines. The second is checked as raw fields, route included, before
        // conversion.
        ASSERT_EQ(read.rows.size(), 3u);
        EXPECT_EQ(read.rows[1],
                  QStringList({"二组", "6217000011112222", "億達科技", "否", "中国建设银行",
                               "105100000017", "北京東城支行", "大小额"}));
        // The own-bank payee has an empty bank number and the default bank name. No record holds a
        // route.
        EXPECT_EQ(RecordsOf<QuickAccountRecord>(read),
                  (std::vector<QuickAccountRecord>{
                      {"一组", "6222020011110001", "李東", "是", "", "澄湾银行", ""},
                      {"二组", "6217000011112222", "億達科技", "否", "105100000017", "中国建设银行",
                       "北京東城支行"},
                      {"", "6217000011113333", "王瑋", "否", "104100000004", "中国银行", ""},
                  }));
    }
    {
        const RegisterFileRead read = ReadFixture<PayrollCreditAccountRecord>(dir);
        EXPECT_TRUE(read.Complete());
        // Here the account is the record's second field, after a first field that also comes first
        // in the file.
        EXPECT_EQ(RecordsOf<PayrollCreditAccountRecord>(read),
                  (std::vector<PayrollCreditAccountRecord>{
                      {"HT001", "6222020011119999", "張東", "01", "110101199001011234"},
                      {"HT002", "6222020011118888", "陈億", "07", "E12345678"},
                  }));
    }
}

TEST(RegisterFiles, WhereReadingStopsAndWhatWasReadBeforeIt) {
    const QString longName(600, QChar(0x4E2D)); // 600 characters, 1200 bytes
    // Each case writes raw bytes into the urgent-account file, whose layout has four fields. It
    // then checks the first field of each row read, why the read stopped and the line where it
    // stopped.
    const struct {
        const char* what;
        QByteArray bytes;
        // Exact wants four fields, each closed by "|", and ignores text after the fourth. AtLeast
        // also accepts more closed fields. UpTo also accepts fewer. Under every rule, a needed
        // field left unclosed stops the read as a bad line.
        FieldRule rule;
        int rowLimit;
        QStringList accounts; // first field of every row read
        RegisterReadStop stop;
        // Lines count from 1, and 0 means nothing stopped the read. For example, an empty second
        // line gives 2. Trailing empty lines stop nothing, but an empty line followed by a written
        // one does.
        int stopLine;
    } cases[] = {
        {"a last line without CR LF is read",
         "1|a|b|c|\r\n2|d|e|f|",
         FieldRule::Exact,
         0,
         {"1", "2"},
         RegisterReadStop::None,
         0},
        {"a final CR LF adds no row",
         "1|a|b|c|\r\n2|d|e|f|\r\n",
         FieldRule::Exact,
         0,
         {"1", "2"},
         RegisterReadStop::None,
         0},
        {"empty lines at the end lose nothing",
         "1|a|b|c|\r\n\r\n\r\n",
         FieldRule::Exact,
         0,
         {"1"},
         RegisterReadStop::None,
         0},
        {"an empty file", "", FieldRule::Exact, 0, {}, RegisterReadStop::None, 0},
        {"an empty line mid-file",
         "1|a|b|c|\r\n\r\n3|g|h|i|\r\n",
         FieldRule::Exact,
         0,
         {"1"},
         RegisterReadStop::EmptyLine,
         2},
        {"an empty first line",
         "\r\n1|a|b|c|\r\n",
         FieldRule::Exact,
         0,
         {},
         RegisterReadStop::EmptyLine,
         1},
        {"too few fields",
         "1|a|b|c|\r\n2|d|e|\r\n3|g|h|i|\r\n",
         FieldRule::Exact,
         0,
         {"1"},
         RegisterReadStop::BadLine,
         2},
        {"too few fields, at-least rule",
         "1|a|b|c|\r\n2|d|e|\r\n",
         FieldRule::AtLeast,
         0,
         {"1"},
         RegisterReadStop::BadLine,
         2},
        {"a field not closed by the separator",
         "1|a|b|c\r\n",
         FieldRule::Exact,
         0,
         {},
         RegisterReadStop::BadLine,
         1},
        {"too many fields",
         "1|a|b|c|d|\r\n",
         FieldRule::Exact,
         0,
         {},
         RegisterReadStop::BadLine,
         1},
        {"too many fields, at-least rule",
         "1|a|b|c|d|\r\n",
         FieldRule::AtLeast,
         0,
         {"1"},
         RegisterReadStop::None,
         0},
        {"text after the last separator is ignored",
         "1|a|b|c|tail\r\n",
         FieldRule::Exact,
         0,
         {"1"},
         RegisterReadStop::None,
         0},
        {"an over-long line",
         "1|a|b|c|\r\n2|" + Gbk(longName) + "|e|f|\r\n3|g|h|i|\r\n",
         FieldRule::AtLeast,
         0,
         {"1"},
         RegisterReadStop::BadLine,
         2},
        {"a line of 2000 ASCII bytes",
         "1|" + QByteArray(2000, 'x') + "|b|c|\r\n",
         FieldRule::AtLeast,
         0,
         {},
         RegisterReadStop::BadLine,
         1},
        {"bytes that are not GBK",
         "1|a|b|c|\r\n2|\xFF\xFF|e|f|\r\n",
         FieldRule::Exact,
         0,
         {"1"},
         RegisterReadStop::BadLine,
         2},
        {"a CR inside a line",
         "1|a\rb|c|d|\r\n",
         FieldRule::Exact,
         0,
         {},
         RegisterReadStop::BadLine,
         1},
        {"an LF alone does not end a line",
         "1|a|b|c|\n2|d|e|f|\r\n",
         FieldRule::AtLeast,
         0,
         {},
         RegisterReadStop::BadLine,
         1},
        {"rows up to the limit",
         "1|a|b|c|\r\n2|d|e|f|\r\n",
         FieldRule::Exact,
         2,
         {"1", "2"},
         RegisterReadStop::None,
         0},
        {"a row over the limit",
         "1|a|b|c|\r\n2|d|e|f|\r\n3|g|h|i|\r\n",
         FieldRule::Exact,
         2,
         {"1", "2"},
         RegisterReadStop::RowLimit,
         3},
        {"lines of one account are all read",
         "1|a|b|c|\r\n1|d|e|f|\r\n",
         FieldRule::Exact,
         0,
         {"1", "1"},
         RegisterReadStop::None,
         0},
        {"fewer fields, every one closed, up-to rule",
         "1|a|\r\n2|d|e|f|g|h|\r\n",
         FieldRule::UpTo,
         0,
         {"1", "2"},
         RegisterReadStop::None,
         0},
        {"an unclosed field, up-to rule",
         "1|a|\r\n2|d|e\r\n",
         FieldRule::UpTo,
         0,
         {"1"},
         RegisterReadStop::BadLine,
         2},
        {"text after the last needed field, up-to rule",
         "1|a|b|c|tail\r\n",
         FieldRule::UpTo,
         0,
         {"1"},
         RegisterReadStop::None,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own program directory, so no file is left over from the previous
        // case. ReadRegisterFile takes no path and finds the file there, as the path check below
        // shows.
        TempProgramDir dir;
        dir.Write("UrgentAccount.txt", c.bytes);
        const RegisterFileRead read = ReadRegisterFile<UrgentAccountRecord>(c.rule, c.rowLimit);
        QStringList accounts;
        for (const QStringList& fields : read.rows) {
            // Whatever the rule, every row comes out with exactly the layout's four fields.
            EXPECT_EQ(fields.size(), 4);
            accounts.append(fields.value(0));
        }
        EXPECT_EQ(accounts, c.accounts);
        EXPECT_EQ(read.stop, c.stop);
        EXPECT_EQ(read.stopLine, c.stopLine);
        // Only a read that nothing stopped counts as complete. Reaching the row limit exactly,
        // with two rows and a limit of 2, is not a stop.
        EXPECT_EQ(read.Complete(), c.stop == RegisterReadStop::None);
        // What stopped the reading is told about the file read.
        EXPECT_EQ(RegisterReadOutcome(read).Ok(), read.Complete());
        EXPECT_EQ(read.path, dir.File("UrgentAccount.txt"));
    }
}

TEST(RegisterFiles, FieldsAreCutAndPaddedToTheLayout) {
    TempProgramDir dir;
    dir.Write("UrgentAccount.txt", "1|a|b|c|d|e|\r\n");
    // AtLeast keeps only the first four of six closed fields.
    EXPECT_EQ(ReadRegisterFile<UrgentAccountRecord>(FieldRule::AtLeast).rows.at(0),
              QStringList({"1", "a", "b", "c"}));
    dir.Write("UrgentAccount.txt", "1|a|\r\n");
    // UpTo pads two closed fields out to four with empty strings.
    EXPECT_EQ(ReadRegisterFile<UrgentAccountRecord>(FieldRule::UpTo).rows.at(0),
              QStringList({"1", "a", "", ""}));
}

TEST(RegisterFiles, AMissingFileIsAnEmptyRegisterAndAnUnreadableOneIsNotComplete) {
    TempProgramDir dir;
    // With no file at all, the read is complete and holds no rows.
    const RegisterFileRead missing = ReadRegisterFile<InsideAccountRecord>(FieldRule::Exact);
    EXPECT_TRUE(missing.Complete());
    EXPECT_TRUE(missing.rows.empty());

    // A directory under the file's name cannot be read as a file. The read stops as Unreadable
    // with no rows.
    ASSERT_TRUE(QDir(dir.Path()).mkdir("InsideAccount.txt")); // there, but no file to read
    const RegisterFileRead unreadable = ReadRegisterFile<InsideAccountRecord>(FieldRule::Exact);
    EXPECT_FALSE(unreadable.Complete());
    EXPECT_EQ(unreadable.stop, RegisterReadStop::Unreadable);
    EXPECT_TRUE(unreadable.rows.empty());
}

TEST(RegisterFiles, LoadingAMapStartsAfreshTheFirstLineOfAnAccountWinsEmptyAccountsStayOut) {
    TempProgramDir dir;
    dir.Write("UrgentAccount.txt", Gbk("4367|億達科技|103|农行|\r\n"
                                       "|无账号|104|中行|\r\n"
                                       "4367|后来者|105|建行|\r\n"
                                       "4368|張東|106|工行|\r\n"
                                       "4369|x|\r\n"
                                       "4370|y|107|交行|\r\n"));
    RegisterMap<UrgentAccountRecord> map;
    // This record is not in the file. Its absence afterwards shows that loading clears the map
    // before filling it.
    InsertRegisterRecord(map, UrgentAccountRecord{"9999", "not in the file", "", ""});
    const RegisterFileRead read = LoadRegisterMap(map);
    EXPECT_EQ(read.stop, RegisterReadStop::BadLine);
    EXPECT_EQ(read.stopLine, 5);
    EXPECT_EQ(read.rows.size(), 4u);
    EXPECT_EQ(map, (RegisterMap<UrgentAccountRecord>{
                       {"4367", {"4367", "億達科技", "103", "农行"}},
                       {"4368", {"4368", "張東", "106", "工行"}},
                   }));

    // The payroll page's lines: account first, the record keyed by it all the same.
    dir.CopyFixture("registers/PayrollCreditAccount.txt");
    RegisterMap<PayrollCreditAccountRecord> payroll;
    EXPECT_TRUE(LoadRegisterMap(payroll).Complete());
    // Only the account is set. A successful lookup fills in every other field from the stored
    // record.
    PayrollCreditAccountRecord probe;
    probe.account = "6222020011118888";
    ASSERT_TRUE(LookupRegisterRecord(probe, payroll));
    EXPECT_EQ(probe,
              (PayrollCreditAccountRecord{"HT002", "6222020011118888", "陈億", "07", "E12345678"}));
}

TEST(RegisterFiles, TheClerkIsToldOfABadLineAndOfTheRowLimitOnly) {
    // Empty-line and unreadable stops are still not Ok, but they carry no message. Bad lines and
    // the row limit carry the texts shown to the clerk.
    const struct {
        RegisterReadStop stop;
        const char* message;
    } cases[] = {
        {RegisterReadStop::EmptyLine, ""},
        {RegisterReadStop::BadLine, "导入文件格式错误，导入失败！"},
        {RegisterReadStop::RowLimit, "已超过代发工具上限五千条!导入终止"},
        {RegisterReadStop::Unreadable, ""},
    };
    for (const auto& c : cases) {
        RegisterFileRead read;
        read.path = QStringLiteral("/dir/InsideAccount.txt");
        read.stop = c.stop;
        const Outcome outcome = RegisterReadOutcome(read);
        EXPECT_FALSE(outcome.Ok());
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        // Every outcome names the file that was read as its subject.
        EXPECT_EQ(outcome.subject, read.path);
    }
    // A default read has no stop and is Ok.
    EXPECT_TRUE(RegisterReadOutcome(RegisterFileRead{}).Ok());
}
