/*
 * Tests the layer beneath the lookup dialog: parsers for single lines of the three pipe-separated
 * files, the byte-level line reader, the loaders that fill a RoutingTables from a temporary
 * program directory, the start-up worker that fills the process-wide tables, and the bank search.
 * Loaders report through an Outcome with a message, a code and the file path. LoadBankCodeFile
 * adds whether the file opened, whether it was read to the end, and the names in file order. The
 * query tests load all three fixture files first, so their expected numbers follow those fixtures'
 * contents.
 */
#include "bankdir/RoutingTables.h"

#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"

#include <QBuffer>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

using namespace vlt;
using vlt::test::Gbk;
using vlt::test::ScriptedPrompter;
using vlt::test::TempProgramDir;

namespace {

// The messages the start-up worker must report for the two files it loads, when those files are
// absent.
const QString kMissingNo3 =
    QStringLiteral("打开EntBankNo3.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件");
const QString kMissingArea =
    QStringLiteral("打开EntBankArea.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件");

void CopyRoutingFixtures(const TempProgramDir& dir) {
    dir.CopyFixture(QStringLiteral("bankdir/EntBankNo3.txt"));
    dir.CopyFixture(QStringLiteral("bankdir/EntBankArea.txt"));
    dir.CopyFixture(QStringLiteral("bankdir/EntBankCode.txt"));
}

// Reduces hits to their numbers so that a whole result, order included, compares with one vector.
std::vector<QString> Numbers(const std::vector<RoutingHit>& hits) {
    std::vector<QString> out;
    for (const RoutingHit& h : hits)
        out.push_back(h.bankNo);
    return out;
}

} // namespace

// ---------------------------------------------------------------- line formats

TEST(RoutingLines, BankNumberLine) {
    // A record needs at least five separators; with four or fewer no record is returned at all.
    struct Case {
        const char* line;
        bool ok;
        RoutingBankRecord expected;
    } cases[] = {
        {"1|甲银行|x|1|1000|102|", true, {"1", "甲银行", "x", "1", "1000", "102"}},
        // The category runs to the next separator; what follows it is ignored.
        {"1|甲|x|2|1000|102|more|fields", true, {"1", "甲", "x", "2", "1000", "102"}},
        // Without a closing separator the category is trimmed, CR included.
        {"1|甲|x|1|1000| 102 \r", true, {"1", "甲", "x", "1", "1000", "102"}},
        // Five separators and nothing after: an empty category.
        {"1|甲|x|1|1000|", true, {"1", "甲", "x", "1", "1000", ""}},
        // The other fields are taken as they stand.
        {" 1 | 甲 |||2900|102|", true, {" 1 ", " 甲 ", "", "", "2900", "102"}},
        {"1|甲|x|1|1000", false, {}},
        {"1|甲|x|1", false, {}},
        {"no separators", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines are built from UTF-8 here, while the files the loaders read are written as GBK
        // bytes.
        std::optional<RoutingBankRecord> r = ParseBankNumberLine(QString::fromUtf8(c.line));
        ASSERT_EQ(r.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*r, c.expected);
        }
    }
}

TEST(RoutingLines, AreaAndCategoryLines) {
    // The same text goes through both parsers, which split it alike: both need two separators and
    // both skip a line with nothing after the second, but only the area parser trims its third
    // field.
    struct Case {
        const char* line;
        LineParse area;
        QString city, province; // of the area line
        LineParse code;
        QString categoryCode, categoryName; // of the same text read as a category line
    } cases[] = {
        {"2900|上海市|上海市|", LineParse::Parsed, "上海市", "上海市", LineParse::Parsed, "上海市",
         "上海市"},
        // The province is trimmed, the category name is not.
        {"3010|南京市| 江苏省 \r", LineParse::Parsed, "南京市", "江苏省", LineParse::Parsed,
         "南京市", " 江苏省 \r"},
        {"3010|南京市|江苏省|extra", LineParse::Parsed, "南京市", "江苏省", LineParse::Parsed,
         "南京市", "江苏省"},
        // Nothing after the second separator: skipped without a word.
        {"9999|无省份|", LineParse::Skipped, "", "", LineParse::Skipped, "", ""},
        // A blank after it is something: the province trims to empty.
        {"9999|无省份| ", LineParse::Parsed, "无省份", "", LineParse::Parsed, "无省份", " "},
        {"9999|无省份", LineParse::Malformed, "", "", LineParse::Malformed, "", ""},
        {"9999", LineParse::Malformed, "", "", LineParse::Malformed, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        AreaLine a;
        ASSERT_EQ(ParseBankAreaLine(line, a), c.area);
        if (c.area == LineParse::Parsed) {
            // The area code is the text before the first separator, untrimmed.
            EXPECT_EQ(a.areaCode, line.section(QLatin1Char('|'), 0, 0));
            EXPECT_EQ(a.city, c.city);
            EXPECT_EQ(a.province, c.province);
        }
        CategoryLine k;
        ASSERT_EQ(ParseBankCodeLine(line, k), c.code);
        if (c.code == LineParse::Parsed) {
            EXPECT_EQ(k.code, c.categoryCode);
            EXPECT_EQ(k.name, c.categoryName);
        }
    }
}

TEST(RoutingLines, ReadAnsiLineKeepsCrAndStopsAtTheBuffer) {
    // A 1023-byte line is still read whole, while the following 1024-byte line is reported
    // TooLong, which places the reader's limit between the two.
    const QByteArray fits(1023, 'a');
    QByteArray data = "one\r\ntwo\n\nthree";
    data += "\n" + fits + "\n" + fits + "b\nafter";
    QBuffer buf(&data);
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    QByteArray line;
    const std::vector<std::pair<LineRead, QByteArray>> expected = {
        {LineRead::Line, "one\r"}, {LineRead::Line, "two"}, {LineRead::Line, ""},
        {LineRead::Line, "three"}, {LineRead::Line, fits},  {LineRead::TooLong, ""},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(ReadAnsiLine(buf, line), expected[i].first);
        if (expected[i].first == LineRead::Line) {
            EXPECT_EQ(line, expected[i].second);
        }
    }

    // The last line needs no LF, and the end of the file gives an empty line.
    QByteArray tail = "x|y";
    QBuffer t(&tail);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    ASSERT_EQ(ReadAnsiLine(t, line), LineRead::Line);
    EXPECT_EQ(line, "x|y");
    // At the end the reader returns Line with an empty result rather than a separate end marker,
    // which is why an empty line also ends a load.
    ASSERT_EQ(ReadAnsiLine(t, line), LineRead::Line);
    EXPECT_TRUE(line.isEmpty());
}

// ---------------------------------------------------------------- loading

TEST(RoutingLoad, FixturesFillTheTables) {
    TempProgramDir dir;
    CopyRoutingFixtures(dir);
    RoutingTables t;
    LoadBankNumberFile(t);
    LoadBankAreaFile(t);
    const CategoryFileResult codes = LoadBankCodeFile(t);

    // Ten distinct numbers, since a repeated number adds no second entry; the name map and the
    // record map agree in size.
    EXPECT_EQ(t.RoutingBankByNumber.size(), 10u);
    EXPECT_EQ(t.BankNameByNumber.size(), 10u);
    // The first of two lines with one number wins.
    EXPECT_EQ(t.BankNameByNumber.at("102290000011"),
              QStringLiteral("中国工商银行上海市分行营业部"));
    EXPECT_EQ(t.Bank("102290000011")->fullName, QStringLiteral("中国工商银行上海市分行营业部"));
    // The padded category of the CR LF line, the empty one of the five-separator line.
    EXPECT_EQ(t.Bank("103290000018")->categoryCode, QStringLiteral("103"));
    EXPECT_EQ(t.Bank("402301000015")->categoryCode, QString());
    // Only banks whose real-time number is their own number are real-time banks.
    EXPECT_EQ(t.RealTimeRoutingBankByNumber.size(), 8u);
    EXPECT_FALSE(t.RealTimeRoutingBankByNumber.count("102290012345"));
    EXPECT_FALSE(t.RealTimeRoutingBankByNumber.count("104290003017"));

    EXPECT_EQ(t.CityByAreaCode.size(), 6u); // 9999 skipped
    EXPECT_EQ(t.CityByAreaCode.at("3010"), QStringLiteral("南京市"));
    EXPECT_EQ(t.ProvinceByCity.at("南京市"), QStringLiteral("江苏省"));
    // The province is stored as the area file writes it; lookups by part of a province name, as
    // CitiesOfProvince does below, match it.
    EXPECT_EQ(t.ProvinceByCity.at("拉萨市"), QStringLiteral("西藏自治区"));

    EXPECT_TRUE(codes.opened);
    EXPECT_TRUE(codes.complete);
    const std::vector<std::pair<int, QString>> names = {{1, "中国工商银行"}, {2, "中国农业银行"},
                                                        {3, "中国银行"},     {5, "中国建设银行"},
                                                        {6, "城市商业银行"}, {7, "工行重复代码"}};
    // names keeps every line with its leading number in file order, including a second line with
    // an already-known code, while the code table keeps five codes and the first name.
    EXPECT_EQ(codes.names, names);
    EXPECT_EQ(t.BankCategoryByCode.size(), 5u);
    EXPECT_EQ(t.BankCategoryByCode.at("102"), QStringLiteral("中国工商银行"));
}

TEST(RoutingLoad, LoadingAgainAddsOnlyWhatIsNew) {
    TempProgramDir dir;
    CopyRoutingFixtures(dir);
    RoutingTables t;
    LoadBankNumberFile(t);
    LoadBankCodeFile(t);
    // Written after the first load: the bank file adds a number, and the category file renames a
    // known code and adds a new one.
    dir.Write("EntBankNo3.txt", Gbk("999|新银行|1|999|1000|102|\n"));
    dir.Write("EntBankCode.txt", Gbk("1|102|改名|\n2|777|新行别|\n"));

    // The bank file is read only while the tables are empty.
    LoadBankNumberFile(t);
    EXPECT_FALSE(t.BankNameByNumber.count("999"));
    // The category file is read at every opening; known codes keep their names.
    const CategoryFileResult again = LoadBankCodeFile(t);
    // names lists both lines of the new file even though only one table entry is new.
    EXPECT_EQ(again.names.size(), 2u);
    EXPECT_EQ(t.BankCategoryByCode.at("102"), QStringLiteral("中国工商银行"));
    EXPECT_EQ(t.BankCategoryByCode.at("777"), QStringLiteral("新行别"));
}

TEST(RoutingLoad, MissingAndMalformedFilesAreReported) {
    // Each case gets a fresh directory and fresh tables; complete, opened and names are checked
    // only for the category file.
    struct Case {
        const char* file;
        const char* content; // nullptr: no file
        const char* message;
        bool longLine;  // a line longer than the line buffer follows the content
        size_t entries; // in the file's first table
        bool complete;
    } cases[] = {
        {"EntBankNo3.txt", nullptr,
         "打开EntBankNo3.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件", false, 0,
         false},
        {"EntBankArea.txt", nullptr,
         "打开EntBankArea.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件", false, 0,
         false},
        {"EntBankCode.txt", nullptr,
         "打开EntBankCode.txt文件失败，请在工具的批量转账收款账户名册中更新联行号文件", false, 0,
         false},
        // The lines before the bad one stay, the lines after it are not read.
        {"EntBankNo3.txt", "1|甲|x|1|1000|102|\n2|乙|x|2|1000\n3|丙|x|3|1000|102|\n",
         "导入EntBankNo3.txt文件错误，请更新文件！", false, 1, false},
        {"EntBankArea.txt", "1000|北京市|北京市|\n2900|上海市\n3010|南京市|江苏省|\n",
         "导入EntBankArea.txt文件错误，请更新文件！", false, 1, false},
        {"EntBankCode.txt", "1|102|工行|\n2|103\n3|104|中行|\n",
         "导入EntBankCode.txt文件错误，请更新文件！", false, 1, false},
        // A line longer than the line buffer is no line of these files.
        {"EntBankArea.txt", "1000|北京市|北京市|\n", "导入EntBankArea.txt文件错误，请更新文件！",
         true, 1, false},
        // The first empty line ends the data without a word.
        {"EntBankNo3.txt", "1|甲|x|1|1000|102|\n\n2|乙|x|2|1000\n", nullptr, false, 1, true},
        // A CR on its own is a line, and a bad one.
        {"EntBankCode.txt", "1|102|工行|\r\n\r\n", "导入EntBankCode.txt文件错误，请更新文件！",
         false, 1, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        TempProgramDir dir;
        const QString file = QString::fromUtf8(c.file);
        if (c.content) {
            QByteArray bytes = Gbk(QString::fromUtf8(c.content));
            // The 1100-byte line exceeds the reader's limit, and the valid line after it is not
            // loaded, so loading stops rather than skipping the long line.
            if (c.longLine)
                bytes += QByteArray(1100, 'x') + "|a|b|\n" + Gbk("3010|南京市|江苏省|\n");
            dir.Write(file, bytes);
        }
        RoutingTables t;
        size_t entries = 0;
        Outcome outcome;
        if (file == "EntBankNo3.txt") {
            outcome = LoadBankNumberFile(t);
            entries = t.BankNameByNumber.size();
        } else if (file == "EntBankArea.txt") {
            outcome = LoadBankAreaFile(t);
            entries = t.CityByAreaCode.size();
        } else {
            const CategoryFileResult r = LoadBankCodeFile(t);
            outcome = r.outcome;
            entries = t.BankCategoryByCode.size();
            EXPECT_EQ(r.complete, c.complete);
            // opened depends only on whether the case wrote a file, not on whether its content was
            // good.
            EXPECT_EQ(r.opened, c.content != nullptr);
            EXPECT_EQ(r.names.size(), c.entries);
        }
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(outcome.Ok(), c.message == nullptr);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        if (c.message) {
            // A missing file and a bad file differ by code, and both carry the file's full path as
            // subject.
            EXPECT_EQ(outcome.code, c.content ? kRoutingFileMalformed : kRoutingFileMissing);
            EXPECT_EQ(outcome.subject, dir.File(file));
        }
    }
}

TEST(RoutingLoad, BadGbkBytesDoNotStopTheLoad) {
    TempProgramDir dir;
    QByteArray bytes = Gbk("1|甲");
    // 0xFF is not a valid GBK lead byte here; it becomes U+FFFD in the name and both lines still
    // load.
    bytes += "\xFF";
    bytes += Gbk("银行|x|1|1000|102|\n2|乙银行|x|2|1000|102|\n");
    dir.Write("EntBankNo3.txt", bytes);
    RoutingTables t;
    LoadBankNumberFile(t);
    ASSERT_EQ(t.BankNameByNumber.size(), 2u);
    EXPECT_EQ(t.BankNameByNumber.at("1"), QStringLiteral("甲\uFFFD银行"));
}

// ---------------------------------------------------------------- the start-up worker

namespace {

// Clears the process-wide tables so that each test starts from an empty run.
void ClearProcessTables() {
    ProcessRoutingTables().Clear();
}

} // namespace

TEST(RoutingStartup, WorkerLoadsBothFilesIntoTheProcessTables) {
    ClearProcessTables();
    TempProgramDir dir;
    CopyRoutingFixtures(dir);
    int failures = 0;
    // join waits for the worker, so failures is read only after every callback has run.
    std::jthread worker([&failures](std::stop_token stop) {
        LoadRoutingTablesAtStartup(stop, [&failures](const Outcome&) { ++failures; });
    });
    worker.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(ProcessRoutingTables().RoutingBankByNumber.size(), 10u);
    EXPECT_EQ(ProcessRoutingTables().CityByAreaCode.size(), 6u);
    // The worker loads only the bank-number and area files; category codes are left for the dialog
    // to read.
    EXPECT_TRUE(ProcessRoutingTables().BankCategoryByCode.empty());
    // Cleared again so that later tests in the same process start with empty tables.
    ClearProcessTables();
}

TEST(RoutingStartup, WorkerHandsOnEachFailureInTheOrderOfTheFiles) {
    ClearProcessTables();
    TempProgramDir dir; // no routing files at all
    std::vector<Outcome> failures;
    std::thread::id reportedOn;
    std::jthread worker([&](std::stop_token stop) {
        LoadRoutingTablesAtStartup(stop, [&](const Outcome& failure) {
            failures.push_back(failure);
            reportedOn = std::this_thread::get_id();
        });
    });
    const std::thread::id workerId = worker.get_id();
    worker.join();
    // One failure per file the worker loads, bank numbers first, then areas.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].message, kMissingNo3);
    EXPECT_EQ(failures[0].subject, dir.File("EntBankNo3.txt"));
    EXPECT_EQ(failures[1].message, kMissingArea);
    EXPECT_EQ(reportedOn, workerId); // as it happens, on the worker
}

TEST(RoutingStartup, StopRequestEndsTheLoad) {
    ClearProcessTables();
    TempProgramDir dir;
    CopyRoutingFixtures(dir);
    ScriptedPrompter p;
    std::stop_source stop;
    // Stop is requested before the call, so neither file is read; the callback fails the test if
    // any failure is reported.
    stop.request_stop();
    LoadRoutingTablesAtStartup(stop.get_token(), [](const Outcome&) { ADD_FAILURE(); });
    EXPECT_TRUE(ProcessRoutingTables().BankNameByNumber.empty());
    EXPECT_TRUE(ProcessRoutingTables().CityByAreaCode.empty());
}

// ---------------------------------------------------------------- queries

class RoutingQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyRoutingFixtures(dir_);
        LoadBankNumberFile(tables_);
        LoadBankAreaFile(tables_);
        LoadBankCodeFile(tables_);
    }
    TempProgramDir dir_;
    RoutingTables tables_;
};

TEST_F(RoutingQueryTest, Criteria) {
    struct Case {
        const char* name;
        // The fields are, in order, keywords, number, category text, city text and the real-time
        // flag; placeholder or empty texts count as no criterion.
        RoutingQuery query;
        std::vector<QString> numbers;
    } cases[] = {
        {"no criterion", {"", "", "请选择", "选择市", false}, {}},
        {"boxes empty, fields empty", {"", "", "", "", false}, {}},
        {"one keyword",
         {"上海", "", "请选择", "选择市", false},
         {"102290000011", "102290012345", "103290000018", "104290003017", "313290000017"}},
        {"two keywords",
         {"工商 上海", "", "请选择", "选择市", false},
         {"102290000011", "102290012345"}},
        {"second keyword keeps further blanks", {"中国 工商银行 上海", "", "", "", false}, {}},
        {"leading blank: one keyword, blank included", {" 上海", "", "", "", false}, {}},
        {"trailing blank leaves an empty second keyword",
         {"徐汇 ", "", "", "", false},
         {"102290012345"}},
        {"number alone, exactly", {"", "313290000017", "", "", false}, {"313290000017"}},
        {"number is no prefix", {"", "31329", "", "", false}, {}},
        {"number and keywords must both hold", {"农业", "313290000017", "", "", false}, {}},
        {"number and keyword", {"上海", "313290000017", "", "", false}, {"313290000017"}},
        {"category", {"", "", "中国农业银行", "选择市", false}, {"103100000026", "103290000018"}},
        {"category by part of its name",
         {"", "", "建设", "", false},
         {"105770000018", "105771000016"}},
        {"category and city",
         {"", "", "中国工商银行", "上海市", false},
         {"102290000011", "102290012345"}},
        {"city", {"", "", "请选择", "日喀则", false}, {"105771000016"}},
        {"unmatched category is no criterion",
         {"徐汇", "", "没有这个行别", "", false},
         {"102290012345"}},
        {"unmatched category alone lists nothing", {"", "", "没有这个行别", "选择市", false}, {}},
        {"unmatched city is no criterion",
         {"徐汇", "", "请选择", "没有这个市", false},
         {"102290012345"}},
        {"real-time mode skips banks of another real-time number",
         {"上海", "", "", "", true},
         {"102290000011", "103290000018", "313290000017"}},
        {"real-time mode, number of a non-real-time bank", {"", "102290012345", "", "", true}, {}},
    };
    // Keywords split at the first blank only: a third word stays inside the second keyword, a
    // leading blank becomes part of a single keyword, and a trailing blank leaves an empty second
    // keyword. Every expected list is in ascending number order, so the order of hits is checked
    // too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Numbers(FindRoutingBanks(tables_, c.query)), c.numbers);
    }
}

TEST_F(RoutingQueryTest, HitsCarryNameAndNumberOfTheFirstLine) {
    // A search by number returns the name stored for that number, which is the first line's name
    // when the file repeats it.
    const std::vector<RoutingHit> hits =
        FindRoutingBanks(tables_, {"", "102290000011", "", "", false});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], (RoutingHit{"中国工商银行上海市分行营业部", "102290000011"}));
}

TEST_F(RoutingQueryTest, EmptyCategoryCodeMatchesOnlyAnEmptyCriterion) {
    // The five-separator line has no category: it passes no category that has a code.
    EXPECT_TRUE(FindRoutingBanks(tables_, {"南京", "", "", "", false}).size() == 1);
    EXPECT_TRUE(FindRoutingBanks(tables_, {"南京", "", "中国银行", "", false}).empty());
    // Adds a category whose code is empty, so the bank without a category now matches by that
    // category's name.
    tables_.InsertCategory(QString(), QStringLiteral("无代码行别"));
    EXPECT_EQ(FindRoutingBanks(tables_, {"南京", "", "无代码行别", "", false}).size(), 1u);
}

TEST_F(RoutingQueryTest, LookupsWalkTheTablesInKeyOrder) {
    // Each lookup takes the first key, in key order, whose entry contains the text: several
    // category names contain the first query, and 102 sorts first.
    EXPECT_EQ(CategoryCodeForName(tables_, "银行"), QStringLiteral("102"));
    EXPECT_EQ(CategoryCodeForName(tables_, "商业"), QStringLiteral("313"));
    EXPECT_EQ(CategoryCodeForName(tables_, "邮政"), std::nullopt);
    EXPECT_EQ(AreaCodeForCity(tables_, "市"), QStringLiteral("1000"));
    EXPECT_EQ(AreaCodeForCity(tables_, "南京"), QStringLiteral("3010"));
    EXPECT_EQ(CitiesOfProvince(tables_, "西藏"), (QStringList{"拉萨市", "日喀则市"}));
    EXPECT_EQ(CitiesOfProvince(tables_, "江苏省"), (QStringList{"南京市", "无锡市"}));
    EXPECT_TRUE(CitiesOfProvince(tables_, "海南省").isEmpty());
}
