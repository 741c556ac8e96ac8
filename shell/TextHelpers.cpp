#include "shell/TextHelpers.h"

#include "framework/Codec.h"
#include "framework/Controls.h"

#include <QDate>
#include <cstring>

namespace vlt {

namespace {

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Reads digits with at most one point into whole fen. Decimals past the second are cut when
// cutDecimals is set, else they make the text not an amount. False for anything else, and
// for more than maxIntDigits integer digits.
bool ParseFen(QStringView text, int maxIntDigits, bool cutDecimals, __int128* fen) {
    // One pass: the whole digits in 64 bits as far as they fit (eighteen), then in 128.
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    constexpr qsizetype kFitDigits = 18;
    quint64 low = 0;
    __int128 value = 0;
    qsizetype i = 0;
    for (; i < size && units[i] != u'.'; ++i) {
        const unsigned digit = unsigned(units[i]) - u'0';
        if (digit > 9 || i >= maxIntDigits)
            return false;
        if (i < kFitDigits)
            low = low * 10 + digit;
        else
            value = (i == kFitDigits ? __int128(low) : value) * 10 + digit;
    }
    const qsizetype wholeDigits = i;
    if (wholeDigits <= kFitDigits)
        value = low;
    int cents = 0;
    qsizetype decimals = 0;
    if (i < size) { // at the point
        for (++i; i < size; ++i, ++decimals) {
            const unsigned digit = unsigned(units[i]) - u'0';
            if (digit > 9)
                return false;
            if (decimals < 2)
                cents = cents * 10 + int(digit);
        }
        if (decimals > 2 && !cutDecimals)
            return false;
    }
    if (wholeDigits == 0 && decimals == 0)
        return false; // "" and "."
    if (decimals == 1)
        cents *= 10;
    *fen = value * 100 + cents;
    return true;
}

QString FenText(__int128 fen) {
    const int cents = static_cast<int>(fen % 100);
    __int128 whole = fen / 100;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + static_cast<char16_t>(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    return digits + QLatin1Char('.') + QChar(u'0' + cents / 10) + QChar(u'0' + cents % 10);
}

} // namespace

qsizetype FirstUnsoundRecordChar(QStringView text) {
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    const bool ideographs = AnsiHoldsIdeographs();
    for (qsizetype i = 0; i < size;) {
        const char16_t c = units[i];
        if (c < 0x80) {
            if (StopsRecordText(c))
                return i;
            ++i;
        } else if (ideographs && c >= kFirstIdeograph && c <= kLastIdeograph) {
            ++i;
        } else {
            // Characters above ASCII as far as GBK holds them by themselves.
            const qsizetype wide = AnsiWidePrefix(text.sliced(i));
            if (wide == 0)
                return i;
            i += wide;
        }
    }
    return size;
}

bool IsRecordSound(QStringView text) {
    return FirstUnsoundRecordChar(text) == text.size();
}

int CountBarFields(QStringView line) {
    const int bars = static_cast<int>(line.count(QLatin1Char('|')));
    return bars == 0 ? 1 : bars;
}

void AssignText(QString* to, QStringView text) {
    if (!to->isDetached() || to->capacity() < text.size()) {
        *to = text.toString();
        return;
    }
    // The text may be a part of *to itself: it is moved before the resize, which ends the
    // string with a NUL that could fall within it. A longer text is no part of *to.
    // An empty text may have no data at all, which memmove is not to be given.
    const qsizetype size = text.size();
    if (size == 0) {
        to->resize(0);
    } else if (size <= to->size()) {
        std::memmove(to->data(), text.data(), size_t(size) * sizeof(QChar));
        to->resize(size);
    } else {
        to->resize(size);
        std::memcpy(to->data(), text.data(), size_t(size) * sizeof(QChar));
    }
}

void TrimSpacesOf(QString* text) {
    // Looked at through a view: a string that refers to another's text stays so.
    const QStringView view(*text);
    if (view.isEmpty() || (view.front() != u' ' && view.back() != u' '))
        return;
    const QStringView trimmed = TrimSpaces(view);
    if (trimmed.size() != text->size())
        AssignText(text, trimmed);
}

QStringView TrimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.sliced(begin, end - begin);
}

QString TrimSpaces(const QString& text) {
    const QStringView trimmed = TrimSpaces(QStringView(text));
    // A text without spaces at its ends is handed back shared, not copied.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString StripNewlines(const QString& text) {
    QString result = text;
    result.remove(QLatin1Char('\n'));
    return result;
}

QByteArray StripNewlinesAnsi(const QByteArray& bytes) {
    QByteArray result = bytes;
    result.replace("\n", "");
    return result;
}

bool IsAllDigits(const QString& text) {
    for (QChar ch : text) {
        if (!IsDigit(ch))
            return false;
    }
    return true;
}

bool IsAmountText(const QString& text) {
    for (QChar ch : text) {
        if (!IsDigit(ch) && ch != QLatin1Char('.'))
            return false;
    }
    return true;
}

QString NormalizeAmountText(const QString& text) {
    if (text.isEmpty())
        return text;
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    QString rest = text.mid(zeros);
    if (rest.isEmpty())
        return QStringLiteral("0.00");
    if (rest.startsWith(QLatin1Char('.')))
        rest.prepend(QLatin1Char('0'));
    return rest;
}

std::optional<qint64> AmountTextToFen(const QString& text) {
    __int128 fen = 0;
    if (!ParseFen(text, 16, false, &fen))
        return std::nullopt;
    return static_cast<qint64>(fen);
}

bool IsPositiveAmount(const QString& text) {
    return AmountTextToFen(text).value_or(0) > 0;
}

QString FenToAmountText(qint64 fen) {
    return FenText(fen < 0 ? 0 : fen);
}

void AmountToChineseWords(QString* text) {
    if (!text)
        return;
    static const char16_t* const kDigitNames[] = {u"",   u"壹", u"贰", u"叁", u"肆",
                                                  u"伍", u"陆", u"柒", u"捌", u"玖"};
    static const char16_t* const kUnits[] = {u"分", u"角", u"元", u"拾", u"佰", u"仟", u"万",
                                             u"拾", u"佰", u"仟", u"亿", u"拾", u"佰", u"仟",
                                             u"万", u"拾", u"佰", u"仟", u"亿"};
    constexpr int kTop = 18; // the highest position written

    const QString& source = *text;
    const qsizetype point = source.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(source) : QStringView(source).left(point);
    QString decimals = point < 0 ? QStringLiteral("00") : source.mid(point + 1);
    if (decimals.size() > 2)
        return;
    if (decimals.size() < 2)
        decimals += QLatin1Char('0');

    // digit[p] is the digit at position p: 0 分, 1 角, 2 元, 3 拾, ... (digit[19] stays 0).
    int digit[kTop + 2] = {};
    // The integer part's leading digits, read exactly; reading stops at the first non-digit.
    qsizetype digits = 0;
    while (digits < whole.size() && IsDigit(whole.at(digits)))
        ++digits;
    for (int p = 2; p <= kTop && digits - (p - 2) > 0; ++p)
        digit[p] = whole.at(digits - 1 - (p - 2)).unicode() - '0';
    // The decimal part read as an integer (its leading digits): the last digit is 分.
    int cents = 0;
    for (QChar ch : decimals) {
        if (!IsDigit(ch))
            break;
        cents = cents * 10 + (ch.unicode() - '0');
    }
    digit[0] = cents % 10;
    digit[1] = cents / 10 % 10;

    QString result;
    QString section;
    auto writeDigit = [&](int p) {
        if ((!result.isEmpty() || !section.isEmpty()) && digit[p + 1] == 0)
            section += u"零";
        section += kDigitNames[digit[p]];
        section += kUnits[p];
    };
    for (int p = kTop; p >= 10; --p) {
        if (digit[p] != 0)
            writeDigit(p);
        else if (!section.isEmpty() && p == 14)
            section += u"万";
        else if (!section.isEmpty() && p == 10)
            section += u"亿";
    }
    result += section;
    section.clear();
    for (int p = 9; p >= 2; --p) {
        if (digit[p] != 0)
            writeDigit(p);
        else if (p == 6 && !section.isEmpty())
            section += u"万";
        else if (p == 2 && (!result.isEmpty() || !section.isEmpty()))
            section += u"元";
    }
    result += section;
    for (int p = 1; p >= 0; --p) {
        if (digit[p] != 0) {
            result += kDigitNames[digit[p]];
            result += kUnits[p];
        }
    }
    if (result.startsWith(u"壹拾"))
        result.remove(0, 1);
    *text = result;
}

int SumListColumn(int column, QString* total, CListCtrl* list, QString* count) {
    if (!list)
        return -1;
    const int rows = list->GetItemCount();
    // The cells are read straight from the list's model: this runs after every change of a list
    // that may hold 50,000 rows.
    const auto& cells = list->Model()->rows;
    __int128 sum = 0;
    for (int r = 0; r < rows; ++r) {
        const ListModel::Row& row = cells[static_cast<size_t>(r)];
        if (column < 0 || column >= row.Size())
            continue;
        const QStringView cell = TrimSpaces(row.Cell(column));
        __int128 fen = 0;
        if (ParseFen(cell, 25, true, &fen))
            sum += fen;
    }
    if (count)
        *count = QString::number(rows);
    if (total)
        *total = FenText(sum);
    return 0;
}

QString DateSuffix(const QDateTime& time) {
    const QDate date = time.toLocalTime().date();
    return QString::asprintf("-%04d%02d%02d", date.year(), date.month(), date.day());
}

} // namespace vlt
