#include "shell/TextRecords.h"

#include "framework/Codec.h"
#include "shell/BaseDialog.h"
#include "shell/TextHelpers.h"
#include "support/DiskFaults.h"
#include "support/ScriptedPrompter.h"
#include "support/TempProgramDir.h"
#include "support/UnwrittenPipe.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using namespace vlt;
using vlt::test::Gbk;
using vlt::test::ScriptedPrompter;
using vlt::test::TempProgramDir;

namespace {

const DialogTemplate& PageTemplate() {
    static const DialogTemplate tmpl{9001, 200, 100, "记录页", 9, {}};
    return tmpl;
}

// A page of three input fields (account, name, amount) over a list "序号|账号|户名|金额", as the
// batch pages keep it. Its check refuses an amount that is not above zero.
class RecordPage : public CBaseDialog {
public:
    RecordPage() : CBaseDialog(PageTemplate()) {
        const char* headings[] = {"序号", "账号", "户名", "金额"};
        for (int c = 0; c < 4; ++c)
            list.InsertColumn(c, QString::fromUtf8(headings[c]), 80);
    }

    int CanLeavePage() override { return 0; }
    void SetField(int index, const QString& value) override {
        if (index < 0) {
            numberFields.append(value);
            return;
        }
        input[index] = value;
    }
    bool ValidateRecord(int lineNo, bool fromImport) override {
        checkedLines.push_back(lineNo);
        if (!IsPositiveAmount(input[2])) {
            MessageBox(this,
                       fromImport
                           ? QStringLiteral("您所导入的文件中第%1条，金额格式错误").arg(lineNo)
                           : QStringLiteral("金额格式错误"));
            return false;
        }
        return true;
    }
    void StoreRecordInRow(CListCtrl* into, int row) override {
        for (int c = 1; c < 4; ++c)
            into->SetItemText(row, c, input[c - 1]);
        MarkRowsUnsaved();
    }

    void AddRow(const QString& account, const QString& name, const QString& amount) {
        const int row = list.InsertItem(list.GetItemCount(), QString::number(NextRowNumber(&list)));
        list.SetItemText(row, 1, account);
        list.SetItemText(row, 2, name);
        list.SetItemText(row, 3, amount);
    }
    // Fills the list with n rows at once.
    void Fill(int n) {
        std::vector<QStringList> rows;
        for (int i = 1; i <= n; ++i)
            rows.push_back({QString::number(i), QStringLiteral("1"), QStringLiteral("x"),
                            QStringLiteral("1.00")});
        list.AppendRows(std::move(rows));
    }
    QStringList Row(int row) const { return list.GetRowTexts(row); }

    CListCtrl list;
    QString input[3];
    QStringList numberFields;
    std::vector<int> checkedLines;
};

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(VLT_TEST_DATA_DIR "/shell/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The lines ReadCrLfLine gives for the bytes until it reports an empty line at the end.
std::vector<QByteArray> ReadAllLines(const QByteArray& bytes, qsizetype maxBytes = -1,
                                     std::vector<int>* results = nullptr) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    std::vector<QByteArray> lines;
    for (int guard = 0; guard < 100; ++guard) {
        QByteArray line;
        const int r = ReadCrLfLine(&buffer, &line, maxBytes);
        if (results)
            results->push_back(r);
        if (buffer.atEnd() && line.isEmpty() && r == 0)
            break;
        lines.push_back(line);
        if (buffer.atEnd())
            break;
    }
    return lines;
}

const QString kImportSummary = QStringLiteral("总共导入%1条信息\r\n成功导入%2条信息");

} // namespace

// ---------------------------------------------------------------- reading lines

TEST(TextRecords, ReadCrLfLineEndsLinesOnlyAtCrLf) {
    struct Case {
        QByteArray bytes;
        std::vector<QByteArray> lines;
    };
    const QByteArray longLine(5000, 'x');
    const Case cases[] = {
        {"a|\r\nb|", {"a|", "b|"}},     // the last line without CR LF is read exactly
        {"a|\r\nb|\r\n", {"a|", "b|"}}, // a final CR LF gives no extra line
        {"a\rb\r\n", {"a\rb"}},         // a CR alone belongs to the line
        {"a\nb\r\n", {"a\nb"}},         // so does an LF alone
        {"a\r\r\n", {"a\r"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {longLine + "\r\nz", {longLine, "z"}},
        // CR and LF falling on either side of the first read window.
        {QByteArray(255, 'y') + "\r\nq", {QByteArray(255, 'y'), "q"}},
        {QByteArray(256, 'y') + "\r\nq", {QByteArray(256, 'y'), "q"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAllLines(c.bytes), c.lines) << c.bytes.left(20).toStdString();

    QByteArray line;
    EXPECT_EQ(ReadCrLfLine(nullptr, &line), -1);
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(ReadCrLfLine(&buffer, nullptr), -1);
    EXPECT_EQ(ReadCrLfLine(&buffer, &line), 0); // at the end: an empty line
    EXPECT_TRUE(line.isEmpty());
}

TEST(TextRecords, ReadCrLfLineReportsALineLongerThanTheLimitAndReadsOn) {
    std::vector<int> results;
    const auto lines = ReadAllLines(QByteArray(1023, 'a') + "\r\n" + QByteArray(1024, 'b') +
                                        "\r\nc|\r\n" + QByteArray(3000, 'd'),
                                    1023, &results);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], QByteArray(1023, 'a'));
    EXPECT_EQ(lines[1], QByteArray(1023, 'b')); // kept up to the limit, never beyond
    EXPECT_EQ(lines[2], QByteArray("c|"));
    EXPECT_EQ(lines[3], QByteArray(1023, 'd'));
    EXPECT_EQ(results, (std::vector<int>{0, 1, 0, 1}));
}

TEST(TextRecords, ReadCrLfLineReportsAFileThatCannotBeRead) {
    QFile file(QStringLiteral("/proc/self/mem")); // opens, but reading at 0 fails
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray line;
    EXPECT_EQ(ReadCrLfLine(&file, &line), -1);
}

TEST(TextRecords, RecordLinesAreDecodedBeforeTheyAreSplit) {
    struct Case {
        QByteArray bytes;
        RecordLine result;
        QString line;
    };
    const QString at511 = QString(255, QChar(u'汉')) + QString(256, QLatin1Char('a'));
    const Case cases[] = {
        // 弢 is 8F 7C in GBK: its second byte is the byte of "|".
        {Gbk(QStringLiteral("张弢|1.00|\r\n")), RecordLine::Ok, QStringLiteral("张弢|1.00|")},
        {QByteArray("\r\nx|"), RecordLine::End, QString()},
        {QByteArray(), RecordLine::End, QString()},
        {QByteArray("a|\xFF\xFF|\r\n"), RecordLine::Malformed, QString()},
        {QByteArray("a|\nb|\r\n"), RecordLine::Malformed, QString()},
        {QByteArray("a|\rb|\r\n"), RecordLine::Malformed, QString()},
        {QByteArray("a|b\0c|\r\n", 9), RecordLine::Malformed, QString()},
        {Gbk(at511), RecordLine::Ok, at511}, // 766 bytes, 511 characters
        {Gbk(at511 + QLatin1Char('a')), RecordLine::Malformed, QString()},   // 512 characters
        {QByteArray(1023, 'a'), RecordLine::Malformed, QString()},           // 1023 characters
        {Gbk(QString(512, QChar(u'汉'))), RecordLine::Malformed, QString()}, // 1024 bytes
    };
    for (const Case& c : cases) {
        QByteArray data = c.bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QString line;
        const RecordLine got = ReadRecordLine(&buffer, &line);
        EXPECT_EQ(got, c.result) << c.bytes.left(20).toStdString();
        if (got == RecordLine::Ok) {
            EXPECT_EQ(line, c.line);
        }
    }
    // A CR, an LF or a NUL of its own anywhere in a longer line, near the ends of the sixteen
    // bytes looked at together or after the last sixteen.
    for (const char stop : {'\r', '\n', '\0'}) {
        for (int at = 0; at < 40; ++at) {
            QByteArray data = QByteArray(40, 'a') + "|\r\n";
            data[at] = stop;
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            QString line;
            EXPECT_EQ(ReadRecordLine(&buffer, &line), RecordLine::Malformed)
                << int(stop) << ' ' << at;
        }
    }
    EXPECT_EQ(SplitRecordFields(QStringLiteral("张弢|1.00|rest")),
              QStringList({QStringLiteral("张弢"), QStringLiteral("1.00")}));
    EXPECT_EQ(SplitRecordFields(QStringLiteral("none")), QStringList());
}

namespace {

// What a record line reader gives for one line.
struct ReadLine {
    RecordLine got;
    QString text;
    bool operator==(const ReadLine&) const = default;
};

// The lines up to the first empty one or a read error, then whether the file is at its end and
// how many lines after the empty one hold something: through ReadRecordLine and ReadCrLfLine,
// one line at a time.
std::pair<std::vector<ReadLine>, int> ReadLineByLine(QIODevice* file) {
    std::vector<ReadLine> lines;
    for (;;) {
        QString line;
        const RecordLine got = ReadRecordLine(file, &line);
        lines.push_back({got, got == RecordLine::Ok ? line : QString()});
        if (got == RecordLine::End || got == RecordLine::ReadError)
            break;
    }
    int rest = -1; // at the end
    if (!file->atEnd()) {
        rest = 0;
        while (!file->atEnd()) {
            QByteArray bytes;
            if (ReadCrLfLine(file, &bytes, kRecordLineMaxBytes) < 0)
                break;
            if (!bytes.isEmpty())
                ++rest;
        }
    }
    return {lines, rest};
}

// The same through a RecordLineReader taking the file in blocks of blockBytes.
std::pair<std::vector<ReadLine>, int> ReadInBlocks(QIODevice* file, qsizetype blockBytes) {
    RecordLineReader reader(file, blockBytes);
    std::vector<ReadLine> lines;
    for (;;) {
        QString line;
        const RecordLine got = reader.Next(&line);
        lines.push_back({got, got == RecordLine::Ok ? line : QString()});
        if (got == RecordLine::End || got == RecordLine::ReadError)
            break;
    }
    return {lines, reader.AtEnd() ? -1 : reader.CountNonEmptyLines()};
}

} // namespace

TEST(TextRecords, ReadingInBlocksGivesWhatReadingLineByLineGives) {
    const QByteArray chinese = Gbk(QStringLiteral("6222020200112233|张弢|1500.00|\r\n"));
    const QByteArray at511 = Gbk(QString(255, QChar(u'汉')) + QString(256, QLatin1Char('a')));
    const QByteArray inputs[] = {
        chinese + chinese + Gbk(QStringLiteral("李四|2.00|")), // the last line without CR LF
        // A line that is not GBK among good ones: only it is malformed.
        chinese + "a|\xFF\xFF|\r\n" + chinese + "b\x81\r\n" + chinese,
        "a|\rb|\r\nc|\nd|\r\ne|\r\r\nf|\r\n",            // CR and LF of their own
        chinese + QByteArray("g|\0h|\r\n", 8) + chinese, // a NUL of its own
        QByteArray(1023, 'a') + "\r\n" + QByteArray(1024, 'b') + "\r\nc|\r\n" +
            QByteArray(5000, 'd') + "\r\ne|\r\n" +
            QByteArray(3000, 'f'),                  // too long, and at the end
        at511 + "\r\n" + at511 + "a\r\n" + chinese, // 511 and 512 characters
        chinese + "\r\n" + chinese + "\r\n\r\n" + QByteArray(2000, 'x') +
            "\r\n", // after an empty line
        chinese + "\r\n", "\r\n", QByteArray(),
        chinese.repeated(3000) + "a|\xFF\xFF|\r\n" + chinese.repeated(3000), // many blocks
    };
    for (const QByteArray& input : inputs) {
        QByteArray one = input;
        QBuffer byLine(&one);
        byLine.open(QIODevice::ReadOnly);
        const auto expected = ReadLineByLine(&byLine);
        // Blocks that end inside a CR LF, a GBK character or a line, and blocks of many lines.
        for (const qsizetype block : {16, 17, 31, 64, 1025, 64 * 1024}) {
            QByteArray data = input;
            QBuffer inBlocks(&data);
            inBlocks.open(QIODevice::ReadOnly);
            EXPECT_EQ(ReadInBlocks(&inBlocks, block), expected)
                << input.left(24).toStdString() << " in blocks of " << block;
        }
    }

    QFile unreadable(QStringLiteral("/proc/self/mem")); // opens, but reading at 0 fails
    ASSERT_TRUE(unreadable.open(QIODevice::ReadOnly));
    RecordLineReader reader(&unreadable);
    QString line;
    EXPECT_EQ(reader.Next(&line), RecordLine::ReadError);
    RecordLineReader none(nullptr);
    EXPECT_EQ(none.Next(&line), RecordLine::ReadError);
}

TEST(TextRecords, SplitLineIntoRowPassesFieldsToThePage) {
    RecordPage page;
    EXPECT_TRUE(SplitLineIntoRow(QStringLiteral("1|张弢|2.00|extra|"), &page, 3, false));
    EXPECT_EQ(page.input[0], QStringLiteral("1"));
    EXPECT_EQ(page.input[1], QStringLiteral("张弢"));
    EXPECT_EQ(page.input[2], QStringLiteral("2.00"));

    EXPECT_TRUE(SplitLineIntoRow(QStringLiteral("9|a|b|c|"), &page, 4, true));
    EXPECT_EQ(page.numberFields, QStringList{QStringLiteral("9")});
    EXPECT_EQ(page.input[0], QStringLiteral("a"));
    EXPECT_EQ(page.input[2], QStringLiteral("c"));

    // Too few separators: false, the fields before the gap passed.
    EXPECT_FALSE(SplitLineIntoRow(QStringLiteral("x|y|z"), &page, 3, false));
    EXPECT_EQ(page.input[0], QStringLiteral("x"));
    EXPECT_EQ(page.input[1], QStringLiteral("y"));
    EXPECT_EQ(page.input[2], QStringLiteral("c"));
    EXPECT_FALSE(SplitLineIntoRow(QStringLiteral("a|"), nullptr, 1, false));
}

namespace {

// Takes down what an import passes: each field as SetField is given it.
class FieldLog : public CBaseDialog {
public:
    FieldLog() : CBaseDialog(PageTemplate()) {}
    int CanLeavePage() override { return 0; }
    void SetField(int index, const QString& value) override { fields.push_back({index, value}); }
    struct Field {
        int index;
        QString value;
    };
    std::vector<Field> fields;
};

} // namespace

TEST(TextRecords, LineAfterLineEachFieldArrivesWhole) {
    FieldLog page;
    const QString lines[] = {QStringLiteral("张三|工资||"), QStringLiteral("李四|工资||"),
                             QStringLiteral("王五|奖金||")};
    for (const QString& line : lines)
        ASSERT_TRUE(SplitLineIntoRow(line, &page, 3, false));
    ASSERT_EQ(page.fields.size(), 9u);
    EXPECT_EQ(page.fields[0].value, QStringLiteral("张三"));
    EXPECT_EQ(page.fields[3].value, QStringLiteral("李四"));
    EXPECT_EQ(page.fields[4].value, QStringLiteral("工资"));
    EXPECT_EQ(page.fields[7].value, QStringLiteral("奖金"));
    for (size_t f : {2u, 5u, 8u}) { // an empty field is an empty text, as a copy of it was
        EXPECT_TRUE(page.fields[f].value.isEmpty());
        EXPECT_FALSE(page.fields[f].value.isNull());
    }
}

TEST(TextRecords, AppendRecordLineKeepsTheRulesOfEncodeRecords) {
    const QByteArray before("0|\r\n");
    struct Case {
        QStringList fields;
        std::optional<QByteArray> line; // nothing: refused
    };
    const QString long511 = QString(510, QLatin1Char('a'));
    const Case cases[] = {
        {{QStringLiteral("62"), QStringLiteral("张")}, Gbk(QStringLiteral("62|张|\r\n"))},
        {{QStringLiteral("a|b")}, std::nullopt},
        {{QStringLiteral("a\nb")}, std::nullopt},
        {{QStringLiteral("a\rb")}, std::nullopt},
        {{QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")}, std::nullopt},
        {{QStringLiteral("a😀")}, std::nullopt},
        // A field that begins in ASCII and goes on in other characters is checked whole.
        {{QStringLiteral("ab张|c")}, std::nullopt},
        {{QStringLiteral("12张\n")}, std::nullopt},
        {{QStringLiteral("ab张") + QChar(u'\0')}, std::nullopt},
        {{QStringLiteral("ab张弢cd"), QStringLiteral("x")}, Gbk(QStringLiteral("ab张弢cd|x|\r\n"))},
        {{QStringLiteral("张ab"), QStringLiteral("7")}, Gbk(QStringLiteral("张ab|7|\r\n"))},
        // The one-byte euro sign, and what the converter settles with the whole text.
        {{QStringLiteral("1€张")}, Gbk(QStringLiteral("1€张|\r\n"))},
        {{QStringLiteral("张") + QChar(0xFEFF)}, std::nullopt},
        {{QStringLiteral("a张") + QChar(0xDC00)}, std::nullopt},
        {{QStringLiteral("a张") + QChar(0x0E01)}, std::nullopt}, // Thai, not in GBK
        {{long511}, Gbk(long511 + QStringLiteral("|\r\n"))},     // 511 characters
        {{long511 + QLatin1Char('a')}, std::nullopt},            // 512
        {{QString(511, QChar(u'张'))}, std::nullopt},            // 512 characters
        {{QString(510, QChar(u'张'))}, Gbk(QString(510, QChar(u'张')) + QStringLiteral("|\r\n"))},
    };
    for (const Case& c : cases) {
        QByteArray lines = before;
        EXPECT_EQ(AppendRecordLine(&lines, c.fields), c.line.has_value())
            << c.fields.join('|').left(20).toStdString();
        EXPECT_EQ(lines, before + c.line.value_or(QByteArray()))
            << c.fields.join('|').left(20).toStdString();
        RecordFault fault; // as EncodeRecords decides
        EXPECT_EQ(EncodeRecords({c.fields}, &fault), c.line);
    }
}

// ---------------------------------------------------------------- export

TEST(TextExport, WritesEveryColumnButTheRowNumber) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    page.AddRow(QStringLiteral("6222020200112233"), QStringLiteral("张弢"),
                QStringLiteral("1500.00"));
    page.AddRow(QStringLiteral("6222020200445566"), QString(), QStringLiteral("20.5"));
    ASSERT_TRUE(page.ExportText(&page.list, dir.File("out.txt"), false));
    EXPECT_EQ(dir.Read("out.txt"), Gbk(QStringLiteral("6222020200112233|张弢|1500.00|\r\n"
                                                      "6222020200445566||20.5|\r\n")));
    EXPECT_TRUE(prompter.Shown().empty()); // no dialog, no message

    RecordPage empty;
    dir.Write("empty.txt", "old");
    ASSERT_TRUE(empty.ExportText(&empty.list, dir.File("empty.txt"), false));
    EXPECT_EQ(dir.Read("empty.txt"), QByteArray());
}

TEST(TextExport, SaveDialogProposesTitleAndDateAndAddsTxt) {
    struct Case {
        QString chosen;
        QString written;
    };
    const Case cases[] = {
        {QStringLiteral("batch"), QStringLiteral("batch.txt")},
        {QStringLiteral("batch.txt"), QStringLiteral("batch.txt")},
        {QStringLiteral("batch.txt.bak"), QStringLiteral("batch.txt.bak")},
        {QStringLiteral("batch.TXT"),
         QStringLiteral("batch.TXT.txt")}, // the test is case-sensitive
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        ScriptedPrompter prompter;
        RecordPage page;
        page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
        prompter.ExpectSaveFile(dir.File(c.chosen));
        ASSERT_TRUE(page.ExportText(&page.list, QStringLiteral("行内转账"), true));
        EXPECT_EQ(dir.Read(c.written), QByteArray("1|a|1.00|\r\n")) << c.chosen.toStdString();
        ASSERT_EQ(prompter.Shown().size(), 1u);
        const FileDialogRequest& req = prompter.Shown()[0].file;
        EXPECT_EQ(req.proposedName,
                  QStringLiteral("行内转账") + DateSuffix(QDateTime::currentDateTime()));
        EXPECT_EQ(req.filter, QStringLiteral("Text Files (*.txt)"));
    }

    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    prompter.ExpectSaveFile(std::nullopt);
    EXPECT_FALSE(page.ExportText(&page.list, QStringLiteral("行内转账"), true));
}

TEST(TextExport, OverwriteIsAskedForTheNameActuallyWritten) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
    dir.Write("batch.txt", "keep me");
    // "batch" does not exist, so the dialog asked nothing; "batch.txt" does.
    prompter.ExpectSaveFile(dir.File("batch"))
        .ExpectMessage(QStringLiteral("batch.txt 已存在。\n要替换它吗？"), Answer::No)
        .ExpectSaveFile(std::nullopt);
    EXPECT_FALSE(page.ExportText(&page.list, QStringLiteral("行内转账"), true));
    EXPECT_EQ(dir.Read("batch.txt"), QByteArray("keep me"));

    prompter.ExpectSaveFile(dir.File("batch"))
        .ExpectMessage(QStringLiteral("batch.txt 已存在。\n要替换它吗？"), Answer::Yes);
    EXPECT_TRUE(page.ExportText(&page.list, QStringLiteral("行内转账"), true));
    EXPECT_EQ(dir.Read("batch.txt"), QByteArray("1|a|1.00|\r\n"));
}

TEST(TextExport, FieldsThatWouldBreakTheFileAreRefused) {
    struct Case {
        QString name;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("张|三"),
         QStringLiteral("第2行“户名”中含有分隔符“|”，无法写入文本文件，请修改后再试。")},
        {QStringLiteral("张\n三"),
         QStringLiteral("第2行“户名”中含有换行符，无法写入文本文件，请修改后再试。")},
        {QStringLiteral("张\r三"),
         QStringLiteral("第2行“户名”中含有换行符，无法写入文本文件，请修改后再试。")},
        {QStringLiteral("张") + QChar(u'\0') + QStringLiteral("三"),
         QStringLiteral("第2行“户名”中含有空字符，无法写入文本文件，请修改后再试。")},
        {QStringLiteral("张三😀"),
         QStringLiteral("第2行“户名”中的字符“😀”无法保存到文本文件，请修改后再试。")},
        {QStringLiteral("\u20A9"), // won sign: not in GBK, never written as "?"
         QStringLiteral("第2行“户名”中的字符“\u20A9”无法保存到文本文件，请修改后再试。")},
        {QString(600, QLatin1Char('a')),
         QStringLiteral("第2行内容过长（每行最多1023个字节、511个字符），无法写入文本文件，"
                        "请修改后再试。")},
        {QString(503, QChar(u'汉')), QString()}, // the line takes 511 characters, 1014 bytes
        {QString(504, QChar(u'汉')),
         QStringLiteral("第2行内容过长（每行最多1023个字节、511个字符），无法写入文本文件，"
                        "请修改后再试。")},
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        ScriptedPrompter prompter;
        RecordPage page;
        page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
        page.AddRow(QStringLiteral("2"), c.name, QStringLiteral("2.00"));
        dir.Write("out.txt", "old");
        if (c.message.isEmpty()) {
            EXPECT_TRUE(page.ExportText(&page.list, dir.File("out.txt"), false));
            continue;
        }
        prompter.ExpectMessage(c.message);
        EXPECT_FALSE(page.ExportText(&page.list, dir.File("out.txt"), false))
            << c.name.left(10).toStdString();
        EXPECT_EQ(dir.Read("out.txt"), QByteArray("old")); // nothing half-written
    }
}

TEST(TextExport, AFileThatCannotBeWrittenFails) {
    TempProgramDir dir;
    ScriptedPrompter prompter; // no message: the caller reports the failure
    RecordPage page;
    page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
    EXPECT_FALSE(page.ExportText(&page.list, dir.File("missing/out.txt"), false));
    EXPECT_FALSE(page.ExportText(nullptr, dir.File("out.txt"), false));
}

// ---------------------------------------------------------------- import

TEST(TextImport, GbkFileRoundTripsByteForByte) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    dir.CopyFixture(QStringLiteral("shell/batch.txt"));
    prompter.ExpectOpenFile(dir.File("batch.txt")).ExpectMessage(kImportSummary.arg(3).arg(3));
    QString count, total;
    EXPECT_EQ(page.ImportText(&page.list, QString(), 3, &count, &total, false), 3);
    ASSERT_FALSE(prompter.Shown().empty());
    EXPECT_EQ(prompter.Shown()[0].file.filter, QStringLiteral("Text Files (*.txt)"));
    EXPECT_EQ(page.Row(0), QStringList({QStringLiteral("1"), QStringLiteral("6222020200112233"),
                                        QStringLiteral("张弢"), QStringLiteral("1500.00")}));
    EXPECT_EQ(page.Row(1)[2], QStringLiteral("王億明"));
    EXPECT_EQ(page.Row(2)[0], QStringLiteral("3"));
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_EQ(total, QStringLiteral("1520.51"));
    EXPECT_EQ(page.checkedLines, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(page.HasUnsavedRows());

    ASSERT_TRUE(page.ExportText(&page.list, dir.File("again.txt"), false));
    EXPECT_EQ(dir.Read("again.txt"), Fixture("batch.txt"));
}

TEST(TextImport, RowsContinueTheListAndEveryLineIsChecked) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
    page.AddRow(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("2.00"));
    // The second line has a field too many; the list was not empty at the start.
    dir.Write("in.txt", Gbk(QStringLiteral("3|c|3.00|\r\n4|d|4.00|x|\r\n5|e|5.00|\r\n")));
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"))
        .ExpectMessage(kImportSummary.arg(2).arg(1));
    QString count, total;
    EXPECT_EQ(page.ImportText(&page.list, dir.File("in.txt"), 3, &count, &total, false), 1);
    ASSERT_EQ(page.list.GetItemCount(), 3);
    EXPECT_EQ(page.Row(2), QStringList({QStringLiteral("3"), QStringLiteral("3"),
                                        QStringLiteral("c"), QStringLiteral("3.00")}));
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_EQ(total, QStringLiteral("6.00"));
}

TEST(TextImport, TheWaitCursorShowsWhileTheFileIsReadAndGoesAfter) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    dir.Write("in.txt", Gbk(QStringLiteral("1|a|1.00|\r\n2|b|x|y|\r\n")));
    prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"))
        .ExpectMessage(kImportSummary.arg(2).arg(1));
    QString count, total;
    EXPECT_EQ(page.ImportText(&page.list, dir.File("in.txt"), 3, &count, &total, false), 1);
    ASSERT_EQ(prompter.Shown().size(), 2u);
    EXPECT_EQ(prompter.Shown()[0].cursor, Qt::WaitCursor);
    EXPECT_EQ(prompter.Shown()[1].cursor, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TextImport, LinesWithRowNumbersAreSkippedWhenTheyDoNotFit) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
    QByteArray bytes = Fixture("payroll.txt");
    bytes += Gbk(QStringLiteral("9|HT003|孙七|\r\n"));                       // a field short
    bytes += QByteArray("10|HT004|") + QByteArray(1100, 'n') + "|1.00|\r\n"; // too long
    bytes += Gbk(QStringLiteral("11|HT005|周八|0|\r\n"));                    // refused by the page
    bytes += Gbk(QStringLiteral("12|HT006|吴九|8.00|"));
    dir.Write("payroll.txt", bytes);
    prompter.ExpectMessage(QStringLiteral("导入文件中第3行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("导入文件中第4行格式错误，导入失败！"))
        .ExpectMessage(QStringLiteral("您所导入的文件中第5条，金额格式错误"))
        .ExpectMessage(kImportSummary.arg(6).arg(3));
    QString count, total;
    EXPECT_EQ(page.ImportPayrollText(&page.list, dir.File("payroll.txt"), 3, &count, &total, true),
              3);
    // The row-number fields of the file reached the page as -1 and were not used.
    EXPECT_EQ(page.numberFields.first(), QStringLiteral("7"));
    ASSERT_EQ(page.list.GetItemCount(), 4);
    EXPECT_EQ(page.Row(1), QStringList({QStringLiteral("2"), QStringLiteral("HT001"),
                                        QStringLiteral("赵弢"), QStringLiteral("3000.00")}));
    EXPECT_EQ(page.Row(3)[0], QStringLiteral("4"));
    EXPECT_EQ(page.Row(3)[2], QStringLiteral("吴九"));
    EXPECT_EQ(total, QStringLiteral("5509.50"));
}

TEST(TextImport, ALineThatIsNotGbkDeepInALargeFileGetsItsOwnMessage) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    QByteArray bytes;
    for (int i = 1; i <= 4000; ++i) {
        bytes += i == 2500 ? QByteArray("2500|HT2500|\xFF\xFE|1.00|\r\n")
                           : Gbk(QStringLiteral("%1|HT%1|张弢|1.00|\r\n").arg(i));
    }
    dir.Write("big.txt", bytes);
    prompter.ExpectMessage(QStringLiteral("导入文件中第2500行格式错误，导入失败！"))
        .ExpectMessage(kImportSummary.arg(4000).arg(3999));
    QString count, total;
    EXPECT_EQ(page.ImportPayrollText(&page.list, dir.File("big.txt"), 3, &count, &total, true),
              3999);
    ASSERT_EQ(page.list.GetItemCount(), 3999);
    EXPECT_EQ(page.Row(2498)[1], QStringLiteral("HT2499"));
    EXPECT_EQ(page.Row(2499)[1], QStringLiteral("HT2501"));
    EXPECT_EQ(page.Row(3998)[2], QStringLiteral("张弢"));
}

TEST(TextImport, LinesThatCannotBeReadWholeEndTheImport) {
    struct Case {
        QByteArray badLine;
    };
    const Case cases[] = {
        {QByteArray("2|") + QByteArray(1100, 'n') + "|2.00|"}, // never cut to fit
        {QByteArray("2|\xFF\xFE|2.00|")},                      // not GBK
        {QByteArray("2|b\nc|2.00|")},                          // an LF of its own
        {QByteArray("2|b|2.00")},                              // its last field lacks "|"
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        ScriptedPrompter prompter;
        RecordPage page;
        dir.Write("in.txt", "1|a|1.00|\r\n" + c.badLine + "\r\n3|c|3.00|\r\n");
        prompter.ExpectMessage(QStringLiteral("导入文件格式错误，导入失败！"))
            .ExpectMessage(kImportSummary.arg(2).arg(1));
        QString count, total;
        EXPECT_EQ(page.ImportText(&page.list, dir.File("in.txt"), 3, &count, &total, false), 1);
        EXPECT_EQ(page.list.GetItemCount(), 1);
    }
}

TEST(TextImport, AnEmptyLineEndsTheRecords) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    dir.Write("in.txt", "1|a|1.00|\r\n2|b|2.00|\r\n\r\n3|c|3.00|\r\n");
    // A register load: amount column 0, no check, no summary, the count of stored rows.
    QString count, total;
    EXPECT_EQ(page.ImportText(&page.list, dir.File("in.txt"), 0, &count, &total, false), 2);
    EXPECT_EQ(page.list.GetItemCount(), 2);
    EXPECT_EQ(count, QStringLiteral("2"));
    EXPECT_TRUE(page.checkedLines.empty());
    EXPECT_TRUE(prompter.Shown().empty());
}

TEST(TextImport, RowLimits) {
    struct Case {
        bool payroll;
        int rowsBefore;
        QString message;
    };
    const Case cases[] = {
        {false, 4999, QStringLiteral("已超过代发工具上限五千条!导入终止")},
        {true, 49999, QStringLiteral("笔数超限，最多支持50000笔录入，录入终止。")},
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        ScriptedPrompter prompter;
        RecordPage page;
        page.Fill(c.rowsBefore);
        dir.Write("in.txt", "1|a|1.00|\r\n2|b|2.00|\r\n3|c|3.00|\r\n");
        prompter.ExpectMessage(c.message).ExpectMessage(kImportSummary.arg(2).arg(1));
        QString count, total;
        const int stored =
            c.payroll
                ? page.ImportPayrollText(&page.list, dir.File("in.txt"), 3, &count, &total, false)
                : page.ImportText(&page.list, dir.File("in.txt"), 3, &count, &total, false);
        EXPECT_EQ(stored, 1);
        EXPECT_EQ(page.list.GetItemCount(), c.rowsBefore + 1);
        EXPECT_EQ(page.Row(c.rowsBefore)[0], QString::number(c.rowsBefore + 1));
        EXPECT_EQ(count, QString::number(c.rowsBefore + 1));
    }
}

TEST(TextImport, CancelledMissingAndUnreadableFiles) {
    TempProgramDir dir;
    ScriptedPrompter prompter;
    RecordPage page;
    QString count, total;
    prompter.ExpectOpenFile(std::nullopt);
    EXPECT_EQ(page.ImportText(&page.list, QString(), 3, &count, &total, false), -1);
    EXPECT_EQ(page.ImportText(&page.list, dir.File("none.txt"), 3, &count, &total, false), -2);
    EXPECT_EQ(prompter.Shown().size(), 1u); // the dialog only: no message

    prompter.ExpectMessage(QStringLiteral("读取导入文件出错，导入终止。"))
        .ExpectMessage(kImportSummary.arg(0).arg(0));
    EXPECT_EQ(
        page.ImportText(&page.list, QStringLiteral("/proc/self/mem"), 3, &count, &total, false), 0);
}

TEST(TextImport, WhatIsNotARegularFileIsRefusedAsAFileThatCannotBeOpened) {
    TempProgramDir dir;
    // A pipe or a device such as /dev/zero could be read for ever. Those here end at once where
    // they are read (the pipe is given its end, /dev/null has none), so that an import that
    // reads them fails this test rather than hanging it.
    const test::UnwrittenPipe pipe(dir.File("pipe.txt"));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("folder.txt")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), dir.File("device.txt")));
    const QString paths[] = {QStringLiteral("/dev/null"), pipe.Path(), dir.File("folder.txt"),
                             dir.File("device.txt")};
    for (const bool payroll : {false, true}) {
        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            ScriptedPrompter prompter;
            RecordPage page;
            prompter.ExpectOpenFile(path).ExpectMessage(
                QStringLiteral("无法打开文件“%1”，导入失败。").arg(QDir::toNativeSeparators(path)));
            QString count, total;
            EXPECT_EQ(payroll
                          ? page.ImportPayrollText(&page.list, QString(), 3, &count, &total, true)
                          : page.ImportText(&page.list, QString(), 3, &count, &total, false),
                      -2);
            EXPECT_EQ(page.list.GetItemCount(), 0);
            // A page's own file of that kind is refused without a word.
            EXPECT_EQ(page.ImportText(&page.list, path, 0, &count, &total, false), -2);
        }
    }
    // A link to a regular file is read as the file.
    dir.Write("batch.txt", "1|a|1.00|\r\n");
    ASSERT_TRUE(QFile::link(dir.File("batch.txt"), dir.File("linked.txt")));
    ScriptedPrompter prompter;
    RecordPage page;
    QString count, total;
    EXPECT_EQ(page.ImportText(&page.list, dir.File("linked.txt"), 0, &count, &total, false), 1);
}

// Twenty refused lines ask once whether the import goes on.
TEST(TextImport, AfterTwentyRefusedLinesTheClerkIsAskedOnceWhetherToGoOn) {
    const QString question = QStringLiteral("导入文件中已有20行未能导入，是否继续导入其余各行？\r\n"
                                            "继续导入时，其后未能导入的行不再逐行提示。");
    struct Case {
        const char* what;
        bool payroll;      // with row numbers, so that a line of the wrong shape is skipped
        int refusedBefore; // refused lines before a good one
        int refusedAfter;  // and after it
        Answer answer;     // to the question, when it comes
    };
    const Case cases[] = {
        {"nineteen refused lines ask nothing", true, 19, 0, Answer::Ok},
        {"the payroll import stops at the twentieth", true, 20, 25, Answer::No},
        {"the payroll import goes on, told of no more", true, 20, 25, Answer::Yes},
        {"the batch import stops at the twentieth", false, 20, 25, Answer::No},
        {"the batch import goes on", false, 20, 25, Answer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramDir dir;
        ScriptedPrompter prompter;
        RecordPage page;
        page.AddRow(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("1.00"));
        // Two good lines, refused ones (an amount of 0, with row numbers every third one of
        // the wrong shape), a good line and more refused ones.
        QByteArray bytes;
        int lineNo = 0;
        std::vector<QString> messages;
        auto good = [&] {
            ++lineNo;
            bytes += (c.payroll ? QByteArray::number(lineNo) + "|" : QByteArray()) + "g" +
                     QByteArray::number(lineNo) + "|x|2.00|\r\n";
        };
        auto refused = [&] {
            ++lineNo;
            if (c.payroll && lineNo % 3 == 0) {
                bytes += QByteArray::number(lineNo) + "|b|x|\r\n";
                messages.push_back(
                    QStringLiteral("导入文件中第%1行格式错误，导入失败！").arg(lineNo));
                return;
            }
            bytes += (c.payroll ? QByteArray::number(lineNo) + "|" : QByteArray()) + "b|x|0|\r\n";
            messages.push_back(QStringLiteral("您所导入的文件中第%1条，金额格式错误").arg(lineNo));
        };
        good();
        good();
        for (int i = 0; i < c.refusedBefore; ++i)
            refused();
        const int linesAtQuestion = lineNo;
        good();
        for (int i = 0; i < c.refusedAfter; ++i)
            refused();
        dir.Write("in.txt", bytes);

        const bool asked = c.refusedBefore >= 20;
        const bool stops = asked && c.answer == Answer::No;
        const size_t shownBefore = asked ? 20 : size_t(c.refusedBefore);
        for (size_t i = 0; i < shownBefore; ++i)
            prompter.ExpectMessage(messages[i]);
        if (asked)
            prompter.ExpectMessage(question, c.answer);
        if (stops) {
            prompter.ExpectMessage(
                kImportSummary.arg(linesAtQuestion).arg(2) +
                QStringLiteral("\r\n已有20行未能导入，导入终止，文件其后各行未读取"));
        } else if (asked) {
            // Going on, the further refusals are counted, not told one by one.
            prompter.ExpectMessage(kImportSummary.arg(lineNo).arg(3) +
                                   QStringLiteral("\r\n共有%1行未能导入，其中%2行未逐行提示")
                                       .arg(messages.size())
                                       .arg(messages.size() - 20));
        } else {
            prompter.ExpectMessage(kImportSummary.arg(lineNo).arg(3));
        }
        QString count, total;
        const int stored =
            c.payroll
                ? page.ImportPayrollText(&page.list, dir.File("in.txt"), 3, &count, &total, true)
                : page.ImportText(&page.list, dir.File("in.txt"), 3, &count, &total, false);
        // The lines taken before the import ended stay, numbered on and totalled.
        EXPECT_EQ(stored, stops ? 2 : 3);
        ASSERT_EQ(page.list.GetItemCount(), stops ? 3 : 4);
        EXPECT_EQ(page.Row(2), QStringList({QStringLiteral("3"), QStringLiteral("g2"),
                                            QStringLiteral("x"), QStringLiteral("2.00")}));
        EXPECT_EQ(total, stops ? QStringLiteral("5.00") : QStringLiteral("7.00"));
        EXPECT_TRUE(prompter.AllAnswered());
    }
}

// ---------------------------------------------------------------- register files

TEST(RegisterFile, AppendsANewAccountOnly) {
    struct Case {
        QByteArray before;
        QString record;
        int result;
        QByteArray after;
        QString message;
        int keyField = 1;
    };
    const QString exists = QStringLiteral("该账号信息已经存在");
    const Case cases[] = {
        {"111|a|\r\n", QStringLiteral("222|b|"), 1, "111|a|\r\n222|b|\r\n", {}},
        {"111|a|\r\n222|b|\r\n", QStringLiteral("222|c|"), 0, "111|a|\r\n222|b|\r\n", exists},
        // Only the first field counts; a record without "|" is its own key.
        {"111|222|\r\n", QStringLiteral("222|x|"), 1, "111|222|\r\n222|x|\r\n", {}},
        {"111|a|\r\n", QStringLiteral("111"), 0, "111|a|\r\n", exists},
        // A register whose account is its second field: the first (a group) does not count.
        {"g1|111|a|\r\n", QStringLiteral("|111|b|"), 0, "g1|111|a|\r\n", exists, 2},
        {"111|222|\r\n", QStringLiteral("g|111|b|"), 1, "111|222|\r\ng|111|b|\r\n", {}, 2},
        {"111\r\n", QStringLiteral("|111|"), 1, "111\r\n|111|\r\n", {}, 2},
        // A last line without CR LF is ended first.
        {"111|a|", QStringLiteral("222|b|"), 1, "111|a|\r\n222|b|\r\n", {}},
        // Empty lines at the end would hide the new record from the readers.
        {"111|a|\r\n\r\n\r\n", QStringLiteral("222|b|"), 1, "111|a|\r\n222|b|\r\n", {}},
        {"\r\n", QStringLiteral("222|b|"), 1, "222|b|\r\n", {}},
        {"", QStringLiteral("222|b|"), 1, "222|b|\r\n", {}},
        // Compared as texts: the second byte of 弢 (8F 7C) is not a separator.
        {Gbk(QStringLiteral("张弢|a|\r\n")), QStringLiteral("张弢|b|"), 0,
         Gbk(QStringLiteral("张弢|a|\r\n")), exists},
        {Gbk(QStringLiteral("张弢|a|\r\n")),
         QStringLiteral("张|b|"),
         1,
         Gbk(QStringLiteral("张弢|a|\r\n张|b|\r\n")),
         {}},
        // Records that cannot stay one readable line.
        {"111|a|\r\n", QStringLiteral("222|b\r\n333|c|"), 0, "111|a|\r\n",
         QStringLiteral("名册记录中含有换行符，无法写入名册文件。")},
        {"111|a|\r\n", QStringLiteral("222|b") + QChar(u'\0') + QStringLiteral("c|"), 0,
         "111|a|\r\n", QStringLiteral("名册记录中含有空字符，无法写入名册文件。")},
        {"111|a|\r\n", QStringLiteral("222|😀|"), 0, "111|a|\r\n",
         QStringLiteral("名册记录中的字符“😀”无法保存到名册文件。")},
        {"111|a|\r\n", QStringLiteral("222|") + QString(600, QLatin1Char('r')) + QLatin1Char('|'),
         0, "111|a|\r\n", QStringLiteral("名册记录过长，无法写入名册文件。")},
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        dir.Write("Account.txt", c.before);
        const Outcome got =
            AppendRegisterRecordIfNew(dir.File("Account.txt"), c.record, c.keyField);
        EXPECT_EQ(got.Ok(), c.result == 1) << c.record.left(12).toStdString();
        EXPECT_EQ(got.message, c.message) << c.record.left(12).toStdString();
        EXPECT_EQ(dir.Read("Account.txt"), c.after) << c.record.left(12).toStdString();
    }
}

TEST(RegisterFile, AnAppendThatCannotBeSavedSaysWhatWasNotSaved) {
    TempProgramDir dir;
    // A register path that is a folder cannot be read; a file on a file system that takes no
    // new file cannot be written.
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("Account.txt")));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir.File("Account.txt"),
         QStringLiteral("账号“222”未能添加到名册：名册文件“Account.txt”无法读取。")},
        {QStringLiteral("/proc/version"),
         QStringLiteral("账号“222”未能添加到名册：名册文件“version”无法写入。")},
    };
    for (const auto& c : cases) {
        const Outcome got = AppendRegisterRecordIfNew(c.path, QStringLiteral("222|b|"));
        EXPECT_FALSE(got.Ok());
        EXPECT_EQ(got.message, c.message);
        EXPECT_EQ(got.subject, c.path);
        const Outcome lines = AppendRecordLines(c.path, "222|b|\r\n");
        EXPECT_FALSE(lines.Ok());
        EXPECT_EQ(lines.subject, c.path);
        EXPECT_TRUE(c.message.endsWith(lines.message)) << lines.message.toStdString();
    }
}

// The lines of an append handed over as an import makes them, a line at a time, some making a
// piece of their own and some not: the register ends as one append of them all leaves it.
TEST(RegisterFile, AnAppendInPiecesEndsAsOneAppendOfTheSameLines) {
    QByteArray lines;
    for (int i = 1; i <= 40; ++i)
        lines += Gbk(QStringLiteral("62%1|名%1|\r\n").arg(i, 4, 10, QLatin1Char('0')));
    const std::optional<QByteArray> none;
    const std::optional<QByteArray> befores[] = {
        none, "", "\r\n", "111|a|", "111|a|\r\n\r\n\r\n", Gbk(QStringLiteral("111|甲|\r\n"))};
    for (const std::optional<QByteArray>& before : befores) {
        for (const qsizetype piece : {1, 16, 100, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << (before ? before->toStdString() : "no register")
                                            << ", pieces of " << piece);
            TempProgramDir once, inPieces;
            if (before) {
                once.Write("Account.txt", *before);
                inPieces.Write("Account.txt", *before);
            }
            ASSERT_TRUE(AppendRecordLines(once.File("Account.txt"), lines).Ok());
            RecordLinesAppend append(inPieces.File("Account.txt"), piece);
            QByteArray held;
            for (const QByteArray& line : lines.split('\n')) {
                if (line.isEmpty())
                    continue;
                held += line + '\n';
                append.Offer(&held);
                EXPECT_TRUE(held.size() < piece) << held.size();
            }
            // Until the commit the register is as it was.
            if (before) {
                EXPECT_EQ(inPieces.Read("Account.txt"), *before);
            } else {
                EXPECT_FALSE(QFile::exists(inPieces.File("Account.txt")));
            }
            const Outcome got = append.Commit(held);
            EXPECT_TRUE(got.Ok()) << got.message.toStdString();
            EXPECT_EQ(inPieces.Read("Account.txt"), once.Read("Account.txt"));
            EXPECT_EQ(QDir(inPieces.Path()).entryList(QDir::Files), QStringList{"Account.txt"});
        }
    }
}

// A register that cannot be read or written, found at the first piece or at the commit, and a
// disk that fills between two pieces: the same words as a single append, and the register as
// it was.
TEST(RegisterFile, AnAppendInPiecesThatCannotBeSavedSaysSoAtTheCommitAndKeepsTheRegister) {
    TempProgramDir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkdir(QStringLiteral("Folder.txt")));
    const QByteArray old = "111|a|\r\n";
    dir.Write("Account.txt", old);
    const QByteArray line = "62220001|name|\r\n";
    const QString full = QStringLiteral("名册文件“Account.txt”无法写入。");
    const struct {
        QString path;
        rlim_t fileRoom; // bytes a file may hold on the disk
        std::vector<int> pieces;
        QString message;
    } cases[] = {
        {dir.File("Folder.txt"),
         RLIM_INFINITY,
         {0, 1, 60},
         QStringLiteral("名册文件“Folder.txt”无法读取。")},
        {QStringLiteral("/proc/version"),
         RLIM_INFINITY,
         {0, 1, 60},
         QStringLiteral("名册文件“version”无法写入。")},
        // Full before the last piece, and before the last lines at the commit.
        {dir.File("Account.txt"), 400, {60}, full},
        {dir.File("Account.txt"), rlim_t(old.size() + 3 * line.size() + 5), {3}, full},
    };
    for (const auto& c : cases) {
        for (const int pieces : c.pieces) {
            SCOPED_TRACE(testing::Message() << c.path.toStdString() << ", " << pieces << " pieces");
            Outcome got;
            {
                test::FileSizeLimit disk(c.fileRoom);
                RecordLinesAppend append(c.path, line.size());
                for (int i = 0; i < pieces; ++i) {
                    QByteArray held = line;
                    append.Offer(&held);
                }
                got = append.Commit(line);
            }
            EXPECT_FALSE(got.Ok());
            EXPECT_EQ(got.message, c.message);
            EXPECT_EQ(got.subject, c.path);
            EXPECT_EQ(dir.Read("Account.txt"), old);
            EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"Account.txt"});
        }
    }
}

TEST(RegisterFile, AppendCreatesTheFileAndRefusesFieldsWithSeparators) {
    TempProgramDir dir;
    EXPECT_TRUE(AppendRegisterRecordIfNew(dir.File("New.txt"), QStringLiteral("111|张三|")).Ok());
    EXPECT_EQ(dir.Read("New.txt"), Gbk(QStringLiteral("111|张三|\r\n")));
    // Nothing to append: refused without a message.
    for (const Outcome& nothing : {AppendRegisterRecordIfNew(QString(), QStringLiteral("1|")),
                                   AppendRegisterRecordIfNew(dir.File("New.txt"), QString())}) {
        EXPECT_FALSE(nothing.Ok());
        EXPECT_TRUE(nothing.message.isEmpty());
    }

    EXPECT_TRUE(AppendRegisterRecordIfNew(
                    dir.File("New.txt"), QStringList{QStringLiteral("222"), QStringLiteral("李四")})
                    .Ok());
    const Outcome bar = AppendRegisterRecordIfNew(
        dir.File("New.txt"), QStringList{QStringLiteral("333"), QStringLiteral("王|五")});
    EXPECT_FALSE(bar.Ok());
    EXPECT_EQ(bar.message, QStringLiteral("名册记录中含有分隔符“|”，无法写入名册文件。"));
    EXPECT_EQ(dir.Read("New.txt"), Gbk(QStringLiteral("111|张三|\r\n222|李四|\r\n")));
}

TEST(RegisterFile, CollectAndReadByField) {
    TempProgramDir dir;
    dir.Write("Reg.txt", Gbk(QStringLiteral("6222001|张弢|工行|\r\n"
                                            "6222002|王億明|农行|\r\n"
                                            "7333001|张三|\r\n"
                                            "\r\n"
                                            "6222003|赵六|建行|\r\n")));
    const QString path = dir.File("Reg.txt");
    struct Collect {
        QString text;
        int field;
        int result;
        QStringList out;
    };
    const Collect collects[] = {
        {QString(), 1, 0, {"6222001", "6222002", "7333001"}}, // stops at the empty line
        {QStringLiteral("6222"), 1, 0, {"6222001", "6222002"}},
        {QStringLiteral("张"), 2, 0, {QStringLiteral("张弢"), QStringLiteral("张三")}},
        {QStringLiteral("行"), 3, 0, {QStringLiteral("工行"), QStringLiteral("农行")}},
        {QStringLiteral("赵"), 2, -2, {}},
        {QStringLiteral("x"), 9, -2, {}},
    };
    for (const Collect& c : collects) {
        QStringList out{QStringLiteral("kept")};
        EXPECT_EQ(CollectRegisterField(path, c.text, c.field, &out), c.result)
            << c.text.toStdString();
        EXPECT_EQ(out, QStringList{QStringLiteral("kept")} + c.out) << c.text.toStdString();
    }
    QStringList out;
    EXPECT_EQ(CollectRegisterField(QString(), QString(), 1, &out), -1);
    EXPECT_EQ(CollectRegisterField(dir.File("none.txt"), QString(), 1, &out), -2);

    struct Read {
        QString text;
        int field;
        QStringList out;
    };
    const Read reads[] = {
        {QStringLiteral("6222002"),
         1,
         {QStringLiteral("6222002"), QStringLiteral("王億明"), QStringLiteral("农行")}},
        {QStringLiteral("张三"), 2, {QStringLiteral("7333001"), QStringLiteral("张三")}},
        {QStringLiteral("6222"), 1, {}},    // equal, not contained
        {QStringLiteral("6222003"), 1, {}}, // after the empty line
    };
    for (const Read& r : reads) {
        QStringList got;
        EXPECT_EQ(ReadRegisterRecordByField(path, r.text, r.field, &got), 0);
        EXPECT_EQ(got, r.out) << r.text.toStdString();
    }
    // The first line that matches only.
    dir.Write("Twice.txt", "1|a|\r\n1|b|\r\n");
    out.clear();
    EXPECT_EQ(ReadRegisterRecordByField(dir.File("Twice.txt"), QStringLiteral("1"), 1, &out), 0);
    EXPECT_EQ(out, QStringList({QStringLiteral("1"), QStringLiteral("a")}));
    EXPECT_EQ(ReadRegisterRecordByField(QString(), QStringLiteral("1"), 1, &out), -1);
    EXPECT_EQ(ReadRegisterRecordByField(dir.File("none.txt"), QStringLiteral("1"), 1, &out), -2);
}
