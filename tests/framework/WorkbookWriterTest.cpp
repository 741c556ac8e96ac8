/*
 * Tests for WriteWorkbook: each test builds a WorkbookSheet, writes it to a temporary .xlsx and
 * reads it back through openpyxl (as JSON cells with value, pytype, dataType, format and align,
 * plus the sheet's sheets, columns, dimension and merged lists) or through ReadActiveSheet. A
 * sheet is laid out as an optional title row, merged across titleColumns, then the given rows,
 * then streamedRowCount rows that streamedRow fills on demand. The last test runs an export in a
 * child that halts at a kill point, checks that a concurrent export leaves its scratch folder and
 * staged file alone, and checks that the next export after the kill clears them.
 */
#include "framework/WorkbookWriter.h"

#include "framework/WorkbookReader.h"
#include "support/DiskFaults.h"
#include "support/OpenpyxlReader.h"
#include "support/TempProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vlt;
using vlt::test::OpenpyxlCell;
using vlt::test::ReadWithOpenpyxl;

namespace {

// "@" is the spreadsheet number format for text; every written cell, including the title and empty
// cells, is expected to carry it.
const QString kText = QStringLiteral("@");

// Texts a spreadsheet program would turn into numbers, dates, formulas or truth values when typed.
const QStringList kLookAlikes = {
    QStringLiteral("000123"),
    QStringLiteral("1E5"),
    QStringLiteral("=1+1"),
    QStringLiteral("0012"),
    QStringLiteral("6222021234567890123"),
    QStringLiteral("12.50"),
    QStringLiteral("TRUE"),
    QStringLiteral("2011-03-15"),
    QStringLiteral("-5"),
    QStringLiteral("+86 21"),
    QStringLiteral("'批量"),
    QStringLiteral("张三 "),
};

} // namespace

// Row 1 holds the twelve look-alikes in columns A to L, and row 2 holds a short row with an empty
// middle text, so the used range should end at L2.
TEST(WorkbookWriter, EveryValueStaysTextInTextFormat) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.rows.push_back(kLookAlikes);
    sheet.rows.push_back({QStringLiteral("a"), QString(), QStringLiteral("c")});
    ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);

    const QJsonObject book = ReadWithOpenpyxl(path);
    EXPECT_EQ(book.value("sheets").toArray(), QJsonArray({"kvqb-tool"}));
    for (int i = 0; i < kLookAlikes.size(); ++i) {
        SCOPED_TRACE(kLookAlikes[i].toStdString());
        // OpenpyxlCell takes a 1-based row and then a 1-based column, so index 0 maps to column A.
        const QJsonObject cell = OpenpyxlCell(book, 1, i + 1);
        EXPECT_EQ(cell.value("value").toString(), kLookAlikes[i]);
        EXPECT_EQ(cell.value("pytype").toString(), "str");
        // "s" is the stored string type, so the value was not kept as a number, a formula or a
        // boolean that merely displays as text.
        EXPECT_EQ(cell.value("dataType").toString(), "s");
        EXPECT_EQ(cell.value("format").toString(), kText);
    }
    // An empty text leaves an empty cell that is still formatted as text.
    const QJsonObject empty = OpenpyxlCell(book, 2, 2);
    EXPECT_TRUE(empty.value("value").isNull());
    EXPECT_EQ(empty.value("format").toString(), kText);
    // The whole sheet, also where nothing was written, is in text format.
    const QJsonArray columns = book.value("columns").toArray();
    // A single column range from 1 to 16384 covers every column the format allows, so text typed
    // later anywhere in the sheet also stays text.
    ASSERT_EQ(columns.size(), 1);
    EXPECT_EQ(columns[0].toObject().value("min").toInt(), 1);
    EXPECT_EQ(columns[0].toObject().value("max").toInt(), 16384);
    EXPECT_EQ(columns[0].toObject().value("format").toString(), kText);
    // The declared used range is what was written, not every formatted column.
    EXPECT_EQ(book.value("dimension").toString(), "A1:L2");
}

// The title takes row 1 and the header row 2, so streamed row i lands on row i + 3. Only i == 1
// adds a third cell, yet the header is already three wide, so the range is A1:C5 and the title
// merge is A1:C1.
TEST(WorkbookWriter, StreamedRowsFollowTheGivenOnesAndBoundTheUsedRange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("streamed.xlsx"));
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.title = QStringLiteral("批量代发");
    sheet.titleColumns = 3;
    sheet.rows = {{"序号", "账号", "户名"}};
    sheet.streamedRowCount = 3;
    sheet.streamedRow = [](qsizetype i, QStringList& cells) {
        EXPECT_TRUE(cells.isEmpty()); // every row starts empty
        cells << QString::number(i + 1) << QStringLiteral("0062%1").arg(i);
        if (i == 1)
            cells << QStringLiteral("张三");
    };
    ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);
    const QJsonObject book = ReadWithOpenpyxl(path);
    EXPECT_EQ(book.value("dimension").toString(), "A1:C5");
    EXPECT_EQ(book.value("merged").toArray(), QJsonArray({"A1:C1"}));
    EXPECT_EQ(OpenpyxlCell(book, 2, 3).value("value").toString(), QStringLiteral("户名"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(OpenpyxlCell(book, 3 + i, 1).value("value").toString(), QString::number(i + 1));
        const QJsonObject account = OpenpyxlCell(book, 3 + i, 2);
        EXPECT_EQ(account.value("value").toString(), QStringLiteral("0062%1").arg(i));
        EXPECT_EQ(account.value("dataType").toString(), "s");
        EXPECT_EQ(account.value("format").toString(), kText);
    }
    EXPECT_EQ(OpenpyxlCell(book, 4, 3).value("value").toString(), QStringLiteral("张三"));
}

// The second row is 730 columns wide: 702 is ZZ, 703 is AAA, 729 is ABA and 730 is ABB, so the
// dimension must end at ABB2.
TEST(WorkbookWriter, AwkwardTextsAndFarColumnsComeBackAsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("awkward.xlsx"));
    const QStringList awkward = {
        QStringLiteral("a&b<c>d\"e'f"), QStringLiteral(" 前导空格"),    QStringLiteral("尾随空格 "),
        QStringLiteral("\t制表"),       QStringLiteral("换\n行"),       QStringLiteral("回\r车"),
        QStringLiteral("a\x01z\x1F"),   QStringLiteral("\x0B"),         QStringLiteral("_x0041_"),
        QStringLiteral("张弢😀"),        QStringLiteral("</sheetData>"),
    };
    QStringList wide;
    for (int c = 1; c <= 730; ++c)
        wide << QStringLiteral("c%1").arg(c);
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.rows = {awkward, wide};
    ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);

    const QJsonObject book = ReadWithOpenpyxl(path);
    EXPECT_EQ(book.value("dimension").toString(), QStringLiteral("A1:ABB2"));
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    for (int i = 0; i < awkward.size(); ++i) {
        SCOPED_TRACE(i);
        // ReadActiveSheet must undo any escaping, so every awkward text, control characters
        // included, compares equal here.
        EXPECT_EQ(read.sheet.Cell(1, i + 1).text, awkward[i]);
        // openpyxl leaves the "_xHHHH_" escapes of control characters (and of an underscore
        // that would look like one) as they stand; a spreadsheet program reads them back.
        const QJsonObject cell = OpenpyxlCell(book, 1, i + 1);
        // Indices 5 to 8 (the carriage return, the two control-character texts and "_x0041_") are
        // skipped for openpyxl only, since it returns them still escaped.
        if (i < 5 || i > 8) {
            EXPECT_EQ(cell.value("value").toString(), awkward[i]);
        }
        EXPECT_EQ(cell.value("format").toString(), kText);
    }
    // Column names past Z, ZZ and into three letters.
    for (int c : {1, 26, 27, 52, 53, 702, 703, 729, 730})
        EXPECT_EQ(OpenpyxlCell(book, 2, c).value("value").toString(), QStringLiteral("c%1").arg(c));
}

TEST(WorkbookWriter, ManyStreamedRowsComeBackInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.xlsx"));
    // The title sits on row 1, so streamed row i is read back from row i + 2, and the last one,
    // 29999, lands on row 30001.
    constexpr int kStreamed = 30000; // many times what the writer holds before it writes on
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.title = QStringLiteral("批量代发");
    sheet.titleColumns = 3;
    sheet.streamedRowCount = kStreamed;
    sheet.streamedRow = [](qsizetype i, QStringList& cells) {
        cells << QString::number(i + 1) << QStringLiteral("张三%1").arg(i)
              << QStringLiteral("1.00");
    };
    ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);
    const WorkbookReadResult read = ReadActiveSheet(path);
    ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
    EXPECT_EQ(read.sheet.Cell(1, 1).text, sheet.title);
    // The probes cover the first rows, both sides of 5000, a row in the middle and the last row,
    // so a reordering or a lost batch inside the stream would show.
    for (int i : {0, 1, 4999, 5000, 12345, kStreamed - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.sheet.Cell(i + 2, 1).text, QString::number(i + 1));
        EXPECT_EQ(read.sheet.Cell(i + 2, 2).text, QStringLiteral("张三%1").arg(i));
    }
    // Row 30003 lies past the last written row, so nothing beyond the stream may have been
    // written.
    EXPECT_EQ(read.sheet.Cell(kStreamed + 3, 1).kind, CellKind::Empty);
}

// A title over 7 or 5 columns is merged to G1 or E1. A one-column title is left as a single cell
// with no merge, yet it is still centred and still text.
TEST(WorkbookWriter, TitleIsMergedAndCentredOverItsColumns) {
    QTemporaryDir dir;
    struct Case {
        int titleColumns;
        const char* merged; // nullptr: a single cell, nothing merged
    };
    for (const Case& c : {Case{7, "A1:G1"}, Case{5, "A1:E1"}, Case{1, nullptr}}) {
        SCOPED_TRACE(c.titleColumns);
        const QString path = dir.filePath(QStringLiteral("t%1.xlsx").arg(c.titleColumns));
        WorkbookSheet sheet;
        sheet.name = QStringLiteral("kvqb-tool");
        sheet.title = QStringLiteral("批量行内转账");
        sheet.titleColumns = c.titleColumns;
        sheet.rows = {{QStringLiteral("h1"), QStringLiteral("h2")}};
        ASSERT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Ok);
        const QJsonObject book = ReadWithOpenpyxl(path);
        EXPECT_EQ(book.value("merged").toArray(), c.merged ? QJsonArray({c.merged}) : QJsonArray());
        const QJsonObject title = OpenpyxlCell(book, 1, 1);
        EXPECT_EQ(title.value("value").toString(), sheet.title);
        EXPECT_EQ(title.value("dataType").toString(), "s");
        EXPECT_EQ(title.value("format").toString(), kText);
        EXPECT_EQ(title.value("align").toString(), "center");
        EXPECT_EQ(OpenpyxlCell(book, 2, 1).value("value").toString(), "h1");
        EXPECT_EQ(OpenpyxlCell(book, 2, 2).value("value").toString(), "h2");
    }
}

// The target already holds bytes, and a 40000-character cell makes the write fail. The whole file
// is read back, so a truncation or a partial overwrite of the target would fail the check.
TEST(WorkbookWriter, AFailedWriteLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.rows = {{QString(40000, QLatin1Char('x'))}}; // beyond what a cell can hold
    EXPECT_EQ(WriteWorkbook(path, sheet), WorkbookWriteResult::Failed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old content"));
    // A folder that does not exist cannot receive the file.
    sheet.rows = {{QStringLiteral("x")}};
    EXPECT_EQ(WriteWorkbook(dir.filePath(QStringLiteral("no/such/dir/a.xlsx")), sheet),
              WorkbookWriteResult::Failed);
}

namespace {

// The listing includes hidden and system entries and is sorted by name, so leftovers are seen even
// when hidden, and two listings can be compared directly.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A sheet of `rows` streamed rows; the child's export is killed amid the rows it writes when
// `killAt` is one of them (the rows are asked for twice: the second time they are written).
WorkbookSheet Rows(qsizetype rows, qsizetype killAt = -1) {
    WorkbookSheet sheet;
    sheet.name = QStringLiteral("kvqb-tool");
    sheet.streamedRowCount = rows;
    sheet.streamedRow = [rows, killAt, asked = qsizetype(0)](qsizetype i,
                                                             QStringList& cells) mutable {
        // The counter runs across both passes over the rows. With rows = 3000 and killAt = 1500,
        // call 4500 is row 1500 of the second, writing pass.
        if (killAt >= 0 && asked++ == rows + killAt)
            test::ReachKillPoint();
        cells << QString::number(i + 1) << QStringLiteral("张三%1").arg(i)
              << QStringLiteral("1.00");
    };
    return sheet;
}

} // namespace

// The test covers twelve cases: unnamed or named staging, times three kill points, times a target
// either in the program folder or elsewhere. Points with row -1 never stop amid the rows; they
// stop in the replaced sync or close call instead.
TEST(WorkbookWriter, WhatAnExportKilledAnywhereLeavesIsGoneOnceTheNextExportHasRun) {
    constexpr qsizetype kRows = 3000;
    const struct {
        const char* name;
        qsizetype row;
        int (*syncFile)(int);
        int (*closeFile)(int);
    } points[] = {
        {"amid the rows", kRows / 2, ::fsync, ::close},
        {"before the sync", -1, test::SyncReachingKillPoint, ::close},
        {"before the rename", -1, ::fsync, test::CloseReachingKillPoint},
    };
    const QRegularExpression scratchName(QStringLiteral("^vlt-scratch-[A-Za-z0-9]{6}$"));
    const QRegularExpression stagedName(
        QStringLiteral("^batch\\.xlsx\\.vlt-stage-[A-Za-z0-9]{6}$"));
    for (const bool unnamed : {true, false}) {
        for (const auto& point : points) {
            for (const bool inProgramFolder : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << (unnamed ? "unnamed" : "named") << ", killed " << point.name
                             << (inProgramFolder ? ", program folder" : ", another folder"));
                test::TempProgramDir prog;
                QTemporaryDir other, tmp;
                // Scratch folders are made under the temporary location, so pointing it at tmp
                // lets the test count them there.
                test::TmpdirSetTo tmpdir(tmp.path());
                const QString folder = inProgramFolder ? prog.Path() : other.path() + '/';
                const QString target = folder + QStringLiteral("batch.xlsx");
                // The staging mode is set for the whole case, so the child, the concurrent export
                // and the clean-up export all use the same mode.
                detail::SaveCalls calls = detail::saveCalls;
                calls.unnamedStaging = unnamed;
                test::SaveCallsReplaced staging(calls);
                test::ChildAtKillPoint child([&] {
                    // These replacements are made inside the child only, so the parent's later
                    // exports keep the real fsync and close.
                    detail::saveCalls.syncFile = point.syncFile;
                    detail::saveCalls.closeFile = point.closeFile;
                    WriteWorkbook(target, Rows(kRows, point.row));
                });
                ASSERT_TRUE(child.Reached());
                // The running export's scratch folder is held: an export meanwhile leaves it.
                const QStringList scratch = Names(tmp.path());
                ASSERT_EQ(scratch.size(), 1);
                EXPECT_TRUE(scratchName.match(scratch[0]).hasMatch()) << scratch[0].toStdString();
                EXPECT_TRUE(QFileInfo::exists(tmp.filePath(scratch[0] + "/frame.xlsx")));
                // In unnamed mode this list may be empty. It is recorded so that the concurrent
                // export can be shown to leave the folder's staged entries exactly as they were.
                const QStringList staged = Names(folder).filter(stagedName);
                // A 10-row export while the child is still halted must succeed without taking over
                // or removing the held scratch folder or the staged file.
                ASSERT_EQ(WriteWorkbook(target, Rows(10)), WorkbookWriteResult::Ok);
                EXPECT_EQ(Names(tmp.path()), scratch);
                EXPECT_EQ(Names(folder).filter(stagedName), staged);
                ASSERT_TRUE(child.Kill());

                ASSERT_EQ(WriteWorkbook(target, Rows(kRows)), WorkbookWriteResult::Ok);
                // Joining the names into one string makes a failure print whatever is left over.
                EXPECT_EQ(Names(tmp.path()).join(' ').toStdString(), "");
                EXPECT_EQ(Names(folder).join(' ').toStdString(), "batch.xlsx");
                const WorkbookReadResult read = ReadActiveSheet(target);
                ASSERT_TRUE(read.Ok()) << read.detail.toStdString();
                // No title is set, so streamed row i sits on row i + 1, and row 3000 must read
                // "3000".
                EXPECT_EQ(read.sheet.Cell(kRows, 1).text, QString::number(kRows));
            }
        }
    }
}
