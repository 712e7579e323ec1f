/*
 * Maps setting names the PC shows to the index or digit a record stores. Both lookups report an
 * unknown name and fall back to a value, so encoding goes on.
 */
#include "simulator/records/SettingTables.h"

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

int settingIndex(std::span<const char16_t* const> names, const QString& name, int fallback,
                 EncodeErrors& errors, const QString& what)
{
    // An empty name means the setting was not given, so the fallback is returned without a report.
    if (name.isEmpty())
        return fallback;
    const int index = indexOfName(names, name);
    if (index < 0) {
        errors.add(QStringLiteral("unknown %1 \"%2\"").arg(what, name));
        return fallback;
    }
    return index;
}

int averagingDigit(std::span<const AveragingDigit> table, const QString& name, EncodeErrors& errors)
{
    for (const AveragingDigit& entry : table)
        if (QStringView(entry.name) == name)
            return entry.digit;
    // An unknown name, or one this kind's table lacks, is reported and stored as digit 0.
    errors.add(QStringLiteral("averaging \"%1\" cannot be stored in this record kind").arg(name));
    return 0;
}

} // namespace fluxport::sim
