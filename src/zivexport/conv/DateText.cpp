#include "zivexport/conv/DateText.h"

#include "common/Funcs.h"

namespace fluxport::zivexport {

using common::Copy;
using common::Int0str;

QString zeitText(const QDateTime& zeit)
{
    // Field::asDateTime() gives the stored wall-clock values in date() and
    // time() even where the local zone skips that hour (isValid() false).
    const QDate d = zeit.date();
    const QTime t = zeit.time();
    if (!d.isValid())
        return {};
    return Int0str(d.day(), 2) + u'.' + Int0str(d.month(), 2) + u'.' + Int0str(d.year(), 4) + u' ' +
           Int0str(t.isValid() ? t.hour() : 0, 2) + u':' +
           Int0str(t.isValid() ? t.minute() : 0, 2) + u':' +
           Int0str(t.isValid() ? t.second() : 0, 2);
}

QString XmlIsoDateStr(const QString& Sdate)
{
    return Copy(Sdate, 7, 4) + u'-' + Copy(Sdate, 4, 2) + u'-' + Copy(Sdate, 1, 2);
}

MeasureStamp measureStamp(const QDateTime& zeit)
{
    const QString text = zeitText(zeit);
    return {XmlIsoDateStr(Copy(text, 1, 10)), text.mid(10)};
}

} // namespace fluxport::zivexport
