#pragma once
// Date and time of a measurement as the document carries them. The time
// stamp is first brought into its German text form DD.MM.YYYY hh:mm:ss with
// fixed digits (never the user's locale), then cut: the date goes out as
// YYYY-MM-DD, the time as hh:mm:ss.

#include <QDateTime>
#include <QString>

namespace fluxport::zivexport {

// "DD.MM.YYYY hh:mm:ss" of the wall-clock date and time of `zeit` (seconds
// always written, also at midnight). Empty for a null or invalid date.
QString zeitText(const QDateTime& zeit);

// Characters 7 to 10, "-", characters 4 and 5, "-", characters 1 and 2 of
// `Sdate` (1-based; whatever stands there, nothing where the text is
// shorter): "07.03.2024" gives "2024-03-07".
QString XmlIsoDateStr(const QString& Sdate);

// Date and Time of a measurement record.
struct MeasureStamp
{
    QString Date; // YYYY-MM-DD
    QString Time; // hh:mm:ss, with the blank in front that the builder trims
};

// XmlIsoDateStr of the first ten characters of zeitText(zeit), and the part
// behind them.
MeasureStamp measureStamp(const QDateTime& zeit);

} // namespace fluxport::zivexport
