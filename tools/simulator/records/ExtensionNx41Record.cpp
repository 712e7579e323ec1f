/*
 * Builds the 120-character NX41 extension records. One serves a flue-gas measurement with optional
 * visual check, CO and annular-gap sub-records; the other holds only P44 for the
 * emission-ordinance kind.
 */
#include "simulator/records/ExtensionNx41Record.h"

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

namespace {

constexpr int kVisualRatingPos = 2;
constexpr int kVisualCommentPos = 4;
constexpr int kVisualCommentWidth = 40;

constexpr int kCoFlagPos = 44;
constexpr ValueField kExtensionCoFields[] = {
    {u"CO_O2", 45, 3, 10}, {u"CO_CO", 48, 5, 1}, {u"CO_CO-0", 53, 5, 1}};

constexpr int kRingFlagPos = 58;
constexpr ValueField kExtensionRingFields[] = {
    {u"O2-Diff", 59, 3, 10}, {u"T_Ring", 62, 4, 10}, {u"P-Ring", 66, 6, 1000}};
// The instrument keeps the oxygen it measured; the PC shows its distance from
// this value.
constexpr double kAirOxygen = 21.0;

constexpr ValueField kP44Field = {u"P44", 113, 5, 100};

} // namespace

QString encodeFlueGasExtension(const Extension& extension, EncodeErrors& errors)
{
    RecordText record(kExtensionLength);
    // Without a visual check, positions 2-43 stay as the record was created, which the layout
    // reads as no visual check.
    if (const auto& visual = extension.visualCheck) {
        record.put(kVisualRatingPos, visual->rating ? QStringLiteral("1") : QStringLiteral("0"),
                   errors);
        putText(record, kVisualCommentPos, kVisualCommentWidth, visual->comment, errors,
                QStringLiteral("visual check comment"));
    }
    // The presence flags are always written, and the fields behind them only when the sub-record
    // exists.
    record.put(kCoFlagPos, extension.co ? QStringLiteral("1") : QStringLiteral("0"), errors);
    if (extension.co)
        putValues(record, kExtensionCoFields, *extension.co, errors);
    record.put(kRingFlagPos, extension.annularGap ? QStringLiteral("1") : QStringLiteral("0"),
               errors);
    if (extension.annularGap) {
        // The copy leaves the caller's values unchanged. O2-Diff 1.5 becomes 21.0 - 1.5 = 19.5 and
        // is written as 195; a non-numeric O2-Diff is passed on unchanged.
        ValueMap ring = *extension.annularGap;
        const auto diff = ring.find(QStringLiteral("O2-Diff"));
        if (diff != ring.end() && diff->type == FieldValue::Type::number)
            diff->number = kAirOxygen - diff->number;
        putValues(record, kExtensionRingFields, ring, errors);
    }
    return record.text();
}

QString encodeEmission44Extension(const FieldValue& p44, EncodeErrors& errors)
{
    RecordText record(kExtensionLength);
    // P44 is the only field: 12.34 becomes 1234 at 113-117.
    putValue(record, kP44Field, &p44, errors);
    return record.text();
}

} // namespace fluxport::sim
