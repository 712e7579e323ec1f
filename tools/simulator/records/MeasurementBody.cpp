/*
 * Fills in the start that every 200-character measurement body shares and provides two helpers
 * that the kind encoders use. Each kind encoder calls bodyStart first and writes its own fields
 * from position 14 on. indexOfName looks names up in the setting tables. checkUnused compares the
 * settings a measurement gives against the kind's MeasurementUse bitmask. It reports each mismatch
 * without stopping the encoding.
 */
#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

RecordText bodyStart(const Measurement& m, EncodeErrors& errors)
{
    RecordText body(kBodyLength);
    putDigits(body, 1, 2, m.kind, errors, QStringLiteral("kind"));
    putDigits(body, 3, 1, m.version, errors, QStringLiteral("version"));
    const Stamp& t = m.time;
    // The year is also checked by putDigits below. A year of 1999 becomes -1 and 2100 becomes 100,
    // so either gives a second report and "**" in positions 4-5.
    if (t.year < 2000 || t.year > 2099)
        errors.add(QStringLiteral("year %1 is outside 2000 to 2099").arg(t.year));
    putDigits(body, 4, 2, t.year - 2000, errors, QStringLiteral("year"));
    putDigits(body, 6, 2, t.month, errors, QStringLiteral("month"));
    putDigits(body, 8, 2, t.day, errors, QStringLiteral("day"));
    putDigits(body, 10, 2, t.hour, errors, QStringLiteral("hour"));
    putDigits(body, 12, 2, t.minute, errors, QStringLiteral("minute"));
    return body;
}

// This is a linear search, so with duplicate names the first index wins.
int indexOfName(std::span<const char16_t* const> names, const QString& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (QStringView(names[i]) == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace fluxport::sim

namespace fluxport::sim {

void checkUnused(const Measurement& m, unsigned uses, EncodeErrors& errors)
{
    // A setting counts as given when it differs from its default: fuel non-zero, a string
    // non-empty, a rating present, an extensionCount of 0 or more.
    auto check = [&](MeasurementUse use, bool given, const char16_t* what) {
        if (given && !(uses & use))
            errors.add(QStringLiteral("kind %1 stores no %2").arg(m.kind).arg(QStringView(what)));
    };
    check(usesFuel, m.fuel != 0, u"fuel");
    check(usesAveraging, !m.averaging.isEmpty(), u"averaging");
    check(usesMassMode, !m.massMode.isEmpty(), u"massMode");
    check(usesVariant, !m.variant.isEmpty(), u"variant");
    check(usesPressureUnit, !m.pressureUnit.isEmpty(), u"pressureUnit");
    // Solid fuel and moisture share one bit, so setting either one alone is reported for a kind
    // without usesSolidFuel.
    check(usesSolidFuel, !m.solidFuel.isEmpty() || !m.moisture.isEmpty(), u"solidFuel/moisture");
    check(usesRating, m.rating.has_value(), u"rating");
    check(usesComments, !m.comments.isEmpty(), u"comments");
    check(usesPressures, !m.pressures.isEmpty(), u"pressures");
    check(usesExtension, !m.extension.isEmpty(), u"extension");
    check(usesExtensionCount, m.extensionCount >= 0, u"extensionCount");
}

} // namespace fluxport::sim
