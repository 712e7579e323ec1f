#pragma once
// The instrument's keys: the service-mode command ("SERVICE" + 3 digits), the
// unlock command ("W" + 10 digits) and the clear-customer-memory command
// ("W" + 9 digits). They are settings of the product ("SERVICE_CODE",
// "UNLOCK_CODE", "CLEAR_CODE" beside the file names) with the built-in
// defaults below, which the simulator shares.

#include <QString>

namespace fluxport::common {

class UserSettings;

struct InstrumentCodes
{
    QString serviceCode = QStringLiteral("417");       // 3 digits
    QString unlockCode = QStringLiteral("3141592653"); // 10 digits
    QString clearCode = QStringLiteral("271828182");   // 9 digits

    QString serviceCommand() const { return QStringLiteral("SERVICE") + serviceCode; }
    QString unlockCommand() const { return QStringLiteral("W") + unlockCode; }
    QString clearMemoryCommand() const { return QStringLiteral("W") + clearCode; }

    // The built-in defaults.
    static InstrumentCodes defaults() { return {}; }
    // The codes from the settings; a missing value or one that is not all
    // digits of the right length keeps its default.
    static InstrumentCodes fromSettings(const UserSettings& settings);
};

inline constexpr char16_t kSettingServiceCode[] = u"SERVICE_CODE";
inline constexpr char16_t kSettingUnlockCode[] = u"UNLOCK_CODE";
inline constexpr char16_t kSettingClearCode[] = u"CLEAR_CODE";

} // namespace fluxport::common
