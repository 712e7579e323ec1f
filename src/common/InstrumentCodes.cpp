/*
 * Builds the instrument codes from the user settings. Each value passes through digitsOr, which
 * keeps it only when it has exactly the required length and consists of ASCII digits.
 */
#include "common/InstrumentCodes.h"

#include "common/Settings.h"

namespace fluxport::common {

namespace {
QString digitsOr(const QString& value, qsizetype length, const QString& fallback)
{
    // A missing setting read as empty fails here too, so the default from the struct's
    // initializers stays.
    if (value.size() != length)
        return fallback;
    for (QChar c : value)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return fallback;
    return value;
}
} // namespace

InstrumentCodes InstrumentCodes::fromSettings(const UserSettings& settings)
{
    InstrumentCodes codes;
    codes.serviceCode =
        digitsOr(settings.read(QString::fromUtf16(kSettingServiceCode)), 3, codes.serviceCode);
    codes.unlockCode =
        digitsOr(settings.read(QString::fromUtf16(kSettingUnlockCode)), 10, codes.unlockCode);
    codes.clearCode =
        digitsOr(settings.read(QString::fromUtf16(kSettingClearCode)), 9, codes.clearCode);
    return codes;
}

} // namespace fluxport::common
