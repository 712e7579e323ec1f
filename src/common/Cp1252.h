#pragma once
// Windows-1252, the code page of the instrument's Bluetooth LE payloads and
// of the scratch tables' 8-bit texts. Our own table: Qt builds without ICU
// have no such codec.

#include <QByteArray>
#include <QString>

namespace fluxport::common {

// One byte per character; a character the code page cannot hold becomes '?'.
// A surrogate pair (one character beyond U+FFFF) becomes one '?'.
QByteArray toCp1252(QStringView text);

// Every byte to its character. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// code, so any byte string round-trips.
QString fromCp1252(QByteArrayView bytes);

// The text as it comes back after a trip through the code page: characters
// the code page cannot hold replaced by '?'.
QString cp1252RoundTrip(QStringView text);

} // namespace fluxport::common
