/*
 * Small text helpers with no shared state; each one builds a new string from its arguments.
 */
#include "common/TbTools.h"

namespace fluxport::common {

QString FormatDatumZeitmitMilisekunden(const QDateTime& dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Width 2 is only a minimum: the year keeps all four digits and milliseconds 123 keep three,
    // so the text's length varies with the milliseconds.
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(d.day()) + u'.' + two(d.month()) + u'.' + two(d.year()) + u'_' + two(t.hour()) +
           u':' + two(t.minute()) + u':' + two(t.second()) + u':' + two(t.msec());
}

QString GetGuid()
{
    return FormatDatumZeitmitMilisekunden(QDateTime::currentDateTime());
}

QString xml_conv_float(const QString& s)
{
    QString out = s;
    out.replace(u',', u'.');
    return out;
}

QString RemoveRightCharacters(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // Code 32 and below covers the space and control characters such as tab and newline.
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    QString out;
    out.reserve(e - b);
    for (qsizetype i = b; i < e; ++i) {
        const QChar c = s.at(i);
        if (c != u',' && c != u'.' && c != u'/')
            out.append(c);
    }
    return out;
}

QString ExtractNumbers(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out.append(c);
    return out;
}

int PosR(const QString& sub, const QString& s)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype i = s.lastIndexOf(sub);
    // lastIndexOf counts from 0; adding 1 frees 0 to mean not found.
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

} // namespace fluxport::common
