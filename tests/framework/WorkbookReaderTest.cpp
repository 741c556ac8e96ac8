#include "framework/WorkbookReader.h"
#include "framework/WorkbookFormats.h"
#include "framework/WorkbookWriter.h"

#include "support/XlsxBuilder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace vlt;
using vlt::test::WriteXlsx;
using vlt::test::XlsxParts;

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(VLT_TEST_DATA_DIR "/framework/") + QLatin1String(name);
}

const char* KindName(CellKind kind) {
    switch (kind) {
    case CellKind::Empty:
        return "empty";
    case CellKind::Text:
        return "text";
    case CellKind::Number:
        return "number";
    case CellKind::Date:
        return "date";
    case CellKind::Boolean:
        return "boolean";
    case CellKind::Error:
        return "error";
    }
    return "?";
}

struct Expected {
    int row;
    int col;
    CellKind kind;
    const char* text; // nullptr: not compared
};

void ExpectCells(const SheetContent& sheet, const std::vector<Expected>& cells) {
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.col);
        const SheetCell& cell = sheet.Cell(e.row, e.col);
        EXPECT_STREQ(KindName(cell.kind), KindName(e.kind));
        if (e.text) {
            EXPECT_EQ(cell.text, QString::fromUtf8(e.text));
        }
    }
}

class WorkbookFile {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Write(const XlsxParts& parts, const QString& name = QStringLiteral("t.xlsx")) const {
        const QString path = Path(name);
        EXPECT_TRUE(WriteXlsx(path, parts));
        return path;
    }

private:
    QTemporaryDir dir_;
};

} // namespace

// The same cells written by two real writers (openpyxl and xlwt, see make_workbooks.py): the
// active sheet is the second, the used range starts at row 3.
class FixtureWorkbook : public testing::TestWithParam<const char*> {};

TEST_P(FixtureWorkbook, GivesTheActiveSheetWithItsUsedRangeAndCellKinds) {
    const WorkbookReadResult read = ReadActiveSheet(Fixture(GetParam()));
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    const SheetContent& sheet = read.sheet;
    EXPECT_EQ(sheet.name, QStringLiteral("data"));
    EXPECT_EQ(sheet.FirstRow(), 3);
    EXPECT_EQ(sheet.RowCount(), 5); // rows 3 to 7, the empty row 6 included
    ExpectCells(sheet, {
                           {3, 1, CellKind::Text, "批量行内转账"},
                           {4, 1, CellKind::Text, "0012"},
                           {4, 2, CellKind::Number, "12.5"},
                           {4, 3, CellKind::Date, nullptr},
                           {4, 4, CellKind::Boolean, "TRUE"},
                           {4, 5, CellKind::Error, "#N/A"},
                           {4, 6, CellKind::Number, "7"},
                           {5, 1, CellKind::Text, "张三"},
                           {5, 2, CellKind::Text, "6222021234567890123"},
                           {5, 3, CellKind::Number, "8"},   // "0.00" shows a number, not a date
                           {5, 4, CellKind::Date, nullptr}, // a date format of its own
                           {6, 1, CellKind::Empty, ""},
                           {7, 1, CellKind::Text, "last"},
                           {1, 1, CellKind::Empty, ""}, // that cell is on the first sheet
                       });
    EXPECT_DOUBLE_EQ(sheet.Cell(4, 2).number, 12.5);
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureWorkbook,
                         testing::Values("kinds.xlsx", "kinds.xls", "kinds-mini.xls"));

TEST(WorkbookReader, FormulasGiveTheValueStoredWithThemAndAreNeverComputed) {
    // openpyxl stores no value with "=1+1"; xlwt stores an empty text with "A"&"B".
    const WorkbookReadResult xlsx = ReadActiveSheet(Fixture("kinds.xlsx"));
    ASSERT_TRUE(xlsx.Ok());
    EXPECT_EQ(xlsx.sheet.Cell(4, 7).kind, CellKind::Error);
    const WorkbookReadResult xls = ReadActiveSheet(Fixture("kinds.xls"));
    ASSERT_TRUE(xls.Ok());
    EXPECT_EQ(xls.sheet.Cell(4, 7).kind, CellKind::Text);
    EXPECT_EQ(xls.sheet.Cell(4, 7).text, QString());

    WorkbookFile file;
    const QString path = file.Write(
        XlsxParts(R"(<row r="1"><c r="A1" t="str"><f>CONCAT("00","12")</f><v>0012</v></c>)"
                  R"(<c r="B1"><f>1+1</f><v>2</v></c><c r="C1" t="b"><f>TRUE()</f><v>1</v></c>)"
                  R"(<c r="D1" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>)"));
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    ExpectCells(read.sheet, {{1, 1, CellKind::Text, "0012"},
                             {1, 2, CellKind::Number, "2"},
                             {1, 3, CellKind::Boolean, "TRUE"},
                             {1, 4, CellKind::Error, "#DIV/0!"}});
}

TEST(WorkbookReader, ReadsTheTextForms) {
    WorkbookFile file;
    const QByteArray strings =
        R"(<si><t>plain</t></si>)"
        R"(<si><r><t>rich </t></r><r><rPr><b/></rPr><t xml:space="preserve">run </t></r>)"
        R"(<rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>)"
        R"(<si><t>a_x000D_b _x005F_x0041_</t></si>)"
        R"(<si><t/></si>)";
    const QString path = file.Write(
        XlsxParts(R"(<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>1</v></c>)"
                  R"(<c r="C2" t="s"><v>2</v></c><c r="D2" t="s"><v>3</v></c>)"
                  R"(<c r="E2" t="inlineStr"><is><t>inline 1E5</t></is></c>)"
                  R"(<c r="F2" t="d"><v>2011-03-15T00:00:00</v></c><c r="G2" s="0"/>)"
                  // An escape and nothing else, as short as a text holding one can be.
                  R"(<c r="H2" t="inlineStr"><is><t>_x0041_</t></is></c></row>)"
                  // Cells and rows without a reference follow the one before.
                  R"(<row><c t="inlineStr"><is><t>x</t></is></c><c><v>5</v></c></row>)",
                  strings));
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    EXPECT_EQ(read.sheet.name, QStringLiteral("Sheet1"));
    EXPECT_EQ(read.sheet.FirstRow(), 2);
    EXPECT_EQ(read.sheet.RowCount(), 2);
    ExpectCells(read.sheet, {{2, 1, CellKind::Text, "plain"},
                             {2, 2, CellKind::Text, "rich run "},
                             {2, 3, CellKind::Text, "a\rb _x0041_"},
                             {2, 4, CellKind::Text, ""},
                             {2, 5, CellKind::Text, "inline 1E5"},
                             {2, 6, CellKind::Date, "2011-03-15T00:00:00"},
                             {2, 7, CellKind::Empty, ""},
                             {2, 8, CellKind::Text, "A"},
                             {3, 1, CellKind::Text, "x"},
                             {3, 2, CellKind::Number, "5"}});
}

// The sheet's own UTF-8 decoder takes only what is well formed, and leaves the rest to Qt's: a
// text decodes exactly as QString::fromUtf8 decodes it, ill-formed or not.
TEST(WorkbookReader, TextsDecodeAsQtDecodesUtf8) {
    const std::vector<std::pair<const char*, std::vector<const char*>>> groups = {
        {"well formed", {"", "plain", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80"}},
        {"at the edges of each length",
         {"\xC2\x80\xDF\xBF", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80",
          "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"}},
        {"overlong",
         {"\xC0\x80", "a\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80",
          "\xF0\x8F\xBF\xBF"}},
        {"encoded surrogates", {"\xED\xA0\x80", "\xED\xBF\xBFx", "\xED\xA0\xBD\xED\xB8\x80"}},
        {"beyond Unicode", {"\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFE", "\xFF"}},
        {"cut or stray", {"\xE4\xB8", "a\xF0\x9F\x98", "\xE4\xB8x", "\xC2", "\x80", "\x80\xBFz"}},
        {"a byte order mark", {"\xEF\xBB\xBF", "\xEF\xBB\xBFx", "x\xEF\xBB\xBF"}},
    };
    for (const auto& [what, texts] : groups) {
        SCOPED_TRACE(what);
        for (const char* text : texts) {
            SheetContent sheet;
            const SheetContent::TextRef ref = sheet.AddUtf8(text);
            EXPECT_EQ(sheet.TextOf(ref).toString(), QString::fromUtf8(text))
                << QByteArray(text).toHex(' ').toStdString();
        }
    }
}

// The parser hands on a text in pieces around a comment or a section of character data, and a
// text or attribute value holding a reference decoded into a buffer of its own, which the next
// decoded value reuses.
TEST(WorkbookReader, ReadsTextsAndAttributesGivenInPiecesOrWithReferences) {
    WorkbookFile file;
    const QByteArray strings = R"(<si><t>s1<!-- a comment -->s2</t></si>)"
                               R"(<si><t>&lt;x&gt;</t><t>&amp;y</t></si>)";
    const QString path = file.Write(
        XlsxParts(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>a&amp;b</t></is></c>)"
                  R"(<c r="B1" t="inlineStr"><is><t>x<!-- -->y<![CDATA[<z>]]></t></is></c>)"
                  R"(<c r="C1" t="inlineStr"><is><t>&#x5F20;&#x4E09;<!-- -->p&lt;q</t></is></c>)"
                  R"(<c r="D1"><v>1<!-- -->2</v></c><c r="E1" t="s"><v> 1 </v></c>)"
                  R"(<c r="F1" t="s"><v>0</v></c></row>)"
                  // References in the attributes a cell is read by.
                  R"(<row r="&#50;"><c r="&#66;2" t="&#105;nlineStr"><is><t>ref</t></is></c>)"
                  R"(<c r="C&#50;" t="&#115;"><v>&#49;</v></c><c t="b"><v>1</v></c></row>)"
                  // A prefixed attribute is another attribute; the name with no prefix counts.
                  R"(<row r="3"><c x:r="Z9" r="A3" y:t="s" t="inlineStr"><is><t>own</t></is></c>)"
                  R"(</row>)",
                  strings));
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    ExpectCells(read.sheet, {{1, 1, CellKind::Text, "a&b"},
                             {1, 2, CellKind::Text, "xy<z>"},
                             {1, 3, CellKind::Text, "张三p<q"},
                             {1, 4, CellKind::Number, "12"},
                             {1, 5, CellKind::Text, "<x>&y"},
                             {1, 6, CellKind::Text, "s1s2"},
                             {2, 2, CellKind::Text, "ref"},
                             {2, 3, CellKind::Text, "<x>&y"},
                             {2, 4, CellKind::Boolean, "TRUE"},
                             {3, 1, CellKind::Text, "own"}});
    EXPECT_EQ(read.sheet.CellCount(), 10);
    EXPECT_EQ(ReadActiveSheetInProcess(path).sheet.Cell(1, 3).text, QStringLiteral("张三p<q"));
}

TEST(WorkbookReader, ReadsBackWhatTheWriterWrote) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("back.xlsx"));
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.title = QStringLiteral("批量行内转账");
    sheet.titleColumns = 7;
    const QStringList row = {QStringLiteral("000123"),
                             QStringLiteral("=1+1"),
                             QStringLiteral("_x0041_"),
                             QStringLiteral("a\x01z"),
                             QString(),
                             QStringLiteral("TRUE")};
    sheet.rows = {row};
    ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    EXPECT_EQ(read.sheet.name, QStringLiteral("kvqb-tool"));
    EXPECT_EQ(read.sheet.FirstRow(), 1);
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("批量行内转账"));
    for (int col = 1; col <= row.size(); ++col) {
        SCOPED_TRACE(col);
        const SheetCell& cell = read.sheet.Cell(2, col);
        EXPECT_EQ(cell.kind, row[col - 1].isEmpty() ? CellKind::Empty : CellKind::Text);
        EXPECT_EQ(cell.text, row[col - 1]);
    }
}

TEST(WorkbookReader, RefusesWhatItCannotRead) {
    WorkbookFile file;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(file.Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file.Path(name);
    };
    XlsxParts dtd;
    dtd.parts["xl/worksheets/sheet1.xml"] =
        R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">]>)"
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&a;</t></is></c>)"
        R"(</row></sheetData></worksheet>)";
    XlsxParts external;
    external.parts["xl/_rels/workbook.xml.rels"] =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/worksheet" Target="file:///etc/passwd" TargetMode="External"/>)"
        R"(</Relationships>)";
    // A sound workbook of one cell with one part replaced.
    auto withPart = [](const QString& part, const QByteArray& content) {
        XlsxParts parts(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", "<si><t>a</t></si>");
        parts.parts[part] = content;
        return parts;
    };
    QFile xls(Fixture("kinds.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();

    struct Case {
        const char* what;
        QString path;
        WorkbookReadError error;
    };
    const std::vector<Case> cases = {
        {"missing file", file.Path(QStringLiteral("none.xlsx")), WorkbookReadError::CannotOpen},
        {"text file", write(QStringLiteral("t.xlsx"), "account|name|\r\n"),
         WorkbookReadError::NotAWorkbook},
        {"zip without a workbook",
         [&] {
             XlsxParts parts;
             parts.parts.erase("xl/workbook.xml");
             return file.Write(parts, QStringLiteral("nobook.xlsx"));
         }(),
         WorkbookReadError::NotAWorkbook},
        {"cut-off archive",
         write(QStringLiteral("cut.xlsx"),
               [&] {
                   QFile f(file.Write(XlsxParts(), QStringLiteral("whole.xlsx")));
                   EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                   return f.readAll().left(300);
               }()),
         WorkbookReadError::NotAWorkbook},
        {"document type", file.Write(dtd, QStringLiteral("dtd.xlsx")), WorkbookReadError::Damaged},
        {"sheet linked outside the archive", file.Write(external, QStringLiteral("ext.xlsx")),
         WorkbookReadError::Damaged},
        {"shared string out of range",
         file.Write(
             XlsxParts(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)", "<si><t>a</t></si>"),
             QStringLiteral("sst.xlsx")),
         WorkbookReadError::Damaged},
        {"cell beyond the sheet",
         file.Write(XlsxParts(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"),
                    QStringLiteral("wide.xlsx")),
         WorkbookReadError::Damaged},
        // Found by fuzzing: the end of a cell that never started stored a cell at row 0,
        // which the reader process's answer cannot carry.
        {"end of a cell that never started",
         file.Write(XlsxParts(R"(<row r="1"><v>1</v></c></row>)"), QStringLiteral("end.xlsx")),
         WorkbookReadError::Damaged},
        {"a cell ended twice",
         file.Write(XlsxParts(R"(<row r="1"><c r="A1"><v>1</v></c></c></row>)"),
                    QStringLiteral("twice.xlsx")),
         WorkbookReadError::Damaged},
        {"compound file without a workbook",
         write(QStringLiteral("junk.xls"),
               QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0')),
         WorkbookReadError::NotAWorkbook},
        {"cut-off .xls", write(QStringLiteral("cut.xls"), xlsBytes.left(2048)),
         WorkbookReadError::NotAWorkbook},
        // Found by fuzzing: orcus hands these character references to std::stoi, whose
        // exception is no error of orcus's own.
        {"character reference without digits",
         file.Write(
             XlsxParts(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#x;</t></is></c></row>)"),
             QStringLiteral("nodigits.xlsx")),
         WorkbookReadError::Damaged},
        {"character reference beyond an int",
         file.Write(
             XlsxParts(
                 R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#99999999999;</t></is></c></row>)"),
             QStringLiteral("huge.xlsx")),
         WorkbookReadError::Damaged},
        // Found by fuzzing: near the end of a part orcus's parser steps past the end it is
        // given and reads on through memory, or stops its process.
        {"an attribute value with a reference, open to the end of the part",
         file.Write(
             XlsxParts(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", R"(<si><t x="&amp;)"),
             QStringLiteral("openvalue.xlsx")),
         WorkbookReadError::Damaged},
        {"a second reference that ends the part",
         file.Write(withPart(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>&amp;&amp;"),
                    QStringLiteral("lastref.xlsx")),
         WorkbookReadError::Damaged},
        {"a comment begun just before the end of the part",
         file.Write(
             withPart(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData/><!--ab"),
             QStringLiteral("comment.xlsx")),
         WorkbookReadError::Damaged},
        // A part cut off after whole rows is damage, not a sheet of fewer rows.
        {"a sheet cut off after its first row",
         file.Write(withPart(QStringLiteral("xl/worksheets/sheet1.xml"),
                             R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row>)"
                             R"(<row r="2"><c r="A2"><v>2)"),
                    QStringLiteral("cutrow.xlsx")),
         WorkbookReadError::Damaged},
        {".et holding an .xlsx", file.Write(XlsxParts(), QStringLiteral("book.et")),
         WorkbookReadError::EtNotXls},
        {".et holding text", write(QStringLiteral("text.et"), "hello"),
         WorkbookReadError::EtNotXls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkbookReadResult read = ReadActiveSheet(c.path);
        EXPECT_EQ(int(read.error), int(c.error)) << read.detail.toStdString();
    }
    // An .et file in the .xls format is read.
    const QString et = write(QStringLiteral("book.et"), xlsBytes);
    EXPECT_TRUE(ReadActiveSheet(et).Ok());
}

TEST(WorkbookReader, RefusesAWorkbookBeyondTheLimits) {
    WorkbookFile file;
    // A small archive whose sheet unpacks to far more than the limit (a "zip bomb").
    XlsxParts parts;
    const QByteArray blanks(1 << 20, ' ');
    const QString bomb = file.Path(QStringLiteral("bomb.xlsx"));
    ASSERT_TRUE(WriteXlsx(bomb, parts, QStringLiteral("xl/worksheets/sheet1.xml"), [&](int i) {
        if (i == 0)
            return QByteArray("<worksheet><sheetData>");
        return i <= 200 ? blanks : QByteArray();
    }));
    EXPECT_LT(QFileInfo(bomb).size(), 1 << 20);
    EXPECT_EQ(ReadActiveSheet(bomb).error, WorkbookReadError::TooLarge);

    QByteArray cells;
    for (int i = 1; i <= 20; ++i)
        cells += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(i).toUtf8();
    const QString twenty = file.Write(XlsxParts(cells), QStringLiteral("twenty.xlsx"));
    cells.clear();
    for (int i = 1; i <= 20000; ++i)
        cells += QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(i).toUtf8();
    const QString twentyThousand = file.Write(XlsxParts(cells), QStringLiteral("20000.xlsx"));
    QByteArray strings;
    for (int i = 0; i < 21; ++i)
        strings += "<si><t>s</t></si>";
    const QString manyStrings =
        file.Write(XlsxParts(QByteArray(), strings), QStringLiteral("sst.xlsx"));

    WorkbookLimits twentyCells;
    twentyCells.maxCells = 20;
    WorkbookLimits nineteenCells;
    nineteenCells.maxCells = 19;
    WorkbookLimits smallFile;
    smallFile.maxFileBytes = 1000;
    WorkbookLimits tinyUnpacked;
    tinyUnpacked.maxUnpackedBytes = 500;
    struct Case {
        const char* what;
        QString path;
        WorkbookLimits limits;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"cells at the limit", twenty, twentyCells, true},
        {"one cell too many", twenty, nineteenCells, false},
        {"one cell too many, found after thousands were sent", twentyThousand,
         [] {
             WorkbookLimits l;
             l.maxCells = 19999;
             return l;
         }(),
         false},
        {"shared strings beyond the cell limit", manyStrings, twentyCells, false},
        {"file too large", twenty, smallFile, false},
        {"parts unpack beyond the limit", twenty, tinyUnpacked, false},
        // kinds.xls lays out 7 by 7 cells on its second sheet and one on its first.
        {".xls at the limit", Fixture("kinds.xls"),
         [] {
             WorkbookLimits l;
             l.maxCells = 50;
             return l;
         }(),
         true},
        {".xls beyond the limit", Fixture("kinds.xls"),
         [] {
             WorkbookLimits l;
             l.maxCells = 49;
             return l;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WorkbookReadResult read = ReadActiveSheet(c.path, c.limits);
        EXPECT_EQ(read.Ok(), c.ok) << read.detail.toStdString();
        if (!c.ok) {
            EXPECT_EQ(read.error, WorkbookReadError::TooLarge);
            EXPECT_EQ(read.sheet.CellCount(), 0);
        }
    }
}

TEST(WorkbookReader, AllPartsTogetherShareOneUnpackBudget) {
    // Shared strings and a sheet about as large as each other: either fits the limit alone,
    // the two together do not.
    QByteArray strings;
    QByteArray cells;
    for (int i = 0; i < 200; ++i) {
        strings += "<si><t>some text of the workbook</t></si>";
        cells += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>%2</v></c></row>)")
                     .arg(i + 1)
                     .arg(i)
                     .toUtf8();
    }
    const XlsxParts parts(cells, strings);
    qint64 all = 0;
    qint64 largest = 0;
    for (const auto& [name, content] : parts.parts) {
        if (name == QLatin1String("[Content_Types].xml"))
            continue; // not read
        all += content.size();
        largest = std::max<qint64>(largest, content.size());
    }
    WorkbookFile file;
    const QString path = file.Write(parts, QStringLiteral("shared.xlsx"));
    WorkbookLimits enough;
    enough.maxUnpackedBytes = all;
    EXPECT_TRUE(ReadActiveSheet(path, enough).Ok());
    WorkbookLimits eachFits;
    eachFits.maxUnpackedBytes = all - 1;
    ASSERT_GT(eachFits.maxUnpackedBytes, largest + 1000);
    EXPECT_EQ(ReadActiveSheet(path, eachFits).error, WorkbookReadError::TooLarge);
}

TEST(WorkbookReader, LeavesTheFileAsItWas) {
    QTemporaryDir dir;
    for (const char* name : {"kinds.xlsx", "kinds.xls"}) {
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(Fixture(name), path));
        QFile::setPermissions(path, QFile::ReadOwner); // read-only is enough
        auto digest = [&] {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray before = digest();
        const QDateTime modified = QFileInfo(path).lastModified();
        ASSERT_TRUE(ReadActiveSheet(path).Ok()) << name;
        EXPECT_EQ(digest(), before) << name;
        EXPECT_EQ(QFileInfo(path).lastModified(), modified) << name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(),
                  name == std::string("kinds.xlsx") ? 1 : 2);
    }
}

// ---------------------------------------------------------------- the reader process

namespace {

QString WriteBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

void Put32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

void Put16(QByteArray& b, qsizetype at, quint16 v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}

// The header of a compound file of 512-byte sectors, its FAT and DIFAT sector lists empty.
QByteArray CompoundHeader() {
    QByteArray h(512, '\0');
    h.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    Put16(h, 0x18, 0x3E);
    Put16(h, 0x1A, 3);
    Put16(h, 0x1C, 0xFFFE);
    Put16(h, 0x1E, 9);
    Put16(h, 0x20, 6);
    Put32(h, 0x38, 4096);
    Put32(h, 0x3C, 0xFFFFFFFE);
    Put32(h, 0x44, 0xFFFFFFFE);
    for (int i = 0; i < 109; ++i)
        Put32(h, 0x4C + 4 * i, 0xFFFFFFFF);
    return h;
}

// An 8 MiB compound file whose directory chain comes back to its own sector. With
// repeatedFatSector its FAT names one sector 16,000 times, else 16,000 sectors once each: read
// without a check, the loop runs through the whole FAT, a gigabyte.
QByteArray LoopingCompoundFile(bool repeatedFatSector) {
    constexpr int kSectors = 16383; // after the header
    constexpr quint32 kFatSectors = 16000;
    QByteArray file = CompoundHeader() + QByteArray(kSectors * 512, '\0');
    auto sector = [](quint32 s) { return qsizetype(s + 1) * 512; };
    Put32(file, 0x2C, kFatSectors);
    Put32(file, 0x30, 0); // the directory starts at sector 0 ...
    // ... and the FAT (first sector 1) sends sector 0 back to itself.
    auto fatSector = [&](quint32 i) { return repeatedFatSector ? 1u : 1u + i; };
    quint32 next = 1 + (repeatedFatSector ? 1 : kFatSectors); // the first DIFAT sector
    Put32(file, 0x44, next);
    quint32 listed = 0;
    for (; listed < 109; ++listed)
        Put32(file, 0x4C + 4 * listed, fatSector(listed));
    quint32 difatSectors = 0;
    while (listed < kFatSectors) {
        const qsizetype at = sector(next);
        for (int i = 0; i < 127; ++i)
            Put32(file, at + 4 * i, listed < kFatSectors ? fatSector(listed++) : 0xFFFFFFFF);
        ++next;
        ++difatSectors;
        Put32(file, at + 4 * 127, listed < kFatSectors ? next : 0xFFFFFFFE);
    }
    Put32(file, 0x48, difatSectors);
    EXPECT_LE(next, quint32(kSectors));
    return file;
}

// A compound file holding `stream` as its "Workbook" stream (padded to leave the mini stream).
QByteArray CompoundFileWith(QByteArray stream) {
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + 511) / 512);
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    EXPECT_LE(fatSectors, 109);
    const int total = fatSectors + 1 + streamSectors;
    QByteArray fat(fatSectors * 512, '\xFF');
    for (int i = 0; i < fatSectors; ++i)
        Put32(fat, 4 * i, 0xFFFFFFFD);
    const int dir = fatSectors;
    Put32(fat, 4 * dir, 0xFFFFFFFE);
    for (int i = 0; i < streamSectors; ++i)
        Put32(fat, 4 * (dir + 1 + i), i + 1 < streamSectors ? dir + 2 + i : 0xFFFFFFFE);
    QByteArray directory(512, '\0');
    auto entry = [&](int index, const QString& name, int type, quint32 start, quint32 size) {
        const qsizetype at = qsizetype(index) * 128;
        for (int i = 0; i < name.size(); ++i)
            Put16(directory, at + 2 * i, name[i].unicode());
        Put16(directory, at + 0x40, quint16(2 * (name.size() + 1)));
        directory[at + 0x42] = char(type);
        Put32(directory, at + 0x44, 0xFFFFFFFF);
        Put32(directory, at + 0x48, 0xFFFFFFFF);
        Put32(directory, at + 0x4C, index == 0 ? 1 : 0xFFFFFFFF);
        Put32(directory, at + 0x74, start);
        Put32(directory, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0);
    entry(1, QStringLiteral("Workbook"), 2, quint32(dir + 1), quint32(stream.size()));
    QByteArray header = CompoundHeader();
    Put32(header, 0x2C, quint32(fatSectors));
    Put32(header, 0x30, quint32(dir));
    for (int i = 0; i < fatSectors; ++i)
        Put32(header, 0x4C + 4 * i, quint32(i));
    stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    EXPECT_EQ(fat.size() + directory.size() + stream.size(), qsizetype(total) * 512);
    return header + fat + directory + stream;
}

QByteArray BiffRecord(quint16 type, const QByteArray& data) {
    QByteArray r(4, '\0');
    Put16(r, 0, type);
    Put16(r, 2, quint16(data.size()));
    return r + data;
}

QByteArray Bof() {
    QByteArray d(16, '\0');
    Put16(d, 0, 0x0600);
    Put16(d, 2, 0x0005);
    return BiffRecord(0x0809, d);
}

// A workbook stream whose sheets all claim the given offset.
QByteArray WorkbookWithSheetsAt(int sheets, quint32 offset) {
    QByteArray stream = Bof();
    for (int i = 0; i < sheets; ++i) {
        QByteArray d(8, '\0');
        Put32(d, 0, offset);
        d[6] = 1; // a name of one character
        d += 'S';
        stream += BiffRecord(0x0085, d);
    }
    return stream + BiffRecord(0x000A, QByteArray());
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameSheet(const WorkbookReadResult& got, const WorkbookReadResult& want) {
    EXPECT_EQ(int(got.error), int(want.error));
    EXPECT_EQ(got.detail, want.detail);
    EXPECT_EQ(got.sheet.name, want.sheet.name);
    EXPECT_EQ(got.sheet.FirstRow(), want.sheet.FirstRow());
    EXPECT_EQ(got.sheet.LastRow(), want.sheet.LastRow());
    ASSERT_EQ(got.sheet.CellCount(), want.sheet.CellCount());
    EXPECT_EQ(got.sheet.HoldsTextsOnly(), want.sheet.HoldsTextsOnly());
    for (int row = want.sheet.FirstRow() - 1; row <= want.sheet.LastRow() + 1; ++row)
        EXPECT_EQ(got.sheet.RowEntries(row).size(), want.sheet.RowEntries(row).size()) << row;
    want.sheet.ForEachCell([&](int row, int col, const SheetCell& cell) {
        SCOPED_TRACE(testing::Message() << "cell " << row << "," << col);
        const SheetCell& other = got.sheet.Cell(row, col);
        EXPECT_EQ(int(other.kind), int(cell.kind));
        EXPECT_EQ(other.text, cell.text);
        EXPECT_TRUE(SameBits(other.number, cell.number)) << other.number << " " << cell.number;
    });
}

} // namespace

TEST(WorkbookReaderProcess, GivesEveryCellAsTheReaderInThisProcessReadsIt) {
    for (const char* name : {"kinds.xlsx", "kinds.xls", "kinds-mini.xls"}) {
        SCOPED_TRACE(name);
        const WorkbookReadResult here = ReadActiveSheetInProcess(Fixture(name));
        ASSERT_TRUE(here.Ok()) << here.detail.toStdString();
        ExpectSameSheet(ReadActiveSheet(Fixture(name)), here);
    }
    // A refusal comes back with its error and detail.
    QTemporaryDir dir;
    const QString text = WriteBytes(dir, QStringLiteral("t.xls"), "account|name|\r\n");
    ExpectSameSheet(ReadActiveSheet(text), ReadActiveSheetInProcess(text));

    // A sheet the reader sends in many pieces: shared strings named from every piece, a row
    // out of order, and a place set again far below, the later cell counting. Its part unpacks
    // to more than the 2 MiB from which a part's buffer is laid out in large pages, and its
    // answer is larger than the 4 MiB ring the reader sends it through.
    QByteArray cells;
    for (int row = 2; row <= 70000; ++row)
        cells += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>%2</v></c>)"
                                R"(<c r="B%1" t="inlineStr"><is><t>名%1</t></is></c>)"
                                R"(<c r="C%1"><v>%1.25</v></c><c r="D%1" t="b"><v>1</v></c></row>)")
                     .arg(row)
                     .arg(row % 3)
                     .toUtf8();
    cells +=
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>表头</t></is></c><c r="C1"><v>1</v></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>又一次</t></is></c></row>)";
    const QString many = dir.filePath(QStringLiteral("many.xlsx"));
    ASSERT_TRUE(WriteXlsx(many, XlsxParts(cells, "<si><t>甲</t></si><si><t>乙</t></si>"
                                                 "<si><t>丙</t></si>")));
    const WorkbookReadResult here = ReadActiveSheetInProcess(many);
    ASSERT_TRUE(here.Ok()) << here.detail.toStdString();
    ASSERT_GT(cells.size(), 2 << 20);
    ASSERT_EQ(here.sheet.CellCount(), 4 * 69999 + 2);
    EXPECT_GT(workbook::EncodeReadResult(here).size(), 4 << 20);
    EXPECT_EQ(here.sheet.Cell(2, 1).text, QStringLiteral("又一次"));
    EXPECT_EQ(here.sheet.Cell(69998, 1).text, QStringLiteral("丙"));
    EXPECT_EQ(here.sheet.Cell(70000, 2).text, QStringLiteral("名70000"));
    ExpectSameSheet(ReadActiveSheet(many), here);

    // More cells than one piece holds (32,768), all naming shared strings: the last piece adds
    // no text of its own, and comes all the same.
    QByteArray shared;
    for (int row = 1; row <= 40000; ++row)
        shared += QStringLiteral(R"(<row r="%1"><c r="A%1" t="s"><v>%2</v></c></row>)")
                      .arg(row)
                      .arg(row % 2)
                      .toUtf8();
    const QString sharedOnly = dir.filePath(QStringLiteral("shared.xlsx"));
    ASSERT_TRUE(WriteXlsx(sharedOnly, XlsxParts(shared, "<si><t>甲</t></si><si><t>乙</t></si>")));
    const WorkbookReadResult sharedHere = ReadActiveSheetInProcess(sharedOnly);
    ASSERT_TRUE(sharedHere.Ok()) << sharedHere.detail.toStdString();
    ASSERT_EQ(sharedHere.sheet.CellCount(), 40000);
    EXPECT_EQ(sharedHere.sheet.Cell(40000, 1).text, QStringLiteral("甲"));
    ExpectSameSheet(ReadActiveSheet(sharedOnly), sharedHere);
}

TEST(WorkbookReaderProcess, ATextThatRepeatsTheOneAboveItInItsColumnIsHeldOnce) {
    // Column A always "工资"; B alternates between two texts of one length; C repeats an escaped
    // text; D a text longer than those compared; E a text of its own each row; F an empty text.
    // The rows span several of the reader's pieces.
    const QString longText = QString(40, QChar(u'长'));
    auto inlineCell = [](const char* ref, int row, const QString& text) {
        return QStringLiteral(R"(<c r="%1%2" t="inlineStr"><is><t>%3</t></is></c>)")
            .arg(QLatin1String(ref))
            .arg(row)
            .arg(text);
    };
    QByteArray cells;
    constexpr int kRows = 40000;
    for (int row = 1; row <= kRows; ++row)
        cells += (QStringLiteral(R"(<row r="%1">)").arg(row) +
                  inlineCell("A", row, QStringLiteral("工资")) +
                  inlineCell("B", row, row % 2 ? QStringLiteral("甲方") : QStringLiteral("乙方")) +
                  inlineCell("C", row, QStringLiteral("a_x000D_b")) +
                  inlineCell("D", row, longText) + inlineCell("E", row, QString::number(row)) +
                  inlineCell("F", row, QString()) + QStringLiteral("</row>"))
                     .toUtf8();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("repeats.xlsx"));
    ASSERT_TRUE(WriteXlsx(path, XlsxParts(cells)));
    const WorkbookReadResult here = ReadActiveSheetInProcess(path);
    ASSERT_TRUE(here.Ok()) << here.detail.toStdString();
    ASSERT_EQ(here.sheet.CellCount(), 6 * kRows);
    for (int row : {1, 2, 3, 32768, kRows}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(here.sheet.Cell(row, 1).text, QStringLiteral("工资"));
        EXPECT_EQ(here.sheet.Cell(row, 2).text,
                  row % 2 ? QStringLiteral("甲方") : QStringLiteral("乙方"));
        EXPECT_EQ(here.sheet.Cell(row, 3).text, QStringLiteral("a\rb"));
        EXPECT_EQ(here.sheet.Cell(row, 4).text, longText);
        EXPECT_EQ(here.sheet.Cell(row, 5).text, QString::number(row));
        EXPECT_EQ(here.sheet.Cell(row, 6).kind, CellKind::Text);
        EXPECT_TRUE(here.sheet.Cell(row, 6).text.isEmpty());
    }
    // Held once: "工资" and "a\rb" (as they were unescaped). B's texts, which change each row,
    // D's, beyond the length compared, and E's are held row by row.
    qsizetype eachRow = 0;
    for (int row = 1; row <= kRows; ++row)
        eachRow += 2 + longText.size() + QString::number(row).size();
    EXPECT_EQ(here.sheet.Texts().size(), 2 + 3 + eachRow);
    // The reader process sends the texts as it holds them, each cell naming its own.
    ExpectSameSheet(ReadActiveSheet(path), here);
}

// An answer that is only its end (no piece came before it) keeps what the end carries: its
// detail and the sheet's name, each of some length.
TEST(WorkbookReaderProcess, AnAnswerOfItsEndAloneKeepsItsDetailAndSheetName) {
    for (const WorkbookReadError error : {WorkbookReadError::None, WorkbookReadError::Damaged}) {
        WorkbookReadResult result;
        result.error = error;
        result.detail = QStringLiteral("第二张表的说明");
        result.sheet.name = QStringLiteral("数据");
        WorkbookReadResult back;
        ASSERT_TRUE(workbook::DecodeReadResult(workbook::EncodeReadResult(result), 1000, &back))
            << int(error);
        EXPECT_EQ(back.error, error);
        EXPECT_EQ(back.detail, result.detail);
        // A failed read's sheet is dropped, name and all.
        EXPECT_EQ(back.sheet.name,
                  error == WorkbookReadError::None ? result.sheet.name : QString());
    }
}

TEST(WorkbookReaderProcess, TheAnswerKeepsEveryFieldBitForBit) {
    WorkbookReadResult result;
    result.sheet.name = QStringLiteral("数据");
    const QString shared = QStringLiteral("共享的文字");
    const QString lone = QString(QChar(char16_t(0xD800))) + QStringLiteral("x"); // a lone surrogate
    quint64 nanBits = 0x7FF8000000000ABCull;
    double nan = 0;
    std::memcpy(&nan, &nanBits, sizeof nan);
    const std::vector<std::tuple<int, int, SheetCell>> cells = {
        {1, 1, {CellKind::Number, QStringLiteral("0.1"), 0.1}},
        {1, 3, {CellKind::Number, QStringLiteral("-0"), -0.0}},
        {2, 1, {CellKind::Number, QString(), 4.9e-324}},
        {2, 2, {CellKind::Number, QString(), nan}},
        {2, 3, {CellKind::Number, QString(), -std::numeric_limits<double>::infinity()}},
        {3, 1, {CellKind::Text, shared, 0}},
        {3, 2, {CellKind::Text, shared, 0}},
        {3, 3, {CellKind::Text, lone, 0}},
        {4, 1, {CellKind::Date, QStringLiteral("2011-03-15T00:00:00"), 40617.5}},
        {4, 2, {CellKind::Boolean, QStringLiteral("TRUE"), 0}},
        {70000, 16384, {CellKind::Error, QStringLiteral("#N/A"), 0}},
        {70000, 16383, {CellKind::Text, QString(), 0}},
    };
    for (const auto& [row, col, cell] : cells)
        result.sheet.Set(row, col, cell);
    result.sheet.Finish();
    // Sent in two pieces, the later cells first, all the texts with them.
    const SheetContent::Entry* entries = result.sheet.Entries();
    const size_t half = size_t(result.sheet.CellCount()) / 2;
    const QStringView texts = result.sheet.Texts();
    workbook::AnswerWriter writer(-1);
    writer.Take(entries + half, size_t(result.sheet.CellCount()) - half, texts.utf16(),
                size_t(texts.size()), 0);
    writer.Take(entries, half, nullptr, 0, 0);
    WorkbookReadResult end;
    end.sheet.name = result.sheet.name;
    ASSERT_TRUE(writer.End(end));
    const QByteArray answer = writer.Bytes();
    WorkbookReadResult back;
    ASSERT_TRUE(workbook::DecodeReadResult(answer, 1000, &back));
    ExpectSameSheet(back, result);
    ASSERT_TRUE(workbook::DecodeReadResult(workbook::EncodeReadResult(result), 1000, &back));
    ExpectSameSheet(back, result);

    // Anything but the whole answer is refused: every cut, a byte more, too many cells.
    for (qsizetype cut = 0; cut < answer.size(); ++cut)
        EXPECT_FALSE(workbook::DecodeReadResult(answer.left(cut), 1000, &back)) << cut;
    EXPECT_FALSE(workbook::DecodeReadResult(answer + 'x', 1000, &back));
    EXPECT_FALSE(workbook::DecodeReadResult(answer, result.sheet.CellCount() - 1, &back));

    // The answer closes with the totals of the cells and of the text units sent, and "END.": a
    // total that is one off the pieces is refused.
    ASSERT_TRUE(answer.endsWith("END."));
    const qsizetype totalsAt = answer.size() - 4 - 16;
    quint64 totals[2] = {};
    std::memcpy(totals, answer.constData() + totalsAt, sizeof totals);
    ASSERT_EQ(totals[0], quint64(result.sheet.CellCount()));
    ASSERT_EQ(totals[1], quint64(texts.size()));
    for (const int which : {0, 1}) {
        for (const qint64 by : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << (which ? "units " : "cells ") << by);
            quint64 changed[2] = {totals[0], totals[1]};
            changed[which] += quint64(by);
            QByteArray off = answer;
            std::memcpy(off.data() + totalsAt, changed, sizeof changed);
            EXPECT_FALSE(workbook::DecodeReadResult(off, 1000, &back));
        }
    }
}

namespace {

// A sheet's cells as the reader sends them, one piece a run of them, in the order given (a
// later cell at one place replaces an earlier one; empty cells are sent too).
struct SentCell {
    int row, col;
    SheetCell cell;
};

QByteArray AnswerOf(const std::vector<std::vector<SentCell>>& pieces) {
    workbook::AnswerWriter writer(-1);
    SheetContent sent; // the texts, as the reader adds them
    for (const std::vector<SentCell>& piece : pieces) {
        std::vector<SheetEntry> entries;
        const size_t textsBefore = size_t(sent.Texts().size());
        for (const SentCell& c : piece) {
            // Set as the reader sets it, with its number after its text.
            sent.Set(c.row, c.col, c.cell);
            entries.push_back(sent.Entries()[sent.CellCount() - 1]);
        }
        const QStringView texts = sent.Texts().sliced(qsizetype(textsBefore));
        writer.Take(entries.data(), entries.size(), texts.utf16(), size_t(texts.size()), 0);
    }
    WorkbookReadResult end;
    end.sheet.name = QStringLiteral("表");
    EXPECT_TRUE(writer.End(end));
    return writer.Bytes();
}

// The same cells set and settled in this process, as the reader settles them.
WorkbookReadResult SettledHere(const std::vector<std::vector<SentCell>>& pieces) {
    WorkbookReadResult result;
    result.sheet.name = QStringLiteral("表");
    for (const std::vector<SentCell>& piece : pieces)
        for (const SentCell& c : piece)
            result.sheet.Set(c.row, c.col, c.cell);
    result.sheet.Finish();
    return result;
}

} // namespace

TEST(WorkbookReaderProcess, CellsTakenInOrderOrNotAreSettledAsTheReaderSettlesThem) {
    const SheetCell a{CellKind::Text, QStringLiteral("甲"), 0};
    const SheetCell b{CellKind::Text, QStringLiteral("乙"), 0};
    const SheetCell n{CellKind::Number, QStringLiteral("7"), 7};
    const SheetCell empty{};
    using Pieces = std::vector<std::vector<SentCell>>;
    const std::vector<std::pair<const char*, Pieces>> cases = {
        {"in order", {{{1, 1, a}, {1, 2, b}, {2, 1, n}, {3, 5, a}}}},
        {"in order over pieces", {{{1, 1, a}, {1, 2, b}}, {{2, 1, n}}, {{3, 5, a}}}},
        {"texts only, rows apart over pieces, from row 4",
         {{{4, 1, a}}, {{9, 2, b}, {9, 3, a}}, {{9, 4, b}, {12, 1, a}}, {{200, 7, b}}}},
        {"order breaks in a later piece", {{{1, 1, a}, {3, 1, b}}, {{5, 1, a}, {2, 2, n}}}},
        {"order breaks within a piece", {{{1, 1, a}, {3, 1, b}, {2, 1, a}, {4, 1, n}}}},
        {"a later piece goes back", {{{2, 1, a}, {2, 2, b}}, {{1, 1, n}}}},
        {"a column goes back", {{{1, 2, a}, {1, 1, b}}}},
        {"a place twice: the later counts", {{{1, 1, a}, {1, 2, b}, {1, 2, n}}}},
        {"a place twice over pieces", {{{1, 1, a}, {1, 2, b}}, {{1, 2, a}, {2, 1, n}}}},
        {"an empty cell is dropped", {{{1, 1, a}, {1, 2, empty}, {2, 1, b}}}},
        {"an empty cell replaces", {{{1, 1, a}, {1, 1, empty}, {2, 1, b}}}},
        {"only empty cells", {{{1, 1, empty}, {4, 4, empty}}}},
        {"nothing", {}},
    };
    // Runs of cells that are looked at four at a time while they are in order: a row that
    // begins, a cell out of order, an empty cell and a place set twice, at each place of four
    // and across two fours; and cells of every kind side by side.
    const Pieces runs = [&] {
        Pieces made;
        auto run = [&](int changed, int how) {
            std::vector<SentCell> cells;
            for (int i = 0; i < 12; ++i)
                cells.push_back({1 + i / 5, 1 + i % 5, i % 3 ? a : b});
            SentCell& c = cells[size_t(changed)];
            if (how == 0)
                c = {c.row + 1, 1, a}; // a row begun early
            else if (how == 1)
                c.col = c.col > 1 ? c.col - 1 : 9; // out of order
            else if (how == 2)
                c.cell = empty;
            else
                c = cells[size_t(changed) - 1]; // the place before, set again
            return cells;
        };
        for (int how = 0; how < 4; ++how)
            for (int changed = 1; changed < 12; ++changed)
                made.push_back(run(changed, how));
        return made;
    }();
    std::vector<std::pair<std::string, Pieces>> fours;
    for (size_t i = 0; i < runs.size(); ++i)
        fours.push_back({"run " + std::to_string(i), {runs[i]}});
    fours.push_back({"every kind, four at a time",
                     {{{1, 1, a},
                       {1, 2, n},
                       {1, 3, {CellKind::Date, QStringLiteral("d"), 45000}},
                       {1, 4, {CellKind::Boolean, QStringLiteral("TRUE"), 0}},
                       {2, 1, {CellKind::Error, QStringLiteral("#N/A"), 0}},
                       {2, 2, b},
                       {2, 3, a},
                       {3, 1, n}}}});
    for (const auto& [name, pieces] : fours) {
        SCOPED_TRACE(name);
        WorkbookReadResult back;
        ASSERT_TRUE(workbook::DecodeReadResult(AnswerOf(pieces), 1000, &back));
        ExpectSameSheet(back, SettledHere(pieces));
    }
    for (const auto& [name, pieces] : cases) {
        SCOPED_TRACE(name);
        WorkbookReadResult back;
        ASSERT_TRUE(workbook::DecodeReadResult(AnswerOf(pieces), 1000, &back));
        ExpectSameSheet(back, SettledHere(pieces));
    }

    // Sheets of some megabytes one after the other, in order and not: each holds its own cells,
    // never those of a sheet taken before it in the same room.
    for (const bool ordered : {true, false, true}) {
        SCOPED_TRACE(ordered);
        std::vector<SentCell> cells;
        for (int row = 1; row <= 40000; ++row)
            for (int col = 1; col <= 3; ++col)
                cells.push_back({ordered ? row : 40001 - row,
                                 col,
                                 {CellKind::Text,
                                  QString::number(ordered ? row * 10 + col : -row * 10 - col), 0}});
        const Pieces pieces = {cells};
        WorkbookReadResult back;
        ASSERT_TRUE(workbook::DecodeReadResult(AnswerOf(pieces), 1'000'000, &back));
        ExpectSameSheet(back, SettledHere(pieces));
    }
}

TEST(WorkbookReader, ASheetWhoseTextsGrowToMebibytesKeepsEveryText) {
    SheetContent sheet;
    std::vector<SheetContent::TextRef> refs;
    for (int i = 0; i < 120000; ++i)
        refs.push_back(
            sheet.AddText(QStringLiteral("第%1行的一段比较长的文字，用来让文字的块长到几兆字节")
                              .arg(i)
                              .repeated(2)));
    ASSERT_GT(sheet.Texts().size(), 4 << 20);
    for (int i = 0; i < 120000; i += 997)
        ASSERT_EQ(sheet.TextOf(refs[size_t(i)]),
                  QStringLiteral("第%1行的一段比较长的文字，用来让文字的块长到几兆字节")
                      .arg(i)
                      .repeated(2))
            << i;
}

TEST(WorkbookReaderProcess, AnAnswerWithACellThatDoesNotHoldTogetherIsRefused) {
    // Cells in two pieces, in order, each naming a text of its own; one of them made faulty. Six
    // cells, the faulty one first, in the middle or last, in either piece; and 40,000, which
    // the caller checks part by part as they come, the faulty one also at either side of where
    // one part ends and the next begins.
    auto answer = [](size_t count, size_t faulty, const std::function<void(SheetEntry*)>& fault) {
        std::u16string texts;
        std::vector<SheetEntry> cells;
        for (quint32 i = 0; i < count; ++i) {
            texts.push_back(char16_t(u'甲' + i % 100));
            cells.push_back({i / 2 + 1, quint16(i % 2 + 1), quint8(CellKind::Text), 0, i, 1});
        }
        if (fault)
            fault(&cells[faulty]);
        workbook::AnswerWriter writer(-1);
        const size_t half = count / 2;
        writer.Take(cells.data(), half, texts.data(), half, 0);
        writer.Take(cells.data() + half, count - half, texts.data() + half, count - half, 0);
        EXPECT_TRUE(writer.End(WorkbookReadResult{}));
        return writer.Bytes();
    };
    // Where the caller's parts of cells end: at every 128 KiB of them.
    const size_t part = (size_t(128) << 10) / sizeof(SheetEntry);
    const std::vector<std::pair<size_t, std::vector<size_t>>> answers = {
        {6, {0, 1, 2, 3, 5}},
        {40000,
         {0, 1, 2, 3, 6, part - 1, part, part + 1, 2 * part + 2, 19999, 20000, 20000 + part, 39997,
          39998, 39999}},
    };
    const std::vector<std::pair<const char*, std::function<void(SheetEntry*)>>> faults = {
        {"row 0", [](SheetEntry* e) { e->row = 0; }},
        {"a row beyond a sheet's", [](SheetEntry* e) { e->row = kMaxSheetRow + 1; }},
        {"the largest row", [](SheetEntry* e) { e->row = 0xFFFFFFFF; }},
        {"column 0", [](SheetEntry* e) { e->col = 0; }},
        {"a byte that is not 0", [](SheetEntry* e) { e->zero = 1; }},
        {"an unknown kind", [](SheetEntry* e) { e->kind = quint8(CellKind::Error) + 1; }},
        {"a text beyond the texts taken", [](SheetEntry* e) { e->textSize = 70000; }},
        {"a text that wraps round", [](SheetEntry* e) { e->textAt = 0xFFFFFFFF; }},
        {"a size that wraps round", [](SheetEntry* e) { e->textSize = 0xFFFFFFFF; }},
    };
    for (const auto& [count, places] : answers) {
        SCOPED_TRACE(testing::Message() << count << " cells");
        WorkbookReadResult back;
        ASSERT_TRUE(workbook::DecodeReadResult(answer(count, 0, {}), 100000, &back));
        ASSERT_EQ(back.sheet.CellCount(), qsizetype(count));
        EXPECT_EQ(back.sheet.Cell(int(count / 2), 2).text,
                  QString(QChar(char16_t(u'甲' + (count - 1) % 100))));
        for (const auto& [name, fault] : faults) {
            for (const size_t at : places) {
                SCOPED_TRACE(testing::Message() << name << " at cell " << at);
                EXPECT_FALSE(workbook::DecodeReadResult(answer(count, at, fault), 100000, &back));
            }
        }
    }
    // A number cell's number follows its text: an answer whose texts end before the number's
    // last unit is refused, one that holds it gives the number bit for bit. The number cell
    // alone, and at each place of eight cells, whose texts come before its own.
    const double number = 1234.5;
    for (const size_t numberUnits : {size_t(3), size_t(4)}) {
        for (const size_t cells : {size_t(1), size_t(8)}) {
            for (size_t place = 0; place < cells; ++place) {
                SCOPED_TRACE(testing::Message()
                             << numberUnits << " units, cell " << place << " of " << cells);
                std::u16string texts(cells - 1, u'x');
                texts += u"7";
                texts.resize(cells + 4);
                std::memcpy(texts.data() + cells, &number, sizeof number);
                std::vector<SheetEntry> row;
                for (size_t i = 0, other = 0; i < cells; ++i)
                    row.push_back(i == place
                                      ? SheetEntry{1, quint16(i + 1), quint8(CellKind::Number), 0,
                                                   quint32(cells - 1), 1}
                                      : SheetEntry{1, quint16(i + 1), quint8(CellKind::Text), 0,
                                                   quint32(other++), 1});
                workbook::AnswerWriter writer(-1);
                writer.Take(row.data(), row.size(), texts.data(), cells + numberUnits, 0);
                EXPECT_TRUE(writer.End(WorkbookReadResult{}));
                WorkbookReadResult back;
                const bool taken = workbook::DecodeReadResult(writer.Bytes(), 100000, &back);
                EXPECT_EQ(taken, numberUnits == 4);
                if (taken) {
                    const SheetCell cell = back.sheet.Cell(1, int(place) + 1);
                    EXPECT_EQ(cell.text, QStringLiteral("7"));
                    EXPECT_TRUE(SameBits(cell.number, number));
                }
            }
        }
    }

    // A number given a text added before others has the text again, with its number after it.
    SheetContent here;
    const SheetContent::TextRef five = here.AddText(u"5");
    here.Set(1, 1, CellKind::Text, here.AddText(u"甲"));
    here.Set(1, 2, CellKind::Number, five, 5.0);
    here.Finish();
    EXPECT_EQ(here.Cell(1, 1).text, QStringLiteral("甲"));
    EXPECT_EQ(here.Cell(1, 2).text, QStringLiteral("5"));
    EXPECT_EQ(here.Cell(1, 2).number, 5.0);
}

TEST(WorkbookReaderProcess, ALimitStopsTheReaderAndNotTheCaller) {
    QTemporaryDir dir;
    // Reading a file that never ends (a pipe nobody writes to) runs into the deadline.
    const QString fifo = dir.filePath(QStringLiteral("endless.xlsx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WorkbookLimits oneSecond;
    oneSecond.maxReaderSeconds = 1;
    EXPECT_EQ(ReadActiveSheet(fifo, oneSecond).error, WorkbookReadError::ReaderOutOfTime);

    // A workbook that unpacks to more than the reader's memory. Under AddressSanitizer the
    // process limit cannot be set (the sanitizer reserves its shadow memory beyond any such
    // limit), and the sanitizer's own allocation limits do not stop this reader in time.
    if (VLT_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the reader's memory limit is not enforced under AddressSanitizer";
    XlsxParts parts;
    const QString bomb = dir.filePath(QStringLiteral("bomb.xlsx"));
    const QByteArray blanks(1 << 20, ' ');
    ASSERT_TRUE(WriteXlsx(bomb, parts, QStringLiteral("xl/worksheets/sheet1.xml"), [&](int i) {
        if (i == 0)
            return QByteArray("<worksheet><sheetData>");
        return i <= 200 ? blanks : QByteArray();
    }));
    WorkbookLimits smallMemory;
    smallMemory.maxUnpackedBytes = qint64(1) << 30;
    smallMemory.maxReaderMemoryBytes = qint64(64) << 20;
    const WorkbookReadResult read = ReadActiveSheet(bomb, smallMemory);
    EXPECT_TRUE(read.error == WorkbookReadError::ReaderOutOfMemory ||
                read.error == WorkbookReadError::TooLarge)
        << int(read.error) << " " << read.detail.toStdString();
}

namespace {

// The reader program replaced for as long as it lives.
class ReaderStandIn {
public:
    explicit ReaderStandIn(const QString& program) { workbook::SetReaderStandInForTests(program); }
    ~ReaderStandIn() { workbook::SetReaderStandInForTests(QString()); }
    ReaderStandIn(const ReaderStandIn&) = delete;
    ReaderStandIn& operator=(const ReaderStandIn&) = delete;
};

// The soft and hard limits of a process by the names /proc gives them ("Max cpu time"); empty
// once the process is gone.
std::map<std::string, std::pair<std::string, std::string>> LimitsOf(pid_t pid) {
    std::map<std::string, std::pair<std::string, std::string>> limits;
    QFile file(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return limits;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The name fills the first 26 columns, the soft and the hard limit follow.
        if (line.size() <= 26 || !line.startsWith("Max "))
            continue;
        const QList<QByteArray> values = line.mid(26).simplified().split(' ');
        if (values.size() >= 2)
            limits[line.left(26).trimmed().toStdString()] = {values[0].toStdString(),
                                                             values[1].toStdString()};
    }
    return limits;
}

// The children of this process (as /proc lists them).
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> rest = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == getpid())
            children.push_back(pid);
    }
    return children;
}

} // namespace

TEST(WorkbookReaderProcess, TheProcessorTimeLimitStopsAReaderWellWithinItsDeadline) {
    // No workbook is sure to cost more than a second of processor time on every machine, so the
    // reader here is one that never ends, which limits itself as the reader does. Stopped by the
    // processor limit, it ends as out of time by that limit, not by the deadline a minute away.
    const QString spin = QStringLiteral(VLT_BIN_DIR "/veltrane-reader-spin");
    ASSERT_TRUE(QFileInfo(spin).isExecutable());
    const ReaderStandIn standIn(spin);
    WorkbookLimits oneSecond;
    oneSecond.maxReaderCpuSeconds = 1;
    oneSecond.maxReaderSeconds = 60;
    const WorkbookReadResult read = ReadActiveSheet(Fixture("kinds.xlsx"), oneSecond);
    EXPECT_EQ(read.error, WorkbookReadError::ReaderOutOfTime) << read.detail.toStdString();
    EXPECT_TRUE(read.detail.startsWith(QStringLiteral("processor time limit")))
        << read.detail.toStdString();
}

// The reader limits itself before it opens the workbook: while it waits to open one that is a
// pipe nobody writes to yet, its limits are those given, and its standard streams lead nowhere.
TEST(WorkbookReaderProcess, TheReaderIsLimitedBeforeItOpensTheWorkbook) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("waiting.xlsx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WorkbookLimits limits;
    limits.maxReaderMemoryBytes = qint64(300) << 20;
    limits.maxReaderCpuSeconds = 17;
    limits.maxReaderSeconds = 60;
    std::future<WorkbookReadResult> reading =
        std::async(std::launch::async, [&] { return ReadActiveSheet(fifo, limits); });

    // Looked at until the last of the limits the reader sets (the file size) shows, or the
    // reader's deadline ends the read.
    std::map<std::string, std::pair<std::string, std::string>> seen;
    pid_t reader = 0;
    auto allSet = [&] {
        return seen["Max cpu time"].first == "17" && seen["Max file size"].first == "0";
    };
    while (reading.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
        for (const pid_t child : Children()) {
            seen = LimitsOf(child);
            reader = child;
            if (allSet())
                break;
        }
        if (allSet())
            break;
    }
    ASSERT_NE(reader, 0) << "no reader was seen";
    std::vector<std::string> streams;
    for (int fd = 0; fd <= 3; ++fd) {
        char target[256] = {};
        const std::string link = "/proc/" + std::to_string(reader) + "/fd/" + std::to_string(fd);
        const ssize_t size = readlink(link.c_str(), target, sizeof target - 1);
        streams.emplace_back(target, size_t(std::max<ssize_t>(size, 0)));
    }
    const QStringList descriptors =
        QDir(QStringLiteral("/proc/%1/fd").arg(reader)).entryList(QDir::System, QDir::Name);
    // Nobody came: the reader is let go on an empty workbook, once it waits for one (before
    // that, there is no reader of the pipe to open it for).
    for (int tries = 0; tries < 3000; ++tries) {
        const int writer = open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
            break;
        }
        if (reading.wait_for(std::chrono::milliseconds(10)) != std::future_status::timeout)
            break;
    }
    const WorkbookReadResult read = reading.get();
    EXPECT_EQ(read.error, WorkbookReadError::NotAWorkbook) << read.detail.toStdString();

    using Limit = std::pair<std::string, std::string>;
    EXPECT_EQ(seen["Max cpu time"], Limit("17", "18"));
    EXPECT_EQ(seen["Max file size"], Limit("0", "0"));
    EXPECT_EQ(seen["Max core file size"], Limit("0", "0"));
    if (!VLT_ADDRESS_SANITIZER) {
        const std::string memory = std::to_string(limits.maxReaderMemoryBytes);
        EXPECT_EQ(seen["Max data size"], Limit(memory, memory));
        // The address space has room above that for the reader's code and libraries.
        const qint64 space =
            QByteArray::fromStdString(seen["Max address space"].first).toLongLong();
        EXPECT_GT(space, limits.maxReaderMemoryBytes);
        EXPECT_LE(space, 2 * limits.maxReaderMemoryBytes + (qint64(1) << 30));
    }
    EXPECT_EQ(streams[0], "/dev/null");
    EXPECT_EQ(streams[1], "/dev/null");
    EXPECT_EQ(streams[2], "/dev/null");
    EXPECT_EQ(streams[3].rfind("pipe:", 0), 0u) << streams[3];
    // Nothing else of this process is open there.
    EXPECT_EQ(descriptors, QStringList({"0", "1", "2", "3"}));
}

// A sheet's stated range reserves room for its cells only when it is sane: a range over the
// whole sheet holding two cells is read in a reader of 64 MiB.
TEST(WorkbookReaderProcess, AStatedRangeBeyondTheCellsReservesNothingForThem) {
    QTemporaryDir dir;
    XlsxParts parts(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>甲</t></is></c></row>)"
                    R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c></row>)");
    QByteArray& sheet = parts.parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    sheet.replace("<sheetData>", R"(<dimension ref="A1:XFD1048576"/><sheetData>)");
    ASSERT_TRUE(sheet.contains("<dimension"));
    const QString path = dir.filePath(QStringLiteral("range.xlsx"));
    ASSERT_TRUE(WriteXlsx(path, parts));
    WorkbookLimits small;
    small.maxReaderMemoryBytes = qint64(64) << 20;
    small.maxCells = qint64(1) << 40;
    const WorkbookReadResult read = ReadActiveSheet(path, small);
    ASSERT_TRUE(read.Ok()) << int(read.error) << " " << read.detail.toStdString();
    EXPECT_EQ(read.sheet.Cell(1, 1).text, QStringLiteral("甲"));
    EXPECT_EQ(read.sheet.Cell(1048576, 16384).number, 7);
    EXPECT_EQ(read.sheet.CellCount(), 2);
}

namespace {

// This program's stderr pointed at a regular file for as long as it lives, as when the output of
// a run is kept in a file.
class StderrToFile {
public:
    explicit StderrToFile(const QString& path) : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int fd = open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_GE(dup2(fd, STDERR_FILENO), 0);
        close(fd);
    }
    ~StderrToFile() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    int saved_;
};

} // namespace

TEST(WorkbookReaderProcess, AWorkbookThatCrashesTheLibrariesEndsInAnErrorHere) {
    QTemporaryDir dir;
    for (const bool toFile : {false, true}) {
        // The reader's last words (the assertion) do not change how it ended, also when this
        // program's stderr is a file.
        SCOPED_TRACE(toFile ? "stderr a regular file" : "stderr as it is");
        std::optional<StderrToFile> redirected;
        if (toFile)
            redirected.emplace(dir.filePath(QStringLiteral("stderr.txt")));
        // A copy of kinds.xlsx with "&#x110000;" in a text: orcus stops its process on it with
        // an assertion, which no catch stops.
        const WorkbookReadResult xlsx =
            ReadActiveSheet(Fixture("hostile/charref-beyond-unicode.xlsx"));
        EXPECT_EQ(xlsx.error, WorkbookReadError::ReaderCrashed) << xlsx.detail.toStdString();
        EXPECT_TRUE(xlsx.detail.contains(QStringLiteral("signal 6"))) << xlsx.detail.toStdString();
        // A copy of kinds.xls with two bytes changed, on which FreeXL's opening of the file
        // ends its process (SIGSEGV).
        const WorkbookReadResult xls = ReadActiveSheet(Fixture("hostile/freexl-crash.xls"));
        EXPECT_EQ(xls.error, WorkbookReadError::ReaderCrashed) << xls.detail.toStdString();
        // The reader process is there for the next workbook.
        EXPECT_TRUE(ReadActiveSheet(Fixture("kinds.xlsx")).Ok());
    }
}

// ---------------------------------------------------------------- the .xls container

TEST(XlsReader, ALoopingChainOrARepeatedFatSectorIsRefusedWithin50MiB) {
    QTemporaryDir dir;
    // Run in the reader process with a tight memory limit: unchecked, the loop needs a gigabyte.
    WorkbookLimits tight;
    tight.maxReaderMemoryBytes = qint64(50) << 20;
    for (bool repeated : {true, false}) {
        SCOPED_TRACE(repeated ? "a FAT sector listed 16,000 times" : "a loop in the directory");
        const QString path =
            WriteBytes(dir, QStringLiteral("loop.xls"), LoopingCompoundFile(repeated));
        const WorkbookReadResult read = ReadActiveSheet(path, tight);
        EXPECT_EQ(read.error, WorkbookReadError::NotAWorkbook) << read.detail.toStdString();
    }
}

TEST(XlsReader, SheetsAreCappedAndEachReadOnce) {
    // 32,000 sheets at the offset of the workbook's own records: refused before any is read.
    EXPECT_EQ(workbook::CheckXls(CompoundFileWith(WorkbookWithSheetsAt(32000, 0)), {}).error,
              WorkbookReadError::TooLarge);
    // Two sheets at one offset do not hold together.
    EXPECT_EQ(workbook::CheckXls(CompoundFileWith(WorkbookWithSheetsAt(2, 0)), {}).error,
              WorkbookReadError::Damaged);
    // One sheet after the workbook's records is what a workbook looks like.
    QByteArray one = WorkbookWithSheetsAt(1, 0);
    Put32(one, 20 + 4, quint32(one.size())); // the BOUNDSHEET's offset: just past the EOF
    one += Bof() + BiffRecord(0x000A, QByteArray());
    const WorkbookReadResult read = workbook::CheckXls(CompoundFileWith(one), {});
    EXPECT_TRUE(read.Ok()) << read.detail.toStdString();
}
