/*
 * Small readers for fixed-column answers that take 1-based positions, in the style of Copy, on top
 * of common helpers. They let decoders address columns as the instrument's layout numbers them and
 * tolerate records that end early.
 */
#include "acquisition/measurements/RecordText.h"

#include "common/Funcs.h"

namespace fluxport::acquisition {

using common::Clip;
using common::Copy;
using common::StrInt;

QString recordField(const QString& s, int pos, int len)
{
    return common::LRTrim(Copy(s, pos, len));
}

bool isBlankAt(const QString& s, int pos)
{
    const QChar c = common::CharAt(s, pos);
    // CharAt gives a null character past the end, so a short record reads as blank here.
    return c.isNull() || c == u' ';
}

qint32 digitAt(const QString& s, int pos)
{
    return StrInt(Copy(s, pos, 1));
}

QDateTime mDecodeDate(const QString& s)
{
    // Worked example: digits "24" give 2024. Blank digits give 2000 because StrInt reads 0, and
    // the clip keeps the year at 2000 or later.
    const int year = Clip(2000 + StrInt(Copy(s, 4, 2)), 2000, 2100);
    const int month = Clip(StrInt(Copy(s, 6, 2)), 1, 12);
    const int hour = Clip(StrInt(Copy(s, 10, 2)), 0, 23);
    const int minute = Clip(StrInt(Copy(s, 12, 2)), 0, 59);
    // The instrument does not check its calendar: 31 April or 29 February of
    // a common year must still give a date, so the day stops at month's end.
    const int lastDay = QDate(year, month, 1).daysInMonth();
    const int day = Clip(StrInt(Copy(s, 8, 2)), 1, lastDay);
    // Tagged UTC so that no local-time zone shift is applied to the wall-clock reading.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, 0), Qt::UTC);
}

QString TDaGetword(const QString& s, int& p)
{
    if (p < 1)
        p = 1;
    if (p > s.size()) {
        ++p;
        return {};
    }
    // p is 1-based and indexOf is 0-based, hence p - 1. Worked example: "ab;cd" from p = 1 gives
    // "ab" and p = 4, then "cd" and p = 7, then empty and p = 8.
    const qsizetype semicolon = s.indexOf(u';', p - 1);
    if (semicolon < 0) {
        const QString word = s.mid(p - 1);
        p = static_cast<int>(s.size()) + 2;
        return word;
    }
    const QString word = s.mid(p - 1, semicolon - (p - 1));
    p = static_cast<int>(semicolon) + 2;
    return word;
}

} // namespace fluxport::acquisition
