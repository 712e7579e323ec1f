/*
 * Converts an analyser's advertised six-character name to its numeric serial number and that
 * number to its printed label, both by the year and month letter tables. deviceLabel chains the
 * two conversions through the decimal text, and Checkname only checks character classes.
 */
#include "link/ble/KrKs.h"

#include "common/Funcs.h"

namespace fluxport::link::ble {

namespace {

constexpr qint32 kYearBase = 2000;
constexpr qint32 kYearFactor = 1000000;
constexpr qint32 kMonthFactor = 10000;
constexpr qint32 kFirstKsMonth = 202009;
constexpr int kNameLength = 6;

// 0-based index of `c` in `table`, or -1.
int indexIn(std::u16string_view table, QChar c)
{
    const std::size_t at = table.find(c.unicode());
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

bool isCapital(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

SerienNrInt CalcSerienNrInt(const QString& ASerienNr)
{
    const QString t = common::SFix(ASerienNr, kNameLength);
    bool error = false;

    // A failed lookup gives -1, so month becomes 0, which flags the error and adds nothing to the
    // number.
    qint32 month = indexIn(monatchar, t.at(1)) + 1;
    if (month == 0)
        error = true;
    qint32 year = 0;
    const int yearIndex = indexIn(jahrchar, t.at(0));
    if (yearIndex < 0)
        error = true;
    else
        year = kYearBase + yearIndex;
    // Copy is 1-based here: characters 3 to 6 of "TA0042" give "0042", which is 42. Year letter T
    // has index 3 and month letter A gives 1, so the number is 2003 x 1,000,000 + 1 x 10,000 + 42
    // = 2003010042.
    const qint32 running = common::StrInt(common::Copy(t, 3, 4));
    if (running < 1)
        error = true;

    SerienNrInt out;
    out.SernrInt = year * kYearFactor + month * kMonthFactor + running;
    if (error) {
        out.sMsgString = kSerienNrFehler.toString();
        out.result = kSerienNrFehler.toString();
    } else {
        out.result = common::Intstr(out.SernrInt, 0);
    }
    return out;
}

QString CalcSerienNrStr(qint32 ASerien_int)
{
    const QString t = common::Intstr(ASerien_int, 0);
    // Decimal digits 3-4 are the year within the century: "2003010042" gives "03", so letter T;
    // digits 5-6, "01", give month letter A.
    const qint32 year = common::StrInt(common::Copy(t, 3, 2));
    const QChar yearLetter = year >= 0 && year < static_cast<qint32>(jahrchar.size())
                                 ? QChar(jahrchar[static_cast<std::size_t>(year)])
                                 : QChar(u'.');
    const qint32 month = common::StrInt(common::Copy(t, 5, 2));
    const QChar monthLetter = month >= 1 && month <= static_cast<qint32>(monatchar.size())
                                  ? QChar(monatchar[static_cast<std::size_t>(month - 1)])
                                  : QChar(u'.');
    const qint32 running = common::Clip(ASerien_int % kMonthFactor, 0, 9999);
    // The first six digits are YYYYMM, compared with 202009: 200301 gives KR.
    const QString prefix = common::StrInt(common::Copy(t, 1, 6)) >= kFirstKsMonth
                               ? QStringLiteral("KS")
                               : QStringLiteral("KR");
    return prefix + yearLetter + monthLetter + QStringLiteral("-") + common::Int0str(running, 4);
}

QString deviceLabel(const QString& advertisedName)
{
    // Goes through the text result, not SernrInt, so a failed name passes as "FEHLER" rather than
    // as its partial number.
    return CalcSerienNrStr(common::StrInt(CalcSerienNrInt(advertisedName).result));
}

bool Checkname(const QString& name)
{
    // Only character classes are checked: a letter such as G, absent from the tables, passes here
    // yet fails CalcSerienNrInt.
    if (name.size() != kNameLength)
        return false;
    return isCapital(name.at(0)) && isCapital(name.at(1)) && isDigit(name.at(2)) &&
           isDigit(name.at(3)) && isDigit(name.at(4)) && isDigit(name.at(5));
}

} // namespace fluxport::link::ble
