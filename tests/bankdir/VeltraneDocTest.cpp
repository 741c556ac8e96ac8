/*
 * Tests for CVeltraneDoc, the bank directory kept in the SQLite file VLT.WDB, with each test
 * driving it through a fresh temporary program directory. The tests open or create the file,
 * import pipe-separated bank files into its seven tables one at a time or all together, and check
 * the lookups that read those rows back. Every call returns an Outcome carrying a code, a message
 * and a subject, except ReplaceBankTables, which returns a bool and writes its error text. Each
 * DocTest builds its directory before its doc. LookupTest first loads a small data set, chosen so
 * that duplicate names, empty fields and NULL fields each show their rule.
 */
#include "bankdir/VeltraneDoc.h"

#include "bankdir/BankDirTestUtil.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vlt {

// Found by argument-dependent lookup because it sits in Bank's namespace, so gtest prints a Bank
// as "name=number" in failure messages, such as those from the GetBanks vector comparison, instead
// of as raw bytes.
inline void PrintTo(const Bank& bank, std::ostream* os) {
    *os << (bank.bankName + "=" + bank.bankNo).toStdString();
}

namespace {

using test::kNull;
using test::TableRows;
using Rows = std::vector<QStringList>;

// Shared fixture. Its members are built in declaration order, so the temporary directory exists
// before the doc and outlives it.
class DocTest : public ::testing::Test {
protected:
    // Kept as a void helper because gtest's ASSERT macros can only return from a function
    // returning void; opening creates or upgrades VLT.WDB in the fixture directory.
    void Open() { ASSERT_TRUE(doc.OpenBankDatabase().Ok()); }
    QString Db() const { return dir.File(QStringLiteral("VLT.WDB")); }
    // Bank files are addressed by table index 0 to 6, in the order of the schema test's table
    // list: 0 is TORGENT, 2 is TAPS_CITY (apscity.txt), 3 is TAPS_BANK (apsbank.txt) and 6 is
    // TSAME_CITY_TRANSFER (samecity.txt).
    QString BankFile(int index) const {
        return dir.File(QString::fromLatin1(CVeltraneDoc::BankFileName(index)));
    }
    void WriteBankFile(int index, const QByteArray& bytes) {
        dir.Write(QString::fromLatin1(CVeltraneDoc::BankFileName(index)), bytes);
    }
    // Collects the seven bank files under the directory into the set that ReplaceBankTables takes.
    CVeltraneDoc::BankFileSet AllBankFiles() const { return test::BankFilesIn(dir.Path()); }
    void WriteTaggedBankFiles(const QString& tag) { test::WriteTaggedBankFiles(dir.Path(), tag); }
    // Comparing against an empty string makes gtest print the whole difference text when the
    // tables do not match the tag.
    void ExpectTaggedTables(const QString& tag) {
        EXPECT_EQ(test::TaggedTablesDiffer(Db(), tag).toStdString(), "");
    }

    // The tests rely on the doc opening VLT.WDB in the directory of the TempProgramDir made most
    // recently; the failed-open test makes its own for each case for this reason.
    test::TempProgramDir dir;
    // Records whatever would be shown to a user; the replace test checks that it stays empty.
    test::ScriptedPrompter prompter;
    CVeltraneDoc doc;
};

// ---------------------------------------------------------------- opening

TEST_F(DocTest, ANewFileGetsTheSevenEmptyTables) {
    // The file must not exist yet, so that Open is shown to create it rather than reuse it.
    EXPECT_FALSE(QFileInfo::exists(Db()));
    Open();
    EXPECT_TRUE(QFileInfo(Db()).isFile());
    Rows schema = test::ReadRows(
        Db(), QStringLiteral("SELECT m.name, group_concat(p.name || ' ' || p.type, ', ') "
                             "FROM sqlite_master m, pragma_table_info(m.name) p "
                             "WHERE m.type='table' GROUP BY m.name ORDER BY m.rowid;"));
    const Rows expected = {
        {"TORGENT", "bank_no TEXT(32), bank_name TEXT(128)"},
        {"TAPS_PROVINCE", "province_no TEXT(32), province_name TEXT(64)"},
        {"TAPS_CITY", "city_no TEXT(32), city_name TEXT(128), province_no TEXT(32)"},
        {"TAPS_BANK", "bank_no TEXT(32), bank_name TEXT(128)"},
        {"TAPS_BRANCH",
         "branch_no TEXT(32), branch_name TEXT(128), bank_no TEXT(32), city_no TEXT(32)"},
        {"TSAME_CITY_BANK", "bank_no TEXT(32), bank_name TEXT(128)"},
        {"TSAME_CITY_TRANSFER",
         "clearing_house_no TEXT(32), clearing_house_name TEXT(128), clearing_house_bank_no "
         "TEXT(32), clearing_house_bank_name TEXT(128), bank_no TEXT(32)"},
    };
    EXPECT_EQ(schema, expected);

    // Empty tables: lists stay as they were, single values keep their old text.
    QStringList list{QStringLiteral("old")};
    // Every list getter is called on the same list; any one that cleared or appended to it would
    // make the final comparison fail.
    EXPECT_TRUE(doc.GetBankNames(list).Ok());
    EXPECT_TRUE(doc.GetApsProvinceNames(list).Ok());
    EXPECT_TRUE(doc.GetApsCityNames(QStringLiteral("x"), list).Ok());
    EXPECT_TRUE(doc.GetApsBankNames(list).Ok());
    EXPECT_TRUE(doc.GetApsBranchNames(QStringLiteral("x"), QStringLiteral("y"), list).Ok());
    EXPECT_TRUE(doc.GetSameCityBankNames(list).Ok());
    EXPECT_TRUE(doc.GetClearingBankNames(QStringLiteral("x"), list).Ok());
    EXPECT_EQ(list, QStringList{QStringLiteral("old")});
    QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // All four single-value getters write into the same variables; with no matching row each must
    // leave the old text, so a, b and c end unchanged.
    EXPECT_TRUE(doc.GetBankNoByName(QStringLiteral("x"), a).Ok());
    EXPECT_TRUE(doc.GetBankNameByNo(QStringLiteral("x"), a).Ok());
    EXPECT_TRUE(doc.GetApsBranchNo(QStringLiteral("x"), a).Ok());
    EXPECT_TRUE(doc.GetClearingHouseInfo(QStringLiteral("x"), a, b, c).Ok());
    EXPECT_EQ(QStringList({a, b, c}), QStringList({"a", "b", "c"}));
}

TEST_F(DocTest, AnExistingFileOpensWithItsRows) {
    // A ready-made database file from the test data; its TAPS_BRANCH rows are copied beforehand to
    // prove that opening leaves existing rows alone.
    dir.CopyFixture(QStringLiteral("bankdir/VLT.WDB"));
    const Rows before = TableRows(Db(), "TAPS_BRANCH");
    Open();
    QStringList banks;
    EXPECT_TRUE(doc.GetBankNames(banks).Ok());
    EXPECT_EQ(banks, (QStringList{QStringLiteral("澄湾银行"), QStringLiteral("中国工商银行")}));
    QString no;
    // An exact branch name maps to its own number, read straight from the fixture rows.
    EXPECT_TRUE(doc.GetApsBranchNo(QStringLiteral("澄湾银行北京分行"), no).Ok());
    EXPECT_EQ(no, QStringLiteral("313100000013"));
    QString house, houseNo, houseBankNo;
    EXPECT_TRUE(
        doc.GetClearingHouseInfo(QStringLiteral("工商银行北京营业部"), house, houseNo, houseBankNo)
            .Ok());
    EXPECT_EQ(QStringList({house, houseNo, houseBankNo}),
              QStringList({QStringLiteral("北京票据交换所"), "0001", "102100000021"}));
    EXPECT_EQ(TableRows(Db(), "TAPS_BRANCH"), before);
}

TEST_F(DocTest, AHalfMadeFileGetsItsMissingTablesAndKeepsItsRows) {
    // A partial file: TORGENT holds one row and TAPS_PROVINCE has columns with no declared types.
    // Opening must add the five missing tables without recreating these two.
    ASSERT_TRUE(test::ExecSql(Db(), "CREATE TABLE TORGENT(bank_no TEXT(32), bank_name TEXT(128));"
                                    "INSERT INTO TORGENT VALUES('001','甲银行');"
                                    "CREATE TABLE TAPS_PROVINCE(province_no, province_name);"));
    Open();
    Rows tables = test::ReadRows(
        Db(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table';"));
    // Counts only entries of type 'table', so the lookup indexes that opening also adds do not
    // change the expected count of 7.
    EXPECT_EQ(tables, (Rows{{"7"}}));
    EXPECT_EQ(TableRows(Db(), "TORGENT"), (Rows{{"001", QStringLiteral("甲银行")}}));
    QStringList names;
    EXPECT_TRUE(doc.GetSameCityBankNames(names).Ok());
    EXPECT_TRUE(names.isEmpty());
}

// Each case prepares its own directory, so both bad files sit where the doc looks for VLT.WDB.
TEST_F(DocTest, AFailedOpenIsToldAndEveryLaterLookupFailsWithItsOwnMessage) {
    struct Case {
        const char* what;
        std::function<void(test::TempProgramDir&)> prepare;
        QString openMessage;
        QString lookupMessage;
    };
    // A 2048-byte file of 'x' fails SQLite's header check with code 26. A directory with the
    // database's name cannot be opened at all (code 14), and the later lookup then sees no
    // connection, code 1000.
    const Case cases[] = {
        {"not a database",
         [](test::TempProgramDir& d) { d.Write(QStringLiteral("VLT.WDB"), QByteArray(2048, 'x')); },
         QStringLiteral("UNKNOWN_ERROR[26]: file is not a database"),
         QStringLiteral("UNKNOWN_ERROR[26]: ")},
        {"cannot be opened",
         [](test::TempProgramDir& d) { QDir(d.Path()).mkdir(QStringLiteral("VLT.WDB")); },
         QStringLiteral("SQLITE_CANTOPEN[14]: unable to open database file"),
         QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempProgramDir own;
        c.prepare(own);
        // Snapshot of the file's bytes, so the check at the end of the loop can prove that neither
        // the failed open nor the lookup wrote to it.
        const QByteArray before = own.Read(QStringLiteral("VLT.WDB"));
        CVeltraneDoc d;
        const Outcome opened = d.OpenBankDatabase();
        EXPECT_FALSE(opened.Ok());
        EXPECT_EQ(opened.message, c.openMessage);
        // The subject of a failed open is the full database path, for the message shown to the
        // user.
        EXPECT_EQ(opened.subject, own.File(QStringLiteral("VLT.WDB")));
        QStringList names{QStringLiteral("kept")};
        // The lookup must fail with its own message, separate from the open error, and leave the
        // caller's list as it was.
        const Outcome looked = d.GetBankNames(names);
        EXPECT_FALSE(looked.Ok());
        EXPECT_EQ(looked.message, c.lookupMessage);
        EXPECT_EQ(names, QStringList{QStringLiteral("kept")});
        EXPECT_EQ(own.Read(QStringLiteral("VLT.WDB")), before);
    }
}

// ---------------------------------------------------------------- importing one table

TEST_F(DocTest, ImportReadsTheBankFileFormat) {
    struct Case {
        const char* what;
        QByteArray bytes;
        Rows rows;
    };
    // Every case fills TAPS_CITY, which has three columns. Fields are split on '|'. A missing
    // trailing field becomes NULL (kNull), while an empty field between separators becomes an
    // empty text.
    const Case cases[] = {
        {"LF", "1|北京|11\n2|上海|31\n", {{"1", "北京", "11"}, {"2", "上海", "31"}}},
        {"CR LF", "1|北京|11\r\n2|上海|31\r\n", {{"1", "北京", "11"}, {"2", "上海", "31"}}},
        {"no line end after the last line",
         "1|北京|11\n2|上海|31",
         {{"1", "北京", "11"}, {"2", "上海", "31"}}},
        {"an empty line ends the data",
         "1|a|11\n2|b|31\n\n3|c|44\n",
         {{"1", "a", "11"}, {"2", "b", "31"}}},
        {"a line of only CR ends the data", "1|a|11\r\n\r\n3|c|44\r\n", {{"1", "a", "11"}}},
        {"a CR drops the rest of its line",
         "1|a|11\rjunk|x|y|z\n2|b|31\n",
         {{"1", "a", "11"}, {"2", "b", "31"}}},
        {"a byte-order mark is skipped",
         "\xEF\xBB\xBF"
         "1|a|11\n",
         {{"1", "a", "11"}}},
        {"fewer fields leave NULL", "1|a\n2\n", {{"1", "a", kNull}, {"2", kNull, kNull}}},
        {"empty fields stay empty texts", "1||\n", {{"1", "", ""}}},
        {"text outside GBK arrives unchanged", "1|𠀀市|11\n", {{"1", "𠀀市", "11"}}},
        {"an empty file empties the table", "", {}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Importing the one-row "old" file before each case proves that an import replaces the
        // table rather than appending to it; the empty-file case then shows it left empty.
        WriteBankFile(2, "old|old|old\n");
        ASSERT_TRUE(doc.ImportBankFile(BankFile(2), 2).Ok());
        WriteBankFile(2, c.bytes);
        EXPECT_TRUE(doc.ImportBankFile(BankFile(2), 2).Ok());
        // For example, the "an empty line ends the data" case gives only rows 1 and 2, because the
        // blank line stops reading before "3|c|44".
        EXPECT_EQ(TableRows(Db(), "TAPS_CITY"), c.rows);
    }
}

TEST_F(DocTest, ABadLineRollsTheWholeTableBackAndIsToldOnce) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    // The message suffix that every failed import carries, after a newline, to say the bank data
    // was not changed.
    const QString unchanged = QStringLiteral("\n银行信息未作改动。");
    const Case cases[] = {
        {"a trailing separator makes one field too many", "1|a|11\n2|b|31|\n3|c|44\n",
         QStringLiteral("银行信息文件“apscity.txt”第2行无法导入："
                        "SQLITE_RANGE[25]: Error binding string param") +
             unchanged},
        {"every line bad", "1|a|11|\n2|b|31|\n3|c|44|\n",
         QStringLiteral("银行信息文件“apscity.txt”有3行无法导入，第一处在第1行："
                        "SQLITE_RANGE[25]: Error binding string param") +
             unchanged},
        {"a line that is not UTF-8", "1|a|11\n2|" + test::Gbk(QStringLiteral("北京")) + "|31\n",
         QStringLiteral("银行信息文件“apscity.txt”第2行无法导入：该行不是UTF-8文本") + unchanged},
        {"an overlong line", "1|" + QByteArray(5000, 'a') + "|11\n",
         QStringLiteral("银行信息文件“apscity.txt”第1行无法导入：该行过长") + unchanged},
    };
    Open();
    // Two known rows, checked to be present, so a rollback can be told apart from a table that was
    // merely emptied.
    WriteBankFile(2, "old1|甲|01\nold2|乙|02\n");
    ASSERT_TRUE(doc.ImportBankFile(BankFile(2), 2).Ok());
    const Rows old = TableRows(Db(), "TAPS_CITY");
    ASSERT_EQ(old.size(), 2u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBankFile(2, c.bytes);
        const Outcome imported = doc.ImportBankFile(BankFile(2), 2);
        EXPECT_EQ(imported.code, CVeltraneDoc::kBadBankLine);
        EXPECT_EQ(imported.message, c.message);
        EXPECT_EQ(imported.subject, BankFile(2));
        // After each failing case the table still holds the two rows imported before the loop.
        EXPECT_EQ(TableRows(Db(), "TAPS_CITY"), old);
    }
}

TEST_F(DocTest, AnImportThatCannotStartLeavesTheTableAlone) {
    Open();
    WriteBankFile(0, "001|甲银行\n");
    ASSERT_TRUE(doc.ImportBankFile(BankFile(0), 0).Ok());

    struct Case {
        const char* what;
        QString path;
        int table;
        int code;
        QString message; // empty: refused without a message
    };
    const QString unknown = QStringLiteral("无法打开银行信息文件“nothere.txt”。银行信息未作改动。");
    // A missing path and table 7, one past the last index, are refused with kNoBankFile and no
    // message. A file that cannot be opened gets kBankFileUnreadable with a message naming only
    // the file's base name.
    const Case cases[] = {
        {"no path", QString(), 0, CVeltraneDoc::kNoBankFile, {}},
        {"no such table", BankFile(0), 7, CVeltraneDoc::kNoBankFile, {}},
        {"no such file", dir.File(QStringLiteral("nothere.txt")), 0,
         CVeltraneDoc::kBankFileUnreadable, unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome imported = doc.ImportBankFile(c.path, c.table);
        EXPECT_EQ(imported.code, c.code);
        EXPECT_EQ(imported.message, c.message);
    }
    // None of the refused imports touched the row imported before them.
    EXPECT_EQ(TableRows(Db(), "TORGENT"), (Rows{{"001", QStringLiteral("甲银行")}}));

    // A table that went missing cannot be cleared; the transaction is rolled back.
    ASSERT_TRUE(test::ExecSql(Db(), "DROP TABLE TAPS_BANK;"));
    // Dropping the target table makes the clearing step fail, which is reported as
    // kBankTableNotCleared with SQLite's own message.
    WriteBankFile(3, "313|澄湾银行\n");
    const Outcome cleared = doc.ImportBankFile(BankFile(3), 3);
    EXPECT_EQ(cleared.code, CVeltraneDoc::kBankTableNotCleared);
    EXPECT_EQ(cleared.message, QStringLiteral("SQLITE_ERROR[1]: no such table: TAPS_BANK"));
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_TRUE(doc.ImportBankFile(BankFile(0), 0).Ok());
}

TEST_F(DocTest, SingleRowsAndClearingGiveTheirErrors) {
    Open();
    // Fields are passed as UTF-8 bytes, one per column. A row with fewer fields than the table's
    // two columns stores NULL in the rest.
    EXPECT_TRUE(doc.InsertBankRow({"001", QStringLiteral("甲银行").toUtf8()}, 0).Ok());
    EXPECT_TRUE(doc.InsertBankRow({"002"}, 0).Ok());
    EXPECT_EQ(TableRows(Db(), "TORGENT"),
              (Rows{{"001", QStringLiteral("甲银行")}, {"002", kNull}}));
    // Three fields for a two-column table fail when binding the third, and the subject is the
    // database path.
    const Outcome tooMany = doc.InsertBankRow({"1", "2", "3"}, 0);
    EXPECT_FALSE(tooMany.Ok());
    EXPECT_EQ(tooMany.message, QStringLiteral("SQLITE_RANGE[25]: Error binding string param"));
    EXPECT_EQ(tooMany.subject, Db());
    EXPECT_TRUE(doc.ClearBankTable(0).Ok());
    EXPECT_TRUE(TableRows(Db(), "TORGENT").empty());
    // Dropping the table makes ClearBankTable fail with SQLite's message instead of succeeding on
    // nothing.
    ASSERT_TRUE(test::ExecSql(Db(), "DROP TABLE TORGENT;"));
    const Outcome cleared = doc.ClearBankTable(0);
    EXPECT_FALSE(cleared.Ok());
    EXPECT_EQ(cleared.message, QStringLiteral("SQLITE_ERROR[1]: no such table: TORGENT"));
}

// ---------------------------------------------------------------- replacing all seven tables

TEST_F(DocTest, AllSevenTablesAreReplacedTogetherOrNotAtAll) {
    Open();
    WriteTaggedBankFiles(QStringLiteral("old"));
    QString error;
    // The error text is streamed into the assertion, so a failing setup shows why.
    ASSERT_TRUE(doc.ReplaceBankTables(AllBankFiles(), &error)) << error.toStdString();
    ExpectTaggedTables(QStringLiteral("old"));

    // A bad line in the last file keeps every table, also those before it.
    WriteTaggedBankFiles(QStringLiteral("new"));
    // The second line has six fields for a five-column table. Because this is the last of the
    // seven files, the earlier six must be rolled back as well.
    WriteBankFile(6, "h1|交换所|c1|工行|01\nh2|交换所|c2|农行|01|extra\n");
    EXPECT_FALSE(doc.ReplaceBankTables(AllBankFiles(), &error));
    EXPECT_EQ(error, QStringLiteral("银行信息文件“samecity.txt”第2行无法导入："
                                    "SQLITE_RANGE[25]: Error binding string param\n"
                                    "银行信息未作改动。"));
    ExpectTaggedTables(QStringLiteral("old"));

    // A missing file is found before anything is touched.
    WriteTaggedBankFiles(QStringLiteral("new"));
    // Removing apsbank.txt (index 3) must be detected before any table is cleared, so the "old"
    // rows stay.
    QFile::remove(BankFile(3));
    EXPECT_FALSE(doc.ReplaceBankTables(AllBankFiles(), &error));
    EXPECT_EQ(error, QStringLiteral("无法打开银行信息文件“apsbank.txt”。银行信息未作改动。"));
    ExpectTaggedTables(QStringLiteral("old"));

    WriteTaggedBankFiles(QStringLiteral("new"));
    EXPECT_TRUE(doc.ReplaceBankTables(AllBankFiles(), &error));
    ExpectTaggedTables(QStringLiteral("new"));
    EXPECT_TRUE(prompter.Shown().empty()); // the worker's path shows nothing itself

    // A doc that was never opened refuses to replace the tables and reports the closed connection
    // as its error.
    CVeltraneDoc closed;
    EXPECT_FALSE(closed.ReplaceBankTables(AllBankFiles(), &error));
    EXPECT_EQ(error, QStringLiteral("CPPSQLITE_ERROR[1000]: Database not open"));
}

// What a page keeps from the directory is kept until this version moves: every operation that
// may have changed the rows moves it, whether it went well or not; a lookup never does.
TEST_F(DocTest, EveryChangeOfTheRowsGivesANewContentsVersion) {
    // Taken before opening, because opening must itself move the version.
    const std::uint64_t unopened = doc.ContentsVersion();
    Open();
    std::uint64_t last = doc.ContentsVersion();
    EXPECT_NE(last, unopened);
    WriteTaggedBankFiles(QStringLiteral("old"));
    // The changes run in this order on one doc, and each starts from the state the previous one
    // left. The failed replacement rewrites file 0 with three fields for TORGENT's two columns,
    // and only the later steps that do not read file 0 must still succeed.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"all seven tables replaced", [&] { doc.ReplaceBankTables(AllBankFiles(), nullptr); }},
        {"a replacement that failed",
         [&] {
             WriteBankFile(0, "1|a|b\n");
             EXPECT_FALSE(doc.ReplaceBankTables(AllBankFiles(), nullptr));
         }},
        {"one table imported", [&] { EXPECT_TRUE(doc.ImportBankFile(BankFile(1), 1).Ok()); }},
        {"a row inserted",
         [&] {
             EXPECT_TRUE(doc.InsertBankRow({"9", "新银行"}, 0).Ok());
         }},
        {"a table cleared", [&] { EXPECT_TRUE(doc.ClearBankTable(0).Ok()); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // The version must differ after every change, whether it succeeded or failed; recording it
        // lets the next change be compared with it.
        EXPECT_NE(doc.ContentsVersion(), last);
        last = doc.ContentsVersion();
        QStringList names;
        std::vector<Bank> banks;
        // Two lookups between changes must leave the version where the change put it.
        EXPECT_TRUE(doc.GetBankNames(names).Ok());
        EXPECT_TRUE(doc.GetBanks(banks).Ok());
        EXPECT_EQ(doc.ContentsVersion(), last);
    }
}

// ---------------------------------------------------------------- lookups

class LookupTest : public DocTest {
protected:
    // Loaded through ReplaceBankTables, so every lookup test starts from the same seven tables.
    void SetUp() override {
        Open();
        // TORGENT data: 甲银行 appears under 001 and 003, "|丙银行" has an empty number, and "004" has a
        // NULL name.
        WriteBankFile(0, "001|甲银行\n002|乙银行\n003|甲银行\n|丙银行\n004\n");
        WriteBankFile(1, "11|北京市\n31|上海市\n");
        WriteBankFile(2, "1000|北京市|11\n1001|海淀|11\n2900|上海市|31\n");
        WriteBankFile(3, "313|澄湾银行\n102|工商银行\n");
        // Branches b3 and b5 share one name but lie in cities 1001 and 2900, so only b3 matches
        // the city 海淀 while a lookup by name alone finds b5 as the last row.
        WriteBankFile(4, "b1|澄湾北京分行|313|1000\nb2|工商海淀支行|102|1001\n"
                         "b3|澄湾海淀支行|313|1001\nb5|澄湾海淀支行|313|2900\n");
        WriteBankFile(5, "01|国有商业银行\n02|股份制银行\n");
        // 工行营业部 appears in h1 (category 01) and h3 (category 02), so a lookup of its clearing
        // house finds h3 as the last row.
        WriteBankFile(6, "h1|北京交换所|c1|工行营业部|01\nh2|北京交换所二|c2|农行营业部|01\n"
                         "h3|上海交换所|c3|工行营业部|02\n");
        QString error;
        ASSERT_TRUE(doc.ReplaceBankTables(AllBankFiles(), &error)) << error.toStdString();
    }
};

TEST_F(LookupTest, ListsAreAppendedInTheOrderOfTheRows) {
    struct Case {
        const char* what;
        // Each lookup is wrapped to take the same list, so one loop can check that it appends
        // after the existing "before" entry.
        std::function<Outcome(CVeltraneDoc&, QStringList&)> query;
        QStringList expected;
        // Joined results are sorted on both sides before comparing, since only their contents are
        // fixed.
        bool joined = false; // rows of a join come in the order the library's plan gives
    };
    // The bank-name list keeps both 甲银行 rows and reads the NULL name of 004 as an empty text at
    // the end.
    const Case cases[] = {
        {"bank names, NULL as empty",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetBankNames(l); },
         {"甲银行", "乙银行", "甲银行", "丙银行", ""}},
        {"provinces",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetApsProvinceNames(l); },
         {"北京市", "上海市"}},
        {"cities of a province",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetApsCityNames("北京市", l); },
         {"北京市", "海淀"},
         true},
        {"large/small-value banks",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetApsBankNames(l); },
         {"澄湾银行", "工商银行"}},
        {"branches of a city and a bank",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetApsBranchNames("海淀", "澄湾银行", l); },
         {"澄湾海淀支行"},
         true},
        {"the city is bound first, the bank second",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetApsBranchNames("澄湾银行", "海淀", l); },
         {}},
        {"bank categories",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetSameCityBankNames(l); },
         {"国有商业银行", "股份制银行"}},
        {"clearing banks of a category",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetClearingBankNames("国有商业银行", l); },
         {"工行营业部", "农行营业部"},
         true},
        {"an unknown category",
         [](CVeltraneDoc& d, QStringList& l) { return d.GetClearingBankNames("无", l); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList list{QStringLiteral("before")};
        EXPECT_TRUE(c.query(doc, list).Ok());
        ASSERT_FALSE(list.isEmpty());
        EXPECT_EQ(list.front(), QStringLiteral("before"));
        // Drops the "before" entry so that only what the lookup appended is compared.
        QStringList added = list.mid(1), expected = c.expected;
        if (c.joined) {
            added.sort();
            expected.sort();
        }
        EXPECT_EQ(added, expected);
    }
}

TEST_F(LookupTest, SingleValuesComeFromTheLastRowAndStayWithoutOne) {
    struct Case {
        const char* what;
        std::function<Outcome(CVeltraneDoc&, QString&)> query;
        QString expected;
    };
    // Single values take the last matching row: 甲银行 matches 001 then 003, giving 003, and 澄湾海淀支行
    // matches b3 then b5, giving b5.
    const Case cases[] = {
        {"the later of two equal names",
         [](CVeltraneDoc& d, QString& v) { return d.GetBankNoByName("甲银行", v); }, "003"},
        {"an empty number",
         [](CVeltraneDoc& d, QString& v) { return d.GetBankNoByName("丙银行", v); }, ""},
        {"an unknown name keeps the text",
         [](CVeltraneDoc& d, QString& v) { return d.GetBankNoByName("无此行", v); }, "before"},
        {"a name by number",
         [](CVeltraneDoc& d, QString& v) { return d.GetBankNameByNo("002", v); }, "乙银行"},
        {"a NULL name reads as empty",
         [](CVeltraneDoc& d, QString& v) { return d.GetBankNameByNo("004", v); }, ""},
        {"the later of two equal branch names",
         [](CVeltraneDoc& d, QString& v) { return d.GetApsBranchNo("澄湾海淀支行", v); }, "b5"},
        {"an unknown branch keeps the text",
         [](CVeltraneDoc& d, QString& v) { return d.GetApsBranchNo("无", v); }, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString value = QStringLiteral("before");
        EXPECT_TRUE(c.query(doc, value).Ok());
        EXPECT_EQ(value, c.expected);
    }

    // The outputs are filled as clearing house name, house number and house bank number, from the
    // last row for 工行营业部, which is h3.
    QString house = "h", houseNo = "n", houseBankNo = "b";
    EXPECT_TRUE(
        doc.GetClearingHouseInfo(QStringLiteral("工行营业部"), house, houseNo, houseBankNo).Ok());
    EXPECT_EQ(QStringList({house, houseNo, houseBankNo}),
              QStringList({QStringLiteral("上海交换所"), "h3", "c3"}));
    // The unknown name leaves the h3 values from the previous call in place, proving that a call
    // with no match writes nothing.
    EXPECT_TRUE(doc.GetClearingHouseInfo(QStringLiteral("无"), house, houseNo, houseBankNo).Ok());
    EXPECT_EQ(QStringList({house, houseNo, houseBankNo}),
              QStringList({QStringLiteral("上海交换所"), "h3", "c3"}));
}

// One query for the bank fields: every row's name with its own number, in the order of the rows,
// where the lookup by name gives the last row's number for both rows of a name.
TEST_F(LookupTest, EveryBankComesWithItsOwnNumberInTheOrderOfTheRows) {
    // The vector already holds one entry, which GetBanks must keep; the bank entries are appended
    // after it.
    std::vector<Bank> banks{{"先前", "000"}};
    EXPECT_TRUE(doc.GetBanks(banks).Ok());
    // Row by row: 甲银行 keeps both 001 and 003, 丙银行 gets its empty number, and the NULL name of 004
    // becomes an empty text.
    const std::vector<Bank> expected = {{"先前", "000"},   {"甲银行", "001"}, {"乙银行", "002"},
                                        {"甲银行", "003"}, {"丙银行", ""},    {"", "004"}};
    EXPECT_EQ(banks, expected);
    // A single SCAN step for this statement shows the table is read directly in row order, with no
    // sort.
    const Rows plan =
        test::ReadRows(Db(), "EXPLAIN QUERY PLAN SELECT bank_name, bank_no FROM TORGENT;");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].back(), QStringLiteral("SCAN TORGENT"));

    ASSERT_TRUE(test::ExecSql(Db(), "DROP TABLE TORGENT;"));
    banks.clear();
    // On failure the vector is left empty, as it was just before the call.
    const Outcome failed = doc.GetBanks(banks);
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.message, QStringLiteral("SQLITE_ERROR[1]: no such table: TORGENT"));
    EXPECT_TRUE(banks.empty());
}

namespace {

// The lookup indexes of a database file, as "table(columns)".
QStringList LookupIndexes(const QString& db) {
    QStringList found;
    for (const QStringList& r : test::ReadRows(
             db,
             QStringLiteral("SELECT m.tbl_name, group_concat(i.name, ',') FROM sqlite_master m, "
                            "pragma_index_info(m.name) i WHERE m.type='index' "
                            "GROUP BY m.name ORDER BY m.tbl_name, m.name;")))
        found << r[0] + "(" + r[1] + ")";
    return found;
}

// The eleven lookup indexes expected after opening, in the order LookupIndexes reports them.
const QStringList kLookupIndexes = {
    "TAPS_BANK(bank_name,bank_no)",
    "TAPS_BRANCH(branch_name)",
    "TAPS_BRANCH(city_no)",
    "TAPS_CITY(city_name)",
    "TAPS_CITY(province_no)",
    "TAPS_PROVINCE(province_name)",
    "TORGENT(bank_name)",
    "TORGENT(bank_no)",
    "TSAME_CITY_BANK(bank_name)",
    "TSAME_CITY_TRANSFER(bank_no)",
    "TSAME_CITY_TRANSFER(clearing_house_bank_name)",
};

// Every answer of the directory's lookups for a few arguments. Lists of whole tables in the
// order given; the rows of a join in the order of the plan, which differs without the indexes
// (SQLite then makes an index per query, ordered by the columns it reads), so sorted.
QStringList AllAnswers(CVeltraneDoc& d) {
    QStringList out;
    // The list is taken by value, so sorting it here never changes what the caller still holds.
    auto list = [&](const char* what, const Outcome& rc, QStringList l) {
        // The four whole-table lists keep their row order; joined lists are sorted, and single
        // values are one-entry lists that sorting leaves as they are.
        if (QByteArray(what) != "banks" && QByteArray(what) != "provinces" &&
            QByteArray(what) != "aps banks" && QByteArray(what) != "categories")
            l.sort();
        out << QStringLiteral("%1 %2: %3").arg(what).arg(rc.code).arg(l.join(","));
    };
    QStringList l;
    Outcome rc = d.GetBankNames(l);
    list("banks", rc, l);
    for (const char* name : {"甲银行", "乙银行", "丙银行", "无"}) {
        // Starting from "-" makes a lookup that finds nothing visible in the output.
        QString v = "-";
        rc = d.GetBankNoByName(name, v);
        list("bank no", rc, {v});
    }
    for (const char* no : {"001", "003", "004", "无"}) {
        QString v = "-";
        rc = d.GetBankNameByNo(no, v);
        list("bank name", rc, {v});
    }
    l.clear();
    rc = d.GetApsProvinceNames(l);
    list("provinces", rc, l);
    for (const char* p : {"北京市", "上海市", "无"}) {
        l.clear();
        rc = d.GetApsCityNames(p, l);
        list("cities", rc, l);
    }
    l.clear();
    rc = d.GetApsBankNames(l);
    list("aps banks", rc, l);
    for (const char* city : {"北京市", "海淀", "上海市"}) {
        for (const char* bank : {"澄湾银行", "工商银行"}) {
            l.clear();
            const Outcome names = d.GetApsBranchNames(city, bank, l);
            list("branches", names, l);
            // Also records GetApsBranches, the name and number pairs for the same city and bank,
            // so both forms are compared with and without indexes.
            std::vector<ApsBranch> b;
            QStringList pairs;
            const Outcome pairsRc = d.GetApsBranches(city, bank, b);
            for (const ApsBranch& x : b)
                pairs << x.branchName + "=" + x.branchNo;
            list("branch pairs", pairsRc, pairs);
        }
    }
    for (const char* branch : {"澄湾海淀支行", "澄湾北京分行", "无"}) {
        QString v = "-";
        rc = d.GetApsBranchNo(branch, v);
        list("branch no", rc, {v});
    }
    l.clear();
    rc = d.GetSameCityBankNames(l);
    list("categories", rc, l);
    for (const char* category : {"国有商业银行", "股份制银行", "无"}) {
        l.clear();
        const Outcome names = d.GetClearingBankNames(category, l);
        list("clearing banks", names, l);
        // Also records GetClearingBanks for each category, one row per clearing bank joined with
        // "/".
        std::vector<ClearingBank> c;
        QStringList rows;
        const Outcome rowsRc = d.GetClearingBanks(category, c);
        for (const ClearingBank& x : c)
            rows << QStringList{x.clearingBankName, x.clearingHouseName, x.clearingHouseNo,
                                x.clearingBankNo}
                        .join("/");
        list("clearing rows", rowsRc, rows);
    }
    for (const char* bank : {"工行营业部", "农行营业部", "无"}) {
        QString a = "-", b = "-", c = "-";
        rc = d.GetClearingHouseInfo(bank, a, b, c);
        list("clearing house", rc, {a + "/" + b + "/" + c});
    }
    return out;
}

} // namespace

TEST_F(LookupTest, TheLookupsSearchByIndexesAndAnswerAsWithout) {
    // Opening in SetUp must have created exactly the expected indexes.
    EXPECT_EQ(LookupIndexes(Db()), kLookupIndexes);

    // The answers of the same file without the indexes, as a file made before them has.
    for (const QStringList& index :
         test::ReadRows(Db(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='index';")))
        ASSERT_TRUE(test::ExecSql(
            Db(),
            (QStringLiteral("DROP INDEX ") + index[0] + QStringLiteral(";")).toUtf8().constData()));
    ASSERT_TRUE(LookupIndexes(Db()).isEmpty());
    // Answers from the still-open doc over the file stripped of its indexes, the state of a file
    // made before them.
    const QStringList without = AllAnswers(doc);

    // Opening such a file adds the indexes; every answer stays, lists in the same order.
    CVeltraneDoc reopened;
    // A second doc opening the same file must add the indexes back while the first doc still holds
    // it open.
    ASSERT_TRUE(reopened.OpenBankDatabase().Ok());
    EXPECT_EQ(LookupIndexes(Db()), kLookupIndexes);
    // Every lookup answers exactly as it did without the indexes, including codes, values and the
    // order of whole-table lists.
    EXPECT_EQ(AllAnswers(reopened), without);
    // With them the rows of a join come in the order of the bank's file.
    QStringList clearing;
    EXPECT_TRUE(reopened.GetClearingBankNames(QStringLiteral("国有商业银行"), clearing).Ok());
    // Compared unsorted: with the indexes, the join returns h1's bank before h2's, the order of
    // the rows in the bank file.
    EXPECT_EQ(clearing, (QStringList{"工行营业部", "农行营业部"}));

    // Every lookup with a value searches its tables through an index; nothing is scanned and no
    // index is made for the query.
    const char* const lookups[] = {
        "SELECT bank_no FROM TORGENT WHERE bank_name=?;",
        "SELECT bank_name FROM TORGENT WHERE bank_no=?;",
        "SELECT c.city_name FROM TAPS_CITY c, TAPS_PROVINCE p WHERE c.province_no= p.province_no "
        "AND province_name=?;",
        "SELECT b.branch_name FROM TAPS_BRANCH b, TAPS_CITY c, TAPS_BANK a WHERE "
        "b.city_no=c.city_no AND b.bank_no=a.bank_no AND c.city_name=? AND a.bank_name=?;",
        "SELECT branch_no FROM TAPS_BRANCH WHERE branch_name=?;",
        "SELECT t.clearing_house_bank_name FROM TSAME_CITY_TRANSFER t, TSAME_CITY_BANK s WHERE "
        "t.bank_no=s.bank_no AND s.bank_name=?;",
        "SELECT clearing_house_name, clearing_house_no,clearing_house_bank_no FROM "
        "TSAME_CITY_TRANSFER WHERE clearing_house_bank_name=?;",
    };
    // Every step of each statement's plan must be a SEARCH through an index, with no automatic
    // index and no temporary sort tree.
    for (const char* sql : lookups) {
        SCOPED_TRACE(sql);
        const Rows plan = test::ReadRows(
            Db(), QStringLiteral("EXPLAIN QUERY PLAN %1").arg(QString::fromUtf8(sql)));
        ASSERT_FALSE(plan.empty());
        for (const QStringList& step : plan) {
            const QString detail = step.back();
            EXPECT_TRUE(detail.startsWith("SEARCH ") && detail.contains(" USING ") &&
                        !detail.contains("AUTOMATIC") && !detail.contains("TEMP B-TREE"))
                << detail.toStdString();
        }
    }
    // A list of a whole table reads the table itself, in the order of its rows.
    for (const char* table : {"TORGENT", "TAPS_PROVINCE", "TAPS_BANK", "TSAME_CITY_BANK"}) {
        SCOPED_TRACE(table);
        // The selected column is province_name for TAPS_PROVINCE and bank_name for the other three
        // tables.
        const Rows plan = test::ReadRows(
            Db(),
            QStringLiteral("EXPLAIN QUERY PLAN SELECT %1 FROM %2;")
                .arg(QString::fromLatin1(table) == "TAPS_PROVINCE" ? "province_name" : "bank_name",
                     table));
        ASSERT_EQ(plan.size(), 1u);
        // A single SCAN step means the list comes in the table's own row order.
        EXPECT_EQ(plan[0].back(), QStringLiteral("SCAN %1").arg(table));
    }
}

TEST_F(LookupTest, AFailingLookupGivesItsErrorAndChangesNothing) {
    // Only the transfer table is dropped, so the two clearing lookups fail while all other tables
    // remain.
    ASSERT_TRUE(test::ExecSql(Db(), "DROP TABLE TSAME_CITY_TRANSFER;"));
    const QString missing = QStringLiteral("SQLITE_ERROR[1]: ");
    QStringList list{QStringLiteral("before")};
    QString a = "a", b = "b", c = "c";
    // Elements of a braced list are evaluated left to right, so both calls run, in this order,
    // before the loop checks their outcomes.
    for (const Outcome& failed :
         {doc.GetClearingBankNames(QStringLiteral("国有商业银行"), list),
          doc.GetClearingHouseInfo(QStringLiteral("工行营业部"), a, b, c)}) {
        EXPECT_FALSE(failed.Ok());
        EXPECT_TRUE(failed.message.startsWith(missing)) << failed.message.toStdString();
        EXPECT_EQ(failed.subject, Db());
    }
    // The failed list lookup appended nothing, and the clearing house lookup left all three
    // outputs as they were.
    EXPECT_EQ(list, QStringList{QStringLiteral("before")});
    EXPECT_EQ(QStringList({a, b, c}), QStringList({"a", "b", "c"}));
}

} // namespace
} // namespace vlt
