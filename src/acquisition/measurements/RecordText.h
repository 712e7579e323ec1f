#pragma once
// Reading the instrument's fixed-column records: fields by 1-based position,
// the measurement date and the ";"-separated field reader.

#include <QDateTime>
#include <QString>

namespace fluxport::acquisition {

// `len` characters from 1-based `pos`, without leading and trailing blanks;
// empty where the record ends before `pos`.
QString recordField(const QString& s, int pos, int len);

// True when `pos` holds a blank or lies beyond the end of `s`: either way the
// instrument left that column unset.
bool isBlankAt(const QString& s, int pos);

// The number of the one-character field at `pos` (StrInt rules; blank is 0).
qint32 digitAt(const QString& s, int pos);

// The date and time of a measurement body: two-digit year (2000 + digits),
// month, day, hour and minute at positions 4, 6, 8, 10 and 12, seconds 0.
// Each field is clamped into its range (year 2000 to 2100, month 1 to 12,
// day 1 to 31, hour 0 to 23, minute 0 to 59); an empty or unreadable field
// gives its lower bound; a day beyond the end of its month becomes the
// month's last day. Always a valid date-time, carried with Qt::UTC (it is the
// instrument's wall-clock time, see MeasurementRows.h).
QDateTime mDecodeDate(const QString& s);

// The field of a ";"-separated answer that starts at 1-based `p`: the
// characters up to, not including, the next ";" or the end of `s`. Leaves `p`
// one past that ";", or two past the end of `s` when there was none. Called
// with `p` beyond the end it returns an empty text and advances `p` by 1.
// A `p` below 1 reads from the start.
QString TDaGetword(const QString& s, int& p);

} // namespace fluxport::acquisition
