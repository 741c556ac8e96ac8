#include "framework/WorkbookWriter.h"

#include "framework/FileUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>
#include <zlib.h>

namespace vlt {

namespace {

// The built-in number format "@" (text).
constexpr uint8_t kTextFormatIndex = 49;

QString LxwError(lxw_error err) {
    return QString::fromUtf8(lxw_strerror(err));
}

// Owns the workbook until it is closed; closing writes the file.
class Workbook {
public:
    // The rows go to a temporary file in `tmpdir` as they are written (the library's constant
    // memory mode), and from there into the workbook when it is closed.
    Workbook(const QByteArray& path, const QByteArray& tmpdir) : tmpdir_(tmpdir) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        options.use_zip64 = LXW_TRUE;
        book_ = workbook_new_opt(path.constData(), &options);
    }
    ~Workbook() {
        if (book_)
            workbook_close(book_); // only on an early exit: the temporary file is thrown away
    }
    lxw_workbook* get() const { return book_; }
    lxw_error Close() {
        lxw_error err = workbook_close(book_);
        book_ = nullptr;
        return err;
    }

private:
    QByteArray tmpdir_;
    lxw_workbook* book_ = nullptr;
};

// A spreadsheet program reads "_xHHHH_" in a text as the escape of one character; an underscore
// that starts such a sequence is itself escaped so that the text comes back as it was written.
// (Control characters are escaped by the library.)
QByteArray CellText(const QString& text) {
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    QString escaped = text;
    escaped.replace(escapeLike, QStringLiteral("_x005F_"));
    return escaped.toUtf8();
}

bool Fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

// The library writes the sheet's frame (its dimension, columns, the title and its merge) and
// every other part of the workbook; the rows are written by the code below into the sheet's
// part, in the form the library gives them in its streaming mode, and compressed at zlib's
// fastest level: the library's fixed level made compressing the rows a third of an export.
const char* const kSheetPart = "xl/worksheets/sheet1.xml";
constexpr int kFastest = 1;
constexpr int kZlibMemLevel = 8; // zlib's default
constexpr qsizetype kFlushBytes = 256 * 1024;
constexpr qsizetype kCellCharsMax =
    32767; // the most characters a cell holds, as the library has it

// Calls visit(rowIndex, cells) for every row below the title, the given ones then the streamed
// ones, in order, until it answers false. False then.
template <class Visit> bool ForEachRow(const WorkbookSheet& sheet, lxw_row_t first, Visit visit) {
    lxw_row_t row = first;
    for (const QStringList& cells : sheet.rows) {
        if (!visit(row++, cells))
            return false;
    }
    QStringList cells;
    for (qsizetype i = 0; i < sheet.streamedRowCount; ++i) {
        cells.clear();
        sheet.streamedRow(i, cells);
        if (!visit(row++, cells))
            return false;
    }
    return true;
}

// The text of a cell as XML character data: "&", "<" and ">" as entities, control characters
// other than tab and line feed as "_xHHHH_" (which XML cannot carry and a spreadsheet program
// reads back as the character), as the library writes them.
void AppendCellData(QByteArray& out, const QByteArray& utf8) {
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    const char* plain = p;
    for (; p < end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>')
            continue;
        if (c == '\t' || c == '\n')
            continue;
        out.append(plain, p - plain);
        plain = p + 1;
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%04X_", unsigned(c));
            out += escape;
        }
    }
    out.append(plain, end - plain);
}

// Characters, as the library counts a cell's length.
qsizetype Utf8Characters(const QByteArray& utf8) {
    qsizetype n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// One entry of the workbook's zip, written from a buffer that is handed on in large pieces.
class ZipEntryWriter {
public:
    explicit ZipEntryWriter(zipFile zip) : zip_(zip) { buffer.reserve(kFlushBytes + 64 * 1024); }
    QByteArray buffer;
    bool FlushIfFull() { return buffer.size() < kFlushBytes || Flush(); }
    bool Flush() {
        if (!buffer.isEmpty() &&
            zipWriteInFileInZip(zip_, buffer.constData(), unsigned(buffer.size())) != ZIP_OK)
            return false;
        buffer.clear();
        return true;
    }

private:
    zipFile zip_;
};

// Writes one row's cells; false (with *error) when a text is longer than a cell may be.
bool AppendRow(QByteArray& out, lxw_row_t row, const QStringList& cells, const QByteArray& style,
               QString* error) {
    out += "<row r=\"";
    out += QByteArray::number(row + 1);
    out += "\">";
    for (qsizetype col = 0; col < cells.size(); ++col) {
        const QByteArray utf8 = CellText(cells[col]);
        out += "<c r=\"";
        char name[LXW_MAX_CELL_NAME_LENGTH];
        lxw_rowcol_to_cell(name, row, lxw_col_t(col));
        out += name;
        out += "\" s=\"";
        out += style;
        if (utf8.isEmpty()) {
            out += "\"/>"; // an empty cell that keeps the text format
            continue;
        }
        if (Utf8Characters(utf8) > kCellCharsMax)
            return Fail(error, LxwError(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED));
        const char first = utf8.front();
        const char last = utf8.back();
        const bool preserve = first == ' ' || first == '\t' || first == '\n' || last == ' ' ||
                              last == '\t' || last == '\n';
        out += preserve ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                        : "\" t=\"inlineStr\"><is><t>";
        AppendCellData(out, utf8);
        out += "</t></is></c>";
    }
    out += "</row>";
    return true;
}

// Reads the current entry of the archive whole (the library's own parts are small).
bool ReadEntry(unzFile in, QByteArray& data) {
    if (unzOpenCurrentFile(in) != UNZ_OK)
        return false;
    data.clear();
    char chunk[64 * 1024];
    int n = 0;
    while ((n = unzReadCurrentFile(in, chunk, sizeof chunk)) > 0)
        data.append(chunk, n);
    return unzCloseCurrentFile(in) == UNZ_OK && n == 0;
}

// Copies the current entry of the archive as it is compressed.
bool CopyEntryRaw(unzFile in, zipFile out, const char* name, const unz_file_info64& info,
                  const zip_fileinfo& stamp) {
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK)
        return false;
    bool ok = zipOpenNewFileInZip2_64(out, name, &stamp, nullptr, 0, nullptr, 0, nullptr, method,
                                      level, 1, 0) == ZIP_OK;
    char chunk[64 * 1024];
    int n = 0;
    while (ok && (n = unzReadCurrentFile(in, chunk, sizeof chunk)) > 0)
        ok = zipWriteInFileInZip(out, chunk, unsigned(n)) == ZIP_OK;
    ok = ok && n == 0;
    ok = zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK && ok;
    return unzCloseCurrentFile(in) == UNZ_OK && ok;
}

// Writes the sheet's part: the library's frame with the rows put into its sheet data.
bool WriteSheetPart(zipFile out, const QByteArray& frame, const WorkbookSheet& sheet,
                    lxw_row_t firstRow, bool dataRows, const zip_fileinfo& stamp, QString* error) {
    // The rows go before the end of the sheet data. Without a cell in the sheet the library
    // writes the sheet data empty ("<sheetData/>"), and then there is no row to put in.
    const qsizetype at = frame.indexOf("</sheetData>");
    if (at < 0 && dataRows)
        return Fail(error, QStringLiteral("the sheet has no place for its rows"));
    // The cells carry the text format of the columns.
    static const QRegularExpression columnStyle(QStringLiteral("<col [^>]*style=\"([0-9]+)\""));
    const QByteArray style = columnStyle.match(QString::fromUtf8(frame)).captured(1).toUtf8();
    if (style.isEmpty())
        return Fail(error, QStringLiteral("the sheet has no column format"));
    const QByteArray head = at < 0 ? frame : frame.left(at);
    const QByteArray tail = at < 0 ? QByteArray() : frame.mid(at);
    if (zipOpenNewFileInZip3_64(out, kSheetPart, &stamp, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, kFastest, 0, -MAX_WBITS, kZlibMemLevel,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 1) != ZIP_OK)
        return Fail(error, QStringLiteral("cannot write the workbook"));
    ZipEntryWriter part(out);
    part.buffer = head;
    bool written =
        !dataRows || ForEachRow(sheet, firstRow, [&](lxw_row_t row, const QStringList& cells) {
            if (cells.isEmpty())
                return true;
            if (!AppendRow(part.buffer, row, cells, style, error))
                return false;
            return part.FlushIfFull() || Fail(error, QStringLiteral("cannot write the workbook"));
        });
    if (written) {
        part.buffer += tail;
        written = part.Flush() || Fail(error, QStringLiteral("cannot write the workbook"));
    }
    const bool closed = zipCloseFileInZip(out) == ZIP_OK;
    return written && (closed || Fail(error, QStringLiteral("cannot write the workbook")));
}

// Writes `path`: every entry of the library's workbook `framePath`, the sheet's part with its
// rows.
bool AssembleWorkbook(const QString& framePath, const QString& path, const WorkbookSheet& sheet,
                      lxw_row_t firstRow, bool dataRows, QString* error) {
    const QString unreadable = QStringLiteral("cannot read the workbook's parts");
    unzFile in = unzOpen64(QFile::encodeName(framePath).constData());
    if (!in)
        return Fail(error, unreadable);
    zipFile out = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!out) {
        unzClose(in);
        return Fail(error, QStringLiteral("cannot write the workbook"));
    }
    bool ok = true;
    bool sheetWritten = false;
    for (int step = unzGoToFirstFile(in); ok && step == UNZ_OK; step = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char name[512];
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            ok = Fail(error, unreadable);
            break;
        }
        zip_fileinfo stamp{};
        stamp.tmz_date = {info.tmu_date.tm_sec,  info.tmu_date.tm_min, info.tmu_date.tm_hour,
                          info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
        stamp.dosDate = info.dosDate;
        stamp.internal_fa = info.internal_fa;
        stamp.external_fa = info.external_fa;
        if (std::strcmp(name, kSheetPart) == 0) {
            QByteArray frame;
            ok = (ReadEntry(in, frame) || Fail(error, unreadable)) &&
                 WriteSheetPart(out, frame, sheet, firstRow, dataRows, stamp, error);
            sheetWritten = true;
        } else {
            ok = CopyEntryRaw(in, out, name, info, stamp) ||
                 Fail(error, QStringLiteral("cannot write the workbook"));
        }
    }
    if (ok && !sheetWritten)
        ok = Fail(error, unreadable);
    const bool closed = zipClose(out, nullptr) == ZIP_OK;
    unzClose(in);
    return ok && (closed || Fail(error, QStringLiteral("cannot write the workbook")));
}

// Sets up the sheet in the library: its name, the text format of every column, the title, and
// the used range of the rows to come. *firstRow receives the row the rows begin at, *dataRows
// whether a row below the title has cells.
bool FillSheet(lxw_workbook* book, const WorkbookSheet& sheet, lxw_row_t* firstRow, bool* dataRows,
               QString* error) {
    const QByteArray sheetName = sheet.name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(book, sheetName.constData());
    if (!ws)
        return Fail(error, QStringLiteral("invalid sheet name"));

    lxw_format* text = workbook_add_format(book);
    format_set_num_format_index(text, kTextFormatIndex);
    // The whole sheet in text format: every column carries it. The library counts a formatted
    // column as used, which would make every row of the sheet 16,384 cells wide to a reader;
    // the dimension it writes is set back to the cells actually written.
    const lxw_col_t colMin = ws->dim_colmin;
    const lxw_col_t colMax = ws->dim_colmax;
    lxw_error err = worksheet_set_column(ws, 0, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, text);
    if (err != LXW_NO_ERROR)
        return Fail(error, LxwError(err));
    ws->dim_colmin = colMin;
    ws->dim_colmax = colMax;

    lxw_row_t row = 0;
    if (!sheet.title.isEmpty()) {
        lxw_format* title = workbook_add_format(book);
        format_set_num_format_index(title, kTextFormatIndex);
        format_set_align(title, LXW_ALIGN_CENTER);
        const QByteArray utf8 = CellText(sheet.title);
        const int lastCol = std::max(sheet.titleColumns, 1) - 1;
        err = lastCol > 0
                  ? worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(lastCol), utf8.constData(), title)
                  : worksheet_write_string(ws, 0, 0, utf8.constData(), title);
        if (err != LXW_NO_ERROR)
            return Fail(error, LxwError(err));
        row = 1;
    }
    *firstRow = row;
    *dataRows = false;

    // The used range takes in every row that has cells: it is written before the rows are.
    const bool fits = ForEachRow(sheet, row, [&](lxw_row_t r, const QStringList& cells) {
        if (r >= LXW_ROW_MAX)
            return Fail(error, QStringLiteral("too many rows"));
        if (cells.size() > LXW_COL_MAX)
            return Fail(error, QStringLiteral("too many columns"));
        if (cells.isEmpty())
            return true;
        *dataRows = true;
        ws->dim_rowmin = std::min(ws->dim_rowmin, r);
        ws->dim_rowmax = std::max(ws->dim_rowmax, r);
        ws->dim_colmin = 0;
        ws->dim_colmax = std::max(ws->dim_colmax, lxw_col_t(cells.size() - 1));
        return true;
    });
    return fits;
}

} // namespace

WorkbookWriteResult WriteWorkbook(const QString& path, const WorkbookSheet& sheet, QString* error) {
    // The workbook is put together in a scratch folder of the program's own, which an export
    // that is killed leaves to the next one to take away.
    ScratchFolder scratch;
    if (!scratch.IsValid()) {
        Fail(error, scratch.ErrorString());
        return WorkbookWriteResult::CannotCreate;
    }
    const QString frameFile = scratch.FilePath(QStringLiteral("frame.xlsx"));
    const QString bookFile = scratch.FilePath(QStringLiteral("book.xlsx"));
    lxw_row_t firstRow = 0;
    bool dataRows = false;
    {
        Workbook book(QFile::encodeName(frameFile), QFile::encodeName(scratch.Path()));
        if (!book.get()) {
            Fail(error, QStringLiteral("cannot create the workbook"));
            return WorkbookWriteResult::CannotCreate;
        }
        if (!FillSheet(book.get(), sheet, &firstRow, &dataRows, error))
            return WorkbookWriteResult::Failed;
        const lxw_error err = book.Close();
        if (err != LXW_NO_ERROR) {
            Fail(error, LxwError(err));
            return WorkbookWriteResult::Failed;
        }
    }
    if (!AssembleWorkbook(frameFile, bookFile, sheet, firstRow, dataRows, error) ||
        !CopyFileAtomic(bookFile, path, error))
        return WorkbookWriteResult::Failed;
    return WorkbookWriteResult::Ok;
}

} // namespace vlt
