/*
 * Encodes the NX41 emission-ordinance measurement. The body gets the fuel index, fifteen scaled
 * values and the setting digits. P44 is taken out of the values and, when present, is written
 * alone into one extension record, which sets the header's extension count to 1.
 */
#include "simulator/records/Emission44Record.h"

#include "simulator/records/ExtensionNx41Record.h"
#include "simulator/records/SettingTables.h"

namespace fluxport::sim {

namespace {

constexpr ValueField kEmission44Fields[] = {
    {u"O2BEZUG44", 18, 3, 10},
    {u"T-VL44", 21, 4, 10},
    {u"T-G44", 28, 5, 10},
    {u"O244", 33, 3, 10},
    {u"CO44", 36, 5, 1},
    {u"CO_044", 41, 5, 1},
    {u"CO44[mass]", 46, 5, 1},
    {u"CO244", 51, 3, 10},
    {u"qA44", 54, 4, 10},
    {u"Eta44", 58, 4, 10},
    {u"TTAU44", 63, 4, 10},
    {u"LAMBDA44", 67, 4, 100},
    {u"Zug44", 71, 6, 10},
    {u"NO44", 109, 5, 1, WhenAbsent::blank},
    {u"NOx44", 114, 5, 1, WhenAbsent::blank},
};

constexpr int kEmission44FuelPos = 14;
constexpr int kEmission44MeanFlagPos = 93;
constexpr int kEmission44MassModePos = 107;
constexpr int kEmission44AveragingPos = 108;
constexpr int kEmission44VariantPos = 119;
constexpr int kEmission44PressureUnitPos = 121;

constexpr AveragingDigit kEmission44Averaging[] = {
    {u"AVG_NONE", 0}, {u"AVG_30", 1}, {u"AVG_900", 3}, {u"AVG_1800", 4}, {u"AVG_180", 9}};

constexpr char16_t kEmission44P44[] = u"P44";

} // namespace

KindOutput encodeEmission44(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesFuel | usesAveraging | usesMassMode | usesVariant | usesPressureUnit,
                errors);
    RecordText body = bodyStart(m, errors);
    putDigits(body, kEmission44FuelPos, 2, m.fuel, errors, QStringLiteral("fuel"));
    // P44 is removed from a copy of the values before the body fields are written, since it
    // belongs in the extension at 113-117 and not in the body.
    ValueMap values = m.values;
    const std::optional<FieldValue> p44 =
        values.contains(QString::fromUtf16(kEmission44P44))
            ? std::optional<FieldValue>(values.take(QString::fromUtf16(kEmission44P44)))
            : std::nullopt;
    putValues(body, kEmission44Fields, values, errors);
    // Any averaging, even AVG_NONE, sets the mean flag to 1 and writes its digit. No averaging
    // writes flag 0 and digit 0, so AVG_NONE and no averaging differ only in the flag.
    const bool mean = !m.averaging.isEmpty();
    body.put(kEmission44MeanFlagPos, mean ? QStringLiteral("1") : QStringLiteral("0"), errors);
    putDigits(body, kEmission44AveragingPos, 1,
              mean ? averagingDigit(kEmission44Averaging, m.averaging, errors) : 0, errors,
              QStringLiteral("averaging"));
    putDigits(body, kEmission44MassModePos, 1,
              settingIndex(kMassModes, m.massMode, 0, errors, QStringLiteral("mass mode")), errors,
              QStringLiteral("mass mode"));
    // An empty variant is written as "0". Anything other than one digit or "A" is reported, and
    // its first character is still written, so "AB" writes "A".
    const QString variant = m.variant.isEmpty() ? QStringLiteral("0") : m.variant;
    if (variant.size() != 1 || !(variant == u"A" || variant.at(0).isDigit()))
        errors.add(QStringLiteral("variant \"%1\" is neither a digit nor \"A\"").arg(m.variant));
    body.put(kEmission44VariantPos, variant.left(1), errors);
    putDigits(
        body, kEmission44PressureUnitPos, 1,
        settingIndex(kPressureUnits, m.pressureUnit, 0, errors, QStringLiteral("pressure unit")),
        errors, QStringLiteral("pressure unit"));
    KindOutput out{body.text(), {}, 0};
    // Without P44 there is no extension and the count stays 0.
    if (p44) {
        out.extensions.append(encodeEmission44Extension(*p44, errors));
        out.headerExtensionCount = 1;
    }
    return out;
}

} // namespace fluxport::sim
