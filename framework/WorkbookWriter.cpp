#include "framework/WorkbookWriter.h"

#include "framework/FileUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <xlsxwriter.h>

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

// Writes the sheet's cells into the workbook.
bool FillSheet(lxw_workbook* book, const WorkbookSheet& sheet, QString* error) {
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

    // Rows are written in order, as the streaming mode needs.
    auto writeRow = [&](const QStringList& cells) {
        if (row >= LXW_ROW_MAX)
            return Fail(error, QStringLiteral("too many rows"));
        for (qsizetype col = 0; col < cells.size(); ++col) {
            if (col >= LXW_COL_MAX)
                return Fail(error, QStringLiteral("too many columns"));
            const QByteArray utf8 = CellText(cells[col]);
            err = worksheet_write_string(ws, row, lxw_col_t(col), utf8.constData(), text);
            if (err != LXW_NO_ERROR)
                return Fail(error, LxwError(err));
        }
        ++row;
        return true;
    };
    for (const QStringList& cells : sheet.rows) {
        if (!writeRow(cells))
            return false;
    }
    QStringList cells;
    for (qsizetype i = 0; i < sheet.streamedRowCount; ++i) {
        cells.clear();
        sheet.streamedRow(i, cells);
        if (!writeRow(cells))
            return false;
    }
    return true;
}

} // namespace

WorkbookWriteResult WriteWorkbook(const QString& path, const WorkbookSheet& sheet, QString* error) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        Fail(error, scratch.errorString());
        return WorkbookWriteResult::CannotCreate;
    }
    const QString scratchFile = scratch.filePath(QStringLiteral("book.xlsx"));
    {
        Workbook book(QFile::encodeName(scratchFile), QFile::encodeName(scratch.path()));
        if (!book.get()) {
            Fail(error, QStringLiteral("cannot create the workbook"));
            return WorkbookWriteResult::CannotCreate;
        }
        if (!FillSheet(book.get(), sheet, error))
            return WorkbookWriteResult::Failed;
        const lxw_error err = book.Close();
        if (err != LXW_NO_ERROR) {
            Fail(error, LxwError(err));
            return WorkbookWriteResult::Failed;
        }
    }
    if (!CopyFileAtomic(scratchFile, path, error))
        return WorkbookWriteResult::Failed;
    return WorkbookWriteResult::Ok;
}

} // namespace vlt
