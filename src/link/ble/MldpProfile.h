#pragma once
// The RN4020 data profile (MLDP): one GATT service with a data characteristic
// (written by the PC, notified by the module) and a control characteristic.
// UUIDs in the braced, upper-case GUID form the transports report; compare
// them with sameUuid(), which ignores letter case.

#include <QString>
#include <QStringView>

namespace fluxport::link::ble {

inline constexpr QStringView kMldpService = u"{00035B03-58E6-07DD-021A-08123A000300}";
inline constexpr QStringView kMldpData = u"{00035B03-58E6-07DD-021A-08123A000301}";
inline constexpr QStringView kMldpControl = u"{00035B03-58E6-07DD-021A-08123A0003FF}";

// Characters of one write to the data characteristic: the module takes 16
// characters at a time.
inline constexpr int kChunkChars = 16;

inline bool sameUuid(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace fluxport::link::ble
