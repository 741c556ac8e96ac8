#pragma once
// The shared workbook imports: rows of the active sheet of a workbook the clerk chooses, each
// handed to the page field by field, checked by the page as a keyed-in row, numbered and stored.
//
// Cells become fields as the page's record needs them: a text cell gives its text, an empty cell
// an empty text. A number cell in the amount column gives the amount with two decimals when it
// is a whole number of fen (to the 15 significant digits a spreadsheet keeps), and its exact
// value otherwise, which the page's amount check refuses. A number cell in any other column
// gives its digits when it is a whole number of at most 15 digits; any other number there (a
// fraction, or a longer number the spreadsheet has already rounded) is refused like a cell that
// is neither text, number nor empty.
//
// The whole sheet is read, and every cell of the rows to import checked, before any row is
// stored: a refused cell ("excel格式错误，...") ends the import with nothing stored. A row refused
// by the page's check, or by its store (a page's StoreRecordInRow refuses a record by deleting
// the row it was given), is not counted as stored and takes no row number. At the end list row
// 0 is selected, the amount column is totalled into *count and *total and a summary is shown.
//
// The title and header rows of the layout are skipped, but a skipped row that holds a record (an
// amount in the amount column and something in the account column; a sheet that begins with its
// header row, or without one) is imported as a data row, never dropped.
//
// Each returns the number of rows stored, or -1 when nothing was imported: no file chosen, a
// file that cannot be read (with a message), or a bad cell.
//
// mainList: the page's main list when `list` is its search-result list (search view), so that
// the row limit counts the rows of the main list and those this import adds; nullptr when `list`
// is the main list.

#include <QString>

namespace vlt {

class CBaseDialog;
class CListCtrl;

// Every page and register but two. The title and header rows are skipped (one header row when
// the sheet carries the row number in its first column, which is then left aside).
// accountColumn is the list column of the account. With amount column 0 (the registers) a row
// whose account repeats a row of the list is skipped with "导入文件中第%d行内容重复，导入失败！".
// Limit: 5000 rows. With numberAccountRefused a number cell in the account column keeps the
// two decimals of an amount, so that a page whose account must be digits refuses it with its own
// check, as it refuses any account the spreadsheet holds as a number.
int ImportExcel(CBaseDialog* page, CListCtrl* list, int amountColumn, QString* count,
                QString* total, bool rowNumberInFirstColumn, int accountColumn = 1,
                CListCtrl* mainList = nullptr, bool numberAccountRefused = false);
// The payroll page: one header row, the row number in column 1, the identity type as its code;
// limit 50000 rows; column 6 is the amount and is totalled.
int ImportPayrollExcel(CBaseDialog* page, CListCtrl* list, int accountColumn, QString* count,
                       QString* total, CListCtrl* mainList = nullptr);
// The in-bank collection page: one header row; limit 5000 rows; column 4 is the amount and is
// totalled.
int ImportCollectionExcel(CBaseDialog* page, CListCtrl* list, int accountColumn, QString* count,
                          QString* total, CListCtrl* mainList = nullptr);

} // namespace vlt
