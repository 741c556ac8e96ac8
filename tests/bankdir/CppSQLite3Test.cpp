/*
 * Checks the SQLite wrapper from outside: each test opens a connection on a file in a throwaway
 * program directory, drives it through Prepare, Bind, Run and RunQuery, and compares the code and
 * message of every CppSQLite3Exception raised. Messages read NAME[code]: text, where the name
 * comes from CodeName and the text is either the library's own or a wrapper text under code 1000.
 * Catch turns a throw into a Raised value, so tables of cases can be compared in a loop. The text
 * tests pin that GBK input reaches the database as UTF-8 only when nothing would be lost.
 */
#include "bankdir/CppSQLite3.h"

#include "support/TempProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace vlt {
namespace {

// Value form of a caught exception; the default, code 0 with an empty message, is what Catch
// returns when the action completes without throwing.
struct Raised {
    int code = 0;
    std::string message;
};

// Runs `action` and gives the code and message it raised (code 0: nothing was raised).
Raised Catch(const std::function<void()>& action) {
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        // Only CppSQLite3Exception is turned into a value; any other exception leaves Catch and
        // fails the calling test through gtest.
        return {e.Code(), e.Message()};
    }
    return {};
}

// Fixture giving each test a fresh w.db with table t(a TEXT, b TEXT); dir is declared before db,
// so db is destroyed before the directory it lives in.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.OpenFile(dir.File(QStringLiteral("w.db")));
        db.RunSql("CREATE TABLE t(a TEXT, b TEXT);");
    }
    test::TempProgramDir dir;
    CppSQLite3DB db;
};

TEST(WrapperErrors, CarryTheirCodeAndText) {
    test::TempProgramDir dir;
    struct Case {
        const char* what;
        std::function<void(CppSQLite3DB&)> action;
        int code;
        const char* message;
    };
    // Each case gets its own connection, so an action that closes or breaks it cannot disturb the
    // next. Prepare expects nothing after the name while RunSql carries the library's text: the
    // two calls format their errors differently.
    const Case cases[] = {
        {"prepare names a missing table",
         [](CppSQLite3DB& db) { db.Prepare("SELECT x FROM missing;"); }, 1, "SQLITE_ERROR[1]: "},
        {"run names a missing table", [](CppSQLite3DB& db) { db.RunSql("DELETE FROM missing;"); },
         1, "SQLITE_ERROR[1]: no such table: missing"},
        {"bind past the last parameter",
         [](CppSQLite3DB& db) {
             CppSQLite3Statement s = db.Prepare("INSERT INTO t(a,b) VALUES(?,?);");
             s.BindText(1, QStringLiteral("x"));
             s.BindText(2, QStringLiteral("y"));
             // Only two placeholders exist, so index 3 is out of range; the code is the library's
             // SQLITE_RANGE (25) but the text is the wrapper's own.
             s.BindText(3, QStringLiteral("z"));
         },
         25, "SQLITE_RANGE[25]: Error binding string param"},
        {"unknown result column",
         [](CppSQLite3DB& db) {
             db.RunSql("INSERT INTO t VALUES('1','2');");
             CppSQLite3Statement s = db.Prepare("SELECT a AS a FROM t;");
             CppSQLite3Query q = s.RunQuery();
             // The alias is lower-case a, so asking for A finds no column and the wrapper raises
             // its own code 1000.
             q.TextByName("A"); // names are compared exactly
         },
         1000, "CPPSQLITE_ERROR[1000]: Invalid field name requested"},
        {"a step fails: the reset's code and the library's text",
         [](CppSQLite3DB& db) {
             db.RunSql("CREATE TABLE u(k TEXT UNIQUE);");
             CppSQLite3Statement s = db.Prepare("INSERT INTO u(k) VALUES(?);");
             s.BindText(1, QStringLiteral("same"));
             s.Run();
             // Run resets the statement, so this second call inserts 'same' again with the binding
             // kept and violates UNIQUE.
             s.Run();
         },
         19, "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: u.k"},
        {"a query on a finished statement",
         [](CppSQLite3DB& db) {
             CppSQLite3Statement s = db.Prepare("SELECT a AS a FROM t;");
             // After Finish the statement holds no prepared handle, so RunQuery is refused by the
             // wrapper before it reaches the library.
             s.Finish();
             (void)s.RunQuery();
         },
         1000, "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer"},
        {"prepare on a closed connection",
         [](CppSQLite3DB& db) {
             db.Close();
             db.Prepare("SELECT 1;");
         },
         1000, "CPPSQLITE_ERROR[1000]: Database not open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CppSQLite3DB fresh;
        // &c - cases is the case's index, so case 0 uses 0.db, case 1 uses 1.db and so on, each
        // starting from an empty file.
        fresh.OpenFile(dir.File(QStringLiteral("%1.db").arg(&c - cases)));
        fresh.RunSql("CREATE TABLE t(a TEXT, b TEXT);");
        Raised r = Catch([&] { c.action(fresh); });
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(WrapperCodeNames, FollowTheLibraryOrderAndNameEverythingElseUnknown) {
    const std::pair<int, const char*> names[] = {
        {0, "SQLITE_OK"},        {1, "SQLITE_ERROR"},       {5, "SQLITE_BUSY"},
        {14, "SQLITE_CANTOPEN"}, {19, "SQLITE_CONSTRAINT"}, {24, "SQLITE_FORMAT"},
        {25, "SQLITE_RANGE"},    {26, "UNKNOWN_ERROR"},     {99, "UNKNOWN_ERROR"},
        {100, "SQLITE_ROW"},     {101, "SQLITE_DONE"},      {1000, "CPPSQLITE_ERROR"},
        {-1, "UNKNOWN_ERROR"},   {2067, "UNKNOWN_ERROR"},
    };
    // Codes 0 to 25 follow the library's numbering, and 100, 101 and 1000 have names; 26, 99,
    // negatives and larger codes such as 2067 all fall back to UNKNOWN_ERROR.
    for (const auto& [code, name] : names)
        EXPECT_STREQ(CppSQLite3Exception::CodeName(code), name) << code;
    // A directly built exception formats its message with the code name too, here UNKNOWN_ERROR
    // because 26 is past the named range.
    CppSQLite3Exception copy = CppSQLite3Exception(26, "file is not a database");
    EXPECT_STREQ(copy.Message(), "UNKNOWN_ERROR[26]: file is not a database");
}

TEST(WrapperOpen, AFileThatIsNotADatabaseFailsAtItsFirstStatement) {
    test::TempProgramDir dir;
    // 4096 bytes of 'x' make a file with no SQLite header.
    dir.Write(QStringLiteral("junk.db"), QByteArray(4096, 'x'));
    CppSQLite3DB db;
    // Opening does not read the file, so the junk is only noticed when the first statement runs.
    EXPECT_NO_THROW(db.OpenFile(dir.File(QStringLiteral("junk.db"))));
    EXPECT_TRUE(db.IsOpen());
    Raised r = Catch([&] { db.RunSql("SELECT 1 FROM sqlite_master;"); });
    EXPECT_EQ(r.code, 26);
    EXPECT_EQ(r.message, "UNKNOWN_ERROR[26]: file is not a database");
    r = Catch([&] { db.Prepare("SELECT 1 FROM sqlite_master;"); });
    EXPECT_EQ(r.code, 26);
    // Prepare reports the same code with no text after the name, unlike RunSql, matching the
    // prepare case of the error table.
    EXPECT_EQ(r.message, "UNKNOWN_ERROR[26]: ");
}

TEST(WrapperOpen, TakesAUnicodePathAndCreatesTheFileUnderThatName) {
    test::TempProgramDir dir;
    const QString path = dir.File(QStringLiteral("银行目录·𠀀.db"));
    CppSQLite3DB db;
    db.OpenFile(path);
    db.RunSql("CREATE TABLE t(a);");
    db.Close();
    EXPECT_TRUE(QFileInfo(path).isFile());
    // The busy timeout is still readable after Close and stays at 60000 ms.
    EXPECT_EQ(db.BusyTimeoutMs(), 60000);

    Raised r = Catch([&] { db.OpenFile(dir.File(QStringLiteral("no/such/folder/x.db"))); });
    EXPECT_EQ(r.code, 14);
    EXPECT_EQ(r.message, "SQLITE_CANTOPEN[14]: unable to open database file");
    // A failed open leaves the connection closed, not half open.
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(WrapperTest, QueriesWalkTheRowsAndReadNullAsEmpty) {
    CppSQLite3Statement insert = db.Prepare("INSERT INTO t(a,b) VALUES(?,?);");
    // A statement runs again after Run (it resets itself); unbound parameters are NULL.
    const QString texts[] = {QStringLiteral("澄湾银行"), QStringLiteral("𠀀€ü"),
                             QStringLiteral("")};
    for (const QString& text : texts) {
        insert.ClearBindings();
        insert.BindText(1, text);
        // Run returns the number of changed rows, one per INSERT.
        EXPECT_EQ(insert.Run(), 1);
    }
    // Clearing drops the last value of a, so this fourth row stores NULL in a and 'only b' in b.
    insert.ClearBindings();
    insert.BindText(2, QStringLiteral("only b"));
    insert.Run();

    CppSQLite3Statement select = db.Prepare("SELECT a AS a, b AS b, typeof(a) AS ta FROM t;");
    CppSQLite3Query q = select.RunQuery();
    EXPECT_EQ(q.ColumnCount(), 3);
    EXPECT_EQ(q.ColumnByName("b"), 1);
    std::vector<QString> a;
    std::vector<QByteArray> types;
    // The query already stands on the first row after RunQuery, so each row is read before Next is
    // called.
    while (!q.AtEnd()) {
        a.push_back(q.StringByName("a"));
        types.push_back(q.TextByName("ta"));
        q.Next();
    }
    // Text outside the ANSI code page arrives unchanged; NULL reads as an empty text.
    EXPECT_EQ(a, (std::vector<QString>{texts[0], texts[1], QString(), QString()}));
    // typeof tells the third row's empty string, stored as text, from the fourth row's NULL, which
    // StringByName reads the same way.
    EXPECT_EQ(types, (std::vector<QByteArray>{"text", "text", "text", "null"}));

    CppSQLite3Statement none = db.Prepare("SELECT a AS a FROM t WHERE a='none';");
    CppSQLite3Query empty = none.RunQuery();
    // With no matching rows the query is at its end straight away.
    EXPECT_TRUE(empty.AtEnd());
}

TEST_F(WrapperTest, AnsiParametersAreStoredAsUtf8) {
    CppSQLite3Statement insert = db.Prepare("INSERT INTO t(a,b) VALUES(?,?);");
    const QByteArray gbk = test::Gbk(QStringLiteral("澄湾银行"));
    // A const char* is taken as ANSI text and converted to UTF-8 before binding; a null pointer
    // binds NULL, as the typeof check below shows.
    insert.BindText(1, gbk.constData());
    insert.BindText(2, static_cast<const char*>(nullptr));
    insert.Run();
    // Bytes that are no GBK text are refused, not stored as something else.
    Raised r = Catch([&] { insert.BindText(1, "\x81\x20"); });
    // A failed conversion carries the wrapper's code 1000, not SQLITE_RANGE as a bad index does.
    EXPECT_EQ(r.code, 1000);
    EXPECT_EQ(r.message, "CPPSQLITE_ERROR[1000]: Error binding string param");

    CppSQLite3Statement select = db.Prepare("SELECT a AS a, typeof(b) AS tb FROM t;");
    CppSQLite3Query q = select.RunQuery();
    ASSERT_FALSE(q.AtEnd());
    // The column holds the UTF-8 bytes, not the GBK bytes that were bound.
    EXPECT_EQ(q.TextByName("a"), QStringLiteral("澄湾银行").toUtf8());
    EXPECT_EQ(q.TextByName("tb"), "null");
}

TEST_F(WrapperTest, OwnershipMovesAndNoHandleIsUsedAfterItsOwnerLetGo) {
    db.RunSql("INSERT INTO t VALUES('1','2');");
    CppSQLite3Statement first = db.Prepare("SELECT a AS a FROM t;");
    // Moving leaves first empty; a later use raises CPPSQLITE_ERROR instead of touching the handle
    // second now owns.
    CppSQLite3Statement second = std::move(first);
    EXPECT_FALSE(first.IsHeld());
    EXPECT_TRUE(second.IsHeld());
    EXPECT_EQ(Catch([&] { (void)first.RunQuery(); }).code, CPPSQLITE_ERROR);

    CppSQLite3Query q = second.RunQuery();
    EXPECT_EQ(q.TextByName("a"), "1");
    // The query moves as well; its source then reports a null handle on any use.
    CppSQLite3Query moved = std::move(q);
    EXPECT_EQ(moved.TextByName("a"), "1");
    EXPECT_EQ(Catch([&] { (void)q.AtEnd(); }).message,
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    // Assigning over a statement finishes the one it held; its query is then refused.
    second = db.Prepare("SELECT b AS b FROM t;");
    // moved belongs to the statement that was just replaced, so it has no live handle any more.
    EXPECT_EQ(Catch([&] { moved.Next(); }).message,
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    // A statement of a closed connection reports the connection first.
    db.Close();
    EXPECT_EQ(Catch([&] { (void)second.RunQuery(); }).message,
              "CPPSQLITE_ERROR[1000]: Database not open");
}

TEST(WrapperTextForms, ConvertOnlyWithoutLoss) {
    const QByteArray gbk = test::Gbk(QStringLiteral("澄湾"));
    // Conversions in both directions between GBK and UTF-8 or QString; each returns an optional
    // that is empty when any character cannot be carried over.
    EXPECT_EQ(AnsiToUtf8(gbk), QStringLiteral("澄湾").toUtf8());
    EXPECT_EQ(Utf8ToAnsi(QStringLiteral("澄湾").toUtf8()), gbk);
    EXPECT_EQ(AnsiToWide(gbk), QStringLiteral("澄湾"));
    EXPECT_EQ(WideToAnsi(QStringLiteral("澄湾")), gbk);

    EXPECT_FALSE(AnsiToUtf8(QByteArray("\x81\x20")).has_value());        // not GBK
    EXPECT_FALSE(Utf8ToAnsi(QByteArray("\xE6\xBE")).has_value());        // cut UTF-8
    EXPECT_FALSE(Utf8ToAnsi(QStringLiteral("𠀀").toUtf8()).has_value()); // outside GBK
    EXPECT_FALSE(WideToAnsi(QStringLiteral("a😀b")).has_value());
    // Empty input gives an empty array, not an empty optional.
    EXPECT_EQ(AnsiToUtf8(QByteArray()), QByteArray());
}

} // namespace
} // namespace vlt
