#pragma once
// Strict reading of numbers, truth values and dates from text: unlike the
// lenient rules of Funcs.h (bad input reads as 0), these tell a text that is
// not what was asked for (std::nullopt), so the caller can refuse it. They
// serve the scratch store, whose fields refuse what their type cannot hold.
// Independent of the user's locale.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>
#include <utility>

namespace fluxport::common {

// Digits with an optional sign, nothing else; at most 18 digits.
std::optional<qint64> parseStrictInteger(QStringView t);

// Digits with an optional sign and at most one decimal comma or point; a
// finite value.
std::optional<double> parseStrictDecimal(QStringView t);

// "true"/"false" (any letter case), "1" or "0".
std::optional<bool> parseStrictBoolean(QStringView t);

// "DD.MM.YYYY", "DD.MM.YYYY hh:mm" or "DD.MM.YYYY hh:mm:ss" (the time is
// midnight when left out); a valid date and time.
std::optional<std::pair<QDate, QTime>> parseDisplayDateTime(QStringView t);

// "YYYY-MM-DD" and "YYYY-MM-DD hh:mm:ss.zzz", four-digit year, two-digit
// fields, three-digit milliseconds.
QString isoDateText(QDate d);
QString isoDateTimeText(QDate d, QTime t);
// Reads those two forms back; anything shorter than a date gives an invalid
// date, a date without time gives midnight.
std::pair<QDate, QTime> parseIsoDateTime(QStringView s);

// "DD.MM.YYYY" of an ISO date text, and "DD.MM.YYYY hh:mm:ss" of an ISO
// date-time text with the time left out when it is exactly midnight; a text
// too short to be a date is returned as it is.
QString displayDateOfIso(QStringView iso);
QString displayDateTimeOfIso(QStringView iso);

} // namespace fluxport::common
