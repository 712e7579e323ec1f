#pragma once
// Text helpers of the document side: the time-stamp identifier of ZIV
// documents, decimal-point conversion, character filters, search from the
// right.

#include <QDateTime>
#include <QString>

namespace fluxport::common {

// 'DD.MM.YYYY_hh:mm:ss:ms': every field at least two digits, never cut
// (so milliseconds 5 give "05" and 123 give "123").
QString FormatDatumZeitmitMilisekunden(const QDateTime& dt);

// The transmission identifier of a document that got none from the office
// software. Despite the design's name it is no GUID but a time stamp:
// FormatDatumZeitmitMilisekunden of the current local time, so two documents
// made in the same millisecond get the same identifier.
QString GetGuid();

// Every ',' replaced by '.'.
QString xml_conv_float(const QString& s);

// Trimmed of characters up to code 32 at both ends, then every ',', '.' and
// '/' removed.
QString RemoveRightCharacters(const QString& s);

// Only the digits '0'..'9' of `s`, in order.
QString ExtractNumbers(const QString& s);

// 1-based position of the last occurrence of `sub` in `s`; 0 when it does not
// occur or `sub` is empty.
int PosR(const QString& sub, const QString& s);

} // namespace fluxport::common
