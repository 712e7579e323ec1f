#pragma once
// The texts of the Bluetooth LE link, byte for byte as the user sees them.

#include <QStringView>

namespace fluxport::link::ble::texts {

inline constexpr QStringView switchOnBluetooth = u"Bitte Bluetooth einschalten!";
inline constexpr QStringView discoveryNotStarted =
    u"BrowseDevices.StartDiscovery konnte nicht gestartet werden";
// + characteristic name + ": " + status number
inline constexpr QStringView readErrorPrefix = u"Error reading Characteristic ";
inline constexpr QStringView mustPair = u"Das Gerät muss erstmal gekoppelt werden!";
inline constexpr QStringView connectionLost = u"Bluetooth LE Verbindung getrennt!";

} // namespace fluxport::link::ble::texts
