/*
 * Encodes the NX41 flue-gas measurement: body start, fuel index, twenty-two scaled values, mean
 * flag, and the averaging and mass-mode digits. Annular-gap, CO and visual-check data, when the
 * measurement has any, go into one extension record, and the header's extension count becomes 1.
 */
#include "simulator/records/FlueGasNx41Record.h"

#include "simulator/records/ExtensionNx41Record.h"
#include "simulator/records/SettingTables.h"

namespace fluxport::sim {

namespace {

// LAMBDA is stored x100 and P x1000 in six places, so a P of 0.123 is written as 123.
constexpr ValueField kFlueGasNx41Fields[] = {
    {u"O2BEZUG", 17, 3, 10},  {u"T-VL", 21, 4, 10},
    {u"O2-VL", 25, 3, 10},    {u"T-G", 28, 5, 10},
    {u"O2", 33, 3, 10},       {u"CO", 36, 5, 1},
    {u"CO-0", 41, 5, 1},      {u"CO_Norm_MgkWh", 46, 5, 1},
    {u"CO2", 51, 3, 10},      {u"qA", 54, 4, 10},
    {u"Eta", 58, 4, 10},      {u"TTAU", 63, 4, 10},
    {u"LAMBDA", 67, 4, 100},  {u"P", 71, 6, 1000},
    {u"TKESSEL", 77, 3, 1},   {u"RUSSZ", 80, 3, 10},
    {u"RUSSZ.2", 83, 3, 10},  {u"RUSSZ.3", 86, 3, 10},
    {u"RUSSZ.MW", 89, 3, 10}, {u"OELDERIV", 92, 1, 1, WhenAbsent::blank},
    {u"NO", 109, 5, 1},       {u"NO_Norm", 114, 5, 1},
};

constexpr int kFlueGasNx41FuelPos = 14;
constexpr int kFlueGasNx41MeanFlagPos = 93;
constexpr int kFlueGasNx41MassModePos = 107;
constexpr int kFlueGasNx41AveragingPos = 108;

// Unlike the older flue gas, AVG_30 is digit 0 here and AVG_NONE is digit 1.
constexpr AveragingDigit kFlueGasNx41Averaging[] = {
    {u"AVG_30", 0}, {u"AVG_NONE", 1}, {u"AVG_900", 3}, {u"AVG_1800", 5}};

} // namespace

KindOutput encodeFlueGasNx41(const Measurement& m, int, EncodeErrors& errors)
{
    checkUnused(m, usesFuel | usesAveraging | usesMassMode | usesExtension, errors);
    RecordText body = bodyStart(m, errors);
    putDigits(body, kFlueGasNx41FuelPos, 2, m.fuel, errors, QStringLiteral("fuel"));
    putValues(body, kFlueGasNx41Fields, m.values, errors);
    // With no averaging, both the flag and the digit are 0, so AVG_30 and no averaging differ only
    // in the mean flag.
    const bool mean = !m.averaging.isEmpty();
    body.put(kFlueGasNx41MeanFlagPos, mean ? QStringLiteral("1") : QStringLiteral("0"), errors);
    putDigits(body, kFlueGasNx41AveragingPos, 1,
              mean ? averagingDigit(kFlueGasNx41Averaging, m.averaging, errors) : 0, errors,
              QStringLiteral("averaging"));
    putDigits(body, kFlueGasNx41MassModePos, 1,
              settingIndex(kMassModes, m.massMode, 0, errors, QStringLiteral("mass mode")), errors,
              QStringLiteral("mass mode"));
    KindOutput out{body.text(), {}, 0};
    // An empty extension yields no extension record and a count of 0.
    if (!m.extension.isEmpty()) {
        out.extensions.append(encodeFlueGasExtension(m.extension, errors));
        out.headerExtensionCount = 1;
    }
    return out;
}

} // namespace fluxport::sim
