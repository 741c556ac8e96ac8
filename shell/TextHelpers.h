#pragma once
// Small text and amount helpers shared by every page, register and file routine.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vlt {

class CListCtrl;

// The number of "|" in a record line (its field count), but 1 when there is none.
int CountBarFields(QStringView line);
// Whether a character ends a record line's field, or the line: "|", CR, LF and NUL.
constexpr bool StopsRecordText(char16_t c) {
    return c == u'|' || c == u'\r' || c == u'\n' || c == 0;
}
// Whether a field of a GBK record line holds the text as it is: no "|", CR, LF or NUL, and only
// characters GBK holds by themselves.
bool IsRecordSound(QStringView text);
// Where the text first holds a character that IsRecordSound refuses, or its size when it holds
// none.
qsizetype FirstUnsoundRecordChar(QStringView text);

// The text without leading and trailing blanks. Only the blank U+0020 counts: tabs and
// full-width spaces stay. A text without blanks at its ends comes back as the very string, shared.
QString TrimSpaces(const QString& text);
QStringView TrimSpaces(QStringView text);
// The same in place: a text without blanks at its ends is left as it is.
void TrimSpacesOf(QString* text);
// Makes *to the text, in the room *to has when it holds its text alone: once the room is there,
// with no allocation and no reference count (a record's fields are put into the same strings,
// line after line).
void AssignText(QString* to, QStringView text);
// The text without line-feed characters (carriage returns stay).
QString StripNewlines(const QString& text);
// The bytes without line-feed bytes (0x0A); carriage returns stay.
QByteArray StripNewlinesAnsi(const QByteArray& bytes);

// Every character is "0" to "9" (an empty text passes).
bool IsAllDigits(const QString& text);
// Every character is "0" to "9" or "." (an empty text passes; the points are not counted).
bool IsAmountText(const QString& text);

// Tidies an amount when its field loses the focus: leading zeros dropped, nothing left becomes
// "0.00", a leading point gets a "0"; an empty text stays empty. Decimals are left as they are.
QString NormalizeAmountText(const QString& text);

// An amount in whole fen: digits with at most one point and at most two decimals ("12", "12.",
// ".5", "12.34"), at most 16 integer digits. Nothing for any other text.
std::optional<qint64> AmountTextToFen(const QString& text);
// True when the text is an amount (as AmountTextToFen reads it) above zero.
bool IsPositiveAmount(const QString& text);
// Fen written with two decimals: 1234 gives "12.34".
QString FenToAmountText(qint64 fen);

// Replaces the amount text by its Chinese capital words (壹佰元, 壹元伍分, ...). A text with
// more than two decimals is left unchanged; zero gives an empty text. At most 17 integer digits
// are written; higher digits are left out.
void AmountToChineseWords(QString* text);

// The row count of the list into *count ("%d") and the sum of column `column` into *total,
// with two decimals. The sum is exact (whole fen); a cell that is not an amount adds nothing,
// and decimals past the second are cut. Returns 0, or -1 without a list.
int SumListColumn(int column, QString* total, CListCtrl* list, QString* count);

// The local date of the time as "-%Y%m%d" (-20110315), appended to proposed file names.
QString DateSuffix(const QDateTime& time);

} // namespace vlt
