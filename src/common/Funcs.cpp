/*
 * Text and number helpers for fixed-width fields and 1-based record positions. Int0str builds on
 * Intstr, RealStr builds on roundedFixed, and StrInt upper-cases hex digits through UpStrTl. No
 * function reports an error; bad input gives 0, an empty text or a clamped value.
 */
#include "common/Funcs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace fluxport::common {

// Example: ("abc", 5) gives "abc  " and ("abcdef", 3) gives "abc".
QString SFix(const QString& s, int width)
{
    if (width <= 0)
        return s;
    if (s.size() >= width)
        return s.left(width);
    return s + QString(width - s.size(), u' ');
}

// Example: (42, 5) gives "   42"; a text already at least `width` long stays as it is.
QString Intstr(qint32 value, int width)
{
    QString text = QString::number(value);
    if (width > 0 && text.size() < width)
        text.prepend(QString(width - text.size(), u' '));
    return text;
}

QString Int0str(qint32 value, int width)
{
    QString text = Intstr(value, width);
    text.replace(u' ', u'0');
    return text;
}

namespace {

// Rounds the decimal digit string of |value| (18 significant digits) at the
// requested number of decimals, halves away from zero, and returns the
// plain fixed-point text without sign.
QString roundedFixed(double magnitude, int decimals)
{
    // Zero has no significant digits to expand, so it is written directly, e.g. "0.00" for 2
    // decimals.
    if (magnitude == 0.0)
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");

    // 18 significant digits in scientific form: d.ddddddddddddddddde±XX
    // std::to_chars, unlike printf, ignores the user's locale.
    char buf[64];
    // Precision 17 after the point gives 18 significant digits; to_chars is locale-independent, so
    // the point and the 'e' are fixed.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    const QString sci = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype ePos = sci.indexOf(u'e');
    QString digits = sci.left(ePos);
    digits.remove(u'.');
    const int exponent = sci.mid(ePos + 1).toInt();

    // Position of the decimal point within `digits`: after exponent+1 digits.
    int pointPos = exponent + 1;
    // For a value below 1 the point would lie before the first digit, so zeros are prepended until
    // it lies after the first digit.
    if (pointPos <= 0) {
        digits.prepend(QString(-pointPos + 1, u'0'));
        pointPos = 1;
    }
    const int keep = pointPos + decimals; // digits kept before rounding
    // Zeros are appended until the digit that decides the rounding exists, for example for 1e20
    // with 2 decimals.
    if (digits.size() < keep + 1)
        digits.append(QString(keep + 1 - digits.size(), u'0'));

    // Example: 0.125 with 2 decimals gives digits "0125…", keep 3, and a deciding '5', so "012"
    // becomes "013" and the result is "0.13".
    const bool roundUp = digits.at(keep).unicode() >= u'5';
    QString kept = digits.left(keep);
    // Carries run leftwards through nines. For 9.96 with 1 decimal, "99" becomes "00", a '1' is
    // prepended and the point moves right, giving "10.0".
    if (roundUp) {
        int i = kept.size() - 1;
        while (i >= 0) {
            if (kept.at(i) == u'9') {
                kept[i] = u'0';
                --i;
            } else {
                kept[i] = QChar(kept.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(u'1');
            ++pointPos;
        }
    }
    QString intPart = kept.left(pointPos);
    QString fracPart = kept.mid(pointPos);
    // Strip leading zeros of the integer part, keeping one.
    int firstNonZero = 0;
    // Only leading zeros added before the point go; the last digit of the integer part always
    // stays.
    while (firstNonZero < intPart.size() - 1 && intPart.at(firstNonZero) == u'0')
        ++firstNonZero;
    intPart = intPart.mid(firstNonZero);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    return decimals > 0 ? intPart + u'.' + fracPart : intPart;
}

} // namespace

QString RealStr(double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    QString text;
    if (std::isnan(value)) {
        text = QStringLiteral("NAN");
    } else if (std::isinf(value)) {
        text = value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    } else {
        // The sign is added afterwards, so halves round away from zero on both sides: -2.5 with 0
        // decimals gives "-3".
        text = roundedFixed(std::fabs(value), decimals);
        if (value < 0)
            text.prepend(u'-');
    }
    if (width > 0 && text.size() < width)
        text.prepend(QString(width - text.size(), u' '));
    // The cut comes after the padding, so a width above 30 still yields at most 30 characters.
    text.truncate(30);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text[point] = DezKomma;
    return text;
}

namespace {
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool isHexDigit(QChar c)
{
    return isDigit(c) || (c.unicode() >= u'A' && c.unicode() <= u'F');
}
} // namespace

qint32 StrInt(const QString& s)
{
    // A '$' anywhere switches to hex from the first '$' onwards. "x$1a;" becomes "$1A;", the run
    // "1A" is read, and the result is 26. Nothing is negative in hex, and a value above the signed
    // 32-bit maximum gives 0.
    if (s.contains(u'$')) {
        const QString hex = UpStrTl(s.mid(s.indexOf(u'$')));
        qsizetype end = 1;
        while (end < hex.size() && isHexDigit(hex.at(end)))
            ++end;
        if (end == 1)
            return 0;
        bool ok = false;
        const qint64 v = hex.mid(1, end - 1).toLongLong(&ok, 16);
        if (!ok || v > std::numeric_limits<qint32>::max())
            return 0;
        return static_cast<qint32>(v);
    }
    qsizetype start = 0;
    // The number starts at the first '-' or digit, and a '-' ends it. So "a-5" gives -5 and "5-3"
    // gives 5.
    while (start < s.size() && s.at(start) != u'-' && !isDigit(s.at(start)))
        ++start;
    if (start >= s.size())
        return 0;
    qsizetype end = start + 1;
    while (end < s.size() && isDigit(s.at(end)))
        ++end;
    const QString part = s.mid(start, end - start);
    if (part == u"-")
        return 0;
    // Longer digit runs than any 32-bit number are out of range.
    if (part.size() > 12)
        return 0;
    bool ok = false;
    const qint64 v = part.toLongLong(&ok, 10);
    if (!ok || v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min())
        return 0;
    return static_cast<qint32>(v);
}

double StrReal(const QString& s)
{
    // A '-' may only start the number; the run after it takes only ',', '.' and digits. So "12,5
    // kg" gives 12.5.
    auto isStart = [](QChar c) { return c == u',' || c == u'-' || c == u'.' || isDigit(c); };
    qsizetype start = 0;
    while (start < s.size() && !isStart(s.at(start)))
        ++start;
    if (start >= s.size())
        return 0.0;
    qsizetype end = start + 1;
    while (end < s.size() && (s.at(end) == u',' || s.at(end) == u'.' || isDigit(s.at(end))))
        ++end;
    // Only ',', '.', '-' and ASCII digits from here: a decimal comma becomes
    // a point and the number is read without regard to the locale. The whole
    // piece must be a number ("1.2.3" is none).
    std::string digits(static_cast<std::size_t>(end - start), '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const char16_t c = s.at(start + static_cast<qsizetype>(i)).unicode();
        digits[i] = c == u',' ? '.' : static_cast<char>(c);
    }
    double v = 0.0;
    const char* last = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), last, v);
    // Anything left unread, as in "1.2.3", or a failed conversion gives 0.0.
    return error == std::errc() && stop == last ? v : 0.0;
}

// Only a–z and ä, ö, ü change; ß and every other character stay as they are.
QString UpStrTl(const QString& s)
{
    QString out = s;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - 32);
        else if (u == u'ä')
            c = u'Ä';
        else if (u == u'ö')
            c = u'Ö';
        else if (u == u'ü')
            c = u'Ü';
    }
    return out;
}

bool TestString(const QString& s)
{
    // Only code 32 counts as blank, so a tab alone gives true.
    for (QChar c : s)
        if (c != u' ')
            return true;
    return false;
}

qint32 Clip(qint32 value, qint32 low, qint32 high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

double ClipDouble(double value, double low, double high)
{
    // A NaN fails both comparisons and would pass through unchanged, so it is caught first.
    if (std::isnan(value))
        return low;
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

QString LRTrim(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

QString IsoDatetime(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QStringLiteral("%1-%2-%3 %4:%5:%6:%7")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.msec(), 4, 10, QLatin1Char('0'));
}

QString Copy(const QString& s, int pos, int len)
{
    // Characters requested before position 1 are cut from the length. Example: ("abcdef", -1, 4)
    // becomes pos 1, len 2, giving "ab". mid() clips a field running past the end.
    if (pos < 1) {
        len += pos - 1;
        pos = 1;
    }
    if (len <= 0 || pos > s.size())
        return {};
    return s.mid(pos - 1, len);
}

QChar CharAt(const QString& s, int pos)
{
    if (pos < 1 || pos > s.size())
        return QChar();
    return s.at(pos - 1);
}

} // namespace fluxport::common
