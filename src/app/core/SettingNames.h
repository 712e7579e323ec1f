#pragma once
// The window's per-user settings (group "VKM", application "FLUXPORTXML").

#include <QStringView>

namespace fluxport::app {

// Full name of the fetch file.
inline constexpr QStringView settingVon = u"VON";
// Full name of the send file.
inline constexpr QStringView settingZum = u"ZUM";
// Label of the last Bluetooth LE instrument opened.
inline constexpr QStringView settingBtleDevice = u"BTLE_DEVICE";

// The serial port chosen by hand for when the USB search finds no adapter
// (a device path) and its command family ("nx41" or "legacy").
inline constexpr QStringView settingSerialPort = u"SERIAL_PORT";
inline constexpr QStringView settingSerialProtocol = u"SERIAL_PROTOCOL";

// "1": a send reads the customer memory back and compares it with what it
// wrote. Anything else (and no setting): no read-back, the send's line
// traffic as ever.
inline constexpr QStringView settingSendReadBack = u"SEND_READ_BACK";

// How often a read whose answer was lost is tried again (a whole number,
// default 2; 0: once only, as the line was always used) and how many
// seconds a line that went away during a job is waited for (default 30;
// 0: not at all). A missing or unreadable value is the default.
inline constexpr QStringView settingReadRetries = u"READ_RETRIES";
inline constexpr QStringView settingReconnectSeconds = u"RECONNECT_SECONDS";

// What a setting that does not exist reads as (and then shows as a file name).
inline constexpr QStringView settingMissing = u"-1";

} // namespace fluxport::app
