/*
 * Locale-independent parsers that return std::nullopt on anything off-form, plus formatters and
 * readers for fixed-position ISO and display date texts. The parsers check every character
 * themselves. The ISO and display converters work by fixed offsets into the text.
 */
#include "common/StrictText.h"

#include <QLocale>

#include <cmath>
#include <initializer_list>

namespace fluxport::common {
namespace {

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Adds each character's distance from '0' with no check of its own, so "0912" at position 0 with
// length 4 gives 912.
int digitsValue(QStringView t, qsizetype pos, qsizetype len)
{
    int v = 0;
    for (qsizetype i = pos; i < pos + len; ++i)
        v = v * 10 + (t[i].unicode() - u'0');
    return v;
}

bool digitsAt(QStringView t, std::initializer_list<qsizetype> positions)
{
    for (qsizetype p : positions)
        if (!isDecimalDigit(t[p]))
            return false;
    return true;
}

QString twoDigitText(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

std::optional<qint64> parseStrictInteger(QStringView t)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Refuses a sign with no digits, and more than 18 digits: eighteen nines stay below the qint64
    // maximum of about 9.22e18, so the loop cannot overflow.
    if (i == t.size() || t.size() - i > 18)
        return std::nullopt;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (!isDecimalDigit(t[i]))
            return std::nullopt;
        v = v * 10 + (t[i].unicode() - u'0');
    }
    return negative ? -v : v;
}

std::optional<double> parseStrictDecimal(QStringView t)
{
    QString s = t.toString();
    // The comma becomes a point before the check, so "3,5" and "3.5" both give 3.5, and ".5" is
    // accepted.
    s.replace(u',', u'.');
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < s.size(); ++i) {
        if (isDecimalDigit(s[i]))
            ++digits;
        else if (s[i] == u'.')
            ++points;
        else
            return std::nullopt;
    }
    // A lone sign or point has no digits and is refused; "1.2.3" has two points and is refused
    // too.
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    // The C locale always reads the point as decimal separator; the finiteness check refuses a
    // value a double cannot hold.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> parseStrictBoolean(QStringView t)
{
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1")
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
        return false;
    return std::nullopt;
}

std::optional<std::pair<QDate, QTime>> parseDisplayDateTime(QStringView t)
{
    // Lengths 10, 16 and 19 are the three accepted forms; the checks below pin every separator and
    // digit position.
    if (t.size() != 10 && t.size() != 16 && t.size() != 19)
        return std::nullopt;
    if (t[2] != u'.' || t[5] != u'.' || !digitsAt(t, {0, 1, 3, 4, 6, 7, 8, 9}))
        return std::nullopt;
    const QDate date(digitsValue(t, 6, 4), digitsValue(t, 3, 2), digitsValue(t, 0, 2));
    QTime time(0, 0);
    if (t.size() >= 16) {
        if (t[10] != u' ' || t[13] != u':' || !digitsAt(t, {11, 12, 14, 15}))
            return std::nullopt;
        int seconds = 0;
        if (t.size() == 19) {
            if (t[16] != u':' || !digitsAt(t, {17, 18}))
                return std::nullopt;
            seconds = digitsValue(t, 17, 2);
        }
        time = QTime(digitsValue(t, 11, 2), digitsValue(t, 14, 2), seconds);
    }
    // Digits in place still allow impossible values: day 31 of month 02, or hour 24, makes QDate
    // or QTime invalid, and the text is refused.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair{date, time};
}

QString isoDateText(QDate d)
{
    return QString::number(d.year()).rightJustified(4, u'0') + u'-' + twoDigitText(d.month()) +
           u'-' + twoDigitText(d.day());
}

QString isoDateTimeText(QDate d, QTime t)
{
    return isoDateText(d) + u' ' + twoDigitText(t.hour()) + u':' + twoDigitText(t.minute()) + u':' +
           twoDigitText(t.second()) + u'.' + QString::number(t.msec()).rightJustified(3, u'0');
}

std::pair<QDate, QTime> parseIsoDateTime(QStringView s)
{
    if (s.size() < 10)
        return {};
    const QDate date(digitsValue(s, 0, 4), digitsValue(s, 5, 2), digitsValue(s, 8, 2));
    // A text of 10 to 22 characters keeps only its date, at midnight.
    if (s.size() < 23)
        return {date, QTime(0, 0)};
    return {date, QTime(digitsValue(s, 11, 2), digitsValue(s, 14, 2), digitsValue(s, 17, 2),
                        digitsValue(s, 20, 3))};
}

QString displayDateOfIso(QStringView iso)
{
    if (iso.size() < 10)
        return iso.toString();
    return iso.mid(8, 2) + u'.' + iso.mid(5, 2) + u'.' + iso.left(4);
}

QString displayDateTimeOfIso(QStringView iso)
{
    // Without a full hh:mm:ss part, only the date is shown.
    if (iso.size() < 19)
        return displayDateOfIso(iso);
    QString text = displayDateOfIso(iso);
    // Exactly midnight shows the date alone.
    if (iso.mid(11) != u"00:00:00.000")
        text += u' ' + iso.mid(11, 8);
    return text;
}

} // namespace fluxport::common
