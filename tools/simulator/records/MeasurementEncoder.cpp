/*
 * Turns one Measurement into the record the instrument answers with: a header chosen by generation
 * and profile, then a body built by the kind's encoder from kKinds. A measurement with a full raw
 * record is returned as given. A raw body only gets a header put in front of it. References are
 * checked against the customer count and the tester list before encoding. Problems are collected
 * in errors rather than stopping the run.
 */
#include "simulator/records/MeasurementEncoder.h"

#include "simulator/records/AnnularGapRecord.h"
#include "simulator/records/CoRecord.h"
#include "simulator/records/Emission44Record.h"
#include "simulator/records/EmissionRecord.h"
#include "simulator/records/FlueGasNx41Record.h"
#include "simulator/records/FlueGasRecord.h"
#include "simulator/records/HeatingCheckRecord.h"
#include "simulator/records/MeasurementHeader.h"
#include "simulator/records/PressureTestNx41Record.h"
#include "simulator/records/PressureTestRecord.h"
#include "simulator/records/SolidFuelRecord.h"
#include "simulator/records/VisualCheckRecord.h"

namespace fluxport::sim {

namespace {

// Entries are keyed by generation and kind together, because kind 2 has a different encoder in
// each generation. findKind returns the first match, so a repeated pair would hide the later
// entry.
constexpr KindEntry kKinds[] = {
    {Generation::legacy, 1, u"Abgasmessung BImSch", encodeEmission},
    {Generation::legacy, 2, u"ABGASMESSUNG", encodeFlueGas},
    {Generation::legacy, 4, u"FESTBRENNSTOFFMESSUNG", encodeSolidFuel},
    {Generation::legacy, 5, u"CO-MESSUNG", encodeCo},
    {Generation::legacy, 6, u"RINGSSPALTMESSUNG", encodeAnnularGap},
    {Generation::legacy, 14, u"UNTERDRUCKPRUEFUNG", encodePressureTest},
    {Generation::legacy, 15, u"Heizungscheck", encodeHeatingCheck},
    {Generation::legacy, 20, u"SICHTPRUEFUNG", encodeVisualCheck},
    {Generation::nx41, 2, u"ABGASMESSUNG", encodeFlueGasNx41},
    {Generation::nx41, 9, u"UNTERDRUCKPRUEFUNG", encodePressureTestNx41},
    {Generation::nx41, 23, u"ABGASBIMSCH44", encodeEmission44},
};

// The NX41 header stores the 1-based number of the first extension record. For example, index 12
// with one extension gives 13 and 1, while zero extensions give 0 for "none".
QString header(const Profile& profile, const Measurement& m, int firstExtension, int extensionCount,
               EncodeErrors& errors)
{
    if (profile.generation == Generation::nx41)
        return nx41Header(m.customer, m.tester, extensionCount > 0 ? firstExtension + 1 : 0,
                          extensionCount, errors);
    if (profile.testerProbe)
        return extendedHeader(m.customer, m.tester, errors);
    // Without the extended forms the instrument has no place for the tester.
    return basicHeader(m.customer, errors);
}

} // namespace

const KindEntry* findKind(Generation generation, int kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.generation == generation && entry.kind == kind)
            return &entry;
    return nullptr;
}

EncodedMeasurement encodeMeasurement(const Profile& profile, int customerRecords,
                                     const Measurement& m, int firstExtension, EncodeErrors& errors)
{
    // A full raw record returns before the reference checks, so its references are never checked.
    if (m.raw)
        return {*m.raw, m.rawExtensions};
    // References count from 1 and 0 means none, so the upper bound is inclusive. With 5 customer
    // records, customer 5 passes and customer 6 is reported.
    if (m.customer < 0 || m.customer > customerRecords)
        errors.add(QStringLiteral("customer record %1 does not exist").arg(m.customer));
    if (m.tester < 0 || m.tester > profile.testers.size())
        errors.add(QStringLiteral("tester %1 does not exist").arg(m.tester));
    // For a raw body the header counts the raw extensions. Only the NX41 header uses that count.
    if (m.rawBody) {
        const int count = static_cast<int>(m.rawExtensions.size());
        return {header(profile, m, firstExtension, count, errors) + *m.rawBody, m.rawExtensions};
    }
    const KindEntry* entry = findKind(profile.generation, m.kind);
    // An unknown kind yields an empty record and no extensions, after the report.
    if (!entry) {
        errors.add(QStringLiteral("no record layout for kind %1 in this generation").arg(m.kind));
        return {};
    }
    KindOutput out = entry->encode(m, firstExtension, errors);
    if (profile.generation != Generation::nx41)
        out.headerExtensionCount = 0;
    return {header(profile, m, firstExtension, out.headerExtensionCount, errors) + out.body,
            out.extensions};
}

} // namespace fluxport::sim
