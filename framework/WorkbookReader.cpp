#include "framework/WorkbookReader.h"

#include "framework/WorkbookFormats.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vlt {

namespace {

const SheetCell kEmptyCell;

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

const SheetCell& SheetContent::Cell(int row, int col) const {
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(row, col),
                               [](const Entry& e, const std::pair<int, int>& at) {
                                   return std::make_pair(e.row, e.col) < at;
                               });
    if (it != cells_.end() && it->row == row && it->col == col)
        return it->cell;
    return kEmptyCell;
}

void SheetContent::Set(int row, int col, SheetCell cell) {
    cells_.push_back({row, col, std::move(cell)});
}

void SheetContent::Finish() {
    auto before = [](const Entry& a, const Entry& b) {
        return a.row < b.row || (a.row == b.row && a.col < b.col);
    };
    if (!std::is_sorted(cells_.begin(), cells_.end(), before))
        std::stable_sort(cells_.begin(), cells_.end(), before);
    // Of two cells at one place the later one counts; empty cells are dropped.
    size_t kept = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const bool replaced = i + 1 < cells_.size() && cells_[i + 1].row == cells_[i].row &&
                              cells_[i + 1].col == cells_[i].col;
        if (!replaced && cells_[i].cell.kind != CellKind::Empty) {
            if (kept != i)
                cells_[kept] = std::move(cells_[i]);
            ++kept;
        }
    }
    cells_.resize(kept);
    firstRow_ = cells_.empty() ? 0 : cells_.front().row;
    lastRow_ = cells_.empty() ? 0 : cells_.back().row;
}

WorkbookReadResult ReadActiveSheet(const QString& path, const WorkbookLimits& limits) {
    using workbook::Failure;
    const bool etFile =
        QFileInfo(path).suffix().compare(QLatin1String("et"), Qt::CaseInsensitive) == 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(WorkbookReadError::CannotOpen, file.errorString());
    if (file.size() > limits.maxFileBytes)
        return Failure(WorkbookReadError::TooLarge,
                       QStringLiteral("file of %1 bytes").arg(file.size()));
    const QByteArray head = file.peek(8);
    if (head.startsWith(kCompoundMagic)) {
        const QByteArray bytes = file.read(limits.maxFileBytes + 1);
        if (bytes.size() > limits.maxFileBytes)
            return Failure(WorkbookReadError::TooLarge, QStringLiteral("file grew while read"));
        return workbook::ReadXls(path, bytes, limits);
    }
    if (etFile)
        return Failure(WorkbookReadError::EtNotXls, QStringLiteral(".et not in the .xls format"));
    if (head.startsWith(kZipMagic)) {
        file.close();
        return workbook::ReadXlsx(path, limits);
    }
    return Failure(WorkbookReadError::NotAWorkbook, QStringLiteral("unknown file format"));
}

} // namespace vlt
