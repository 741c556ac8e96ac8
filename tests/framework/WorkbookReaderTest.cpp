#include "framework/WorkbookReader.h"
#include "framework/WorkbookWriter.h"

#include "support/XlsxBuilder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Formats, FixtureWorkbook, testing::Values("kinds.xlsx", "kinds.xls", "kinds-mini.xls"));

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
                  R"(<c r="F2" t="d"><v>2011-03-15T00:00:00</v></c><c r="G2" s="0"/></row>)"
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
                             {3, 1, CellKind::Text, "x"},
                             {3, 2, CellKind::Number, "5"}});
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
        {"compound file without a workbook",
         write(QStringLiteral("junk.xls"),
               QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1024, '\0')),
         WorkbookReadError::NotAWorkbook},
        {"cut-off .xls", write(QStringLiteral("cut.xls"), xlsBytes.left(2048)),
         WorkbookReadError::NotAWorkbook},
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
        }
    }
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
