// Pressure test of NX41-mode instruments (kind 9): up to 91 readings, the
// first 20 in the record, the others in the record's three extension records.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"UNTERDRUCKPRUEFUNG";

constexpr int countPos = 17;
constexpr int countLen = 2;
constexpr int countMin = 2;
constexpr int countMax = 91;
constexpr int resultSetPos = 13; // blank: no assessment
constexpr int resultPos = 14;
constexpr int firstPointPos = 20;
constexpr int pointsInRecord = 20;
constexpr int secondsPerPoint = 2;
// The readings beyond the record need all three extension records.
constexpr qint32 extensionRecords = 3;

} // namespace

void add_4pa_nx41(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    if (d.messversion != 1)
        return;
    const qint32 z = common::StrInt(common::Copy(d.body, countPos, countLen));
    d.w.AddMesswert(1, u"MESSDAUER", (z - 1) * secondsPerPoint, 0, u"s", true);
    if (z < countMin || z > countMax)
        return;
    QString result = QStringLiteral("-");
    if (!isBlankAt(d.body, resultSetPos))
        result = digitAt(d.body, resultPos) == 1 ? QStringLiteral("OK") : QStringLiteral("NICHTOK");
    d.w.AddMesswertstr(2, u"BEWERTUNG", result, u"", true);
    if (writePressurePoints(d, d.body, 1, pointsInRecord, firstPointPos, z) < pointsInRecord)
        return;
    // A header without extension records (ExtRec 0 or less) has nothing to
    // read; its first index would be negative.
    if (d.ExtRecCount != extensionRecords || d.ExtRec <= 0)
        return;
    if (writeExtendedPressurePoints(d, {d.ExtRec - 1, d.ExtRec, d.ExtRec + 1}, z) == countMax)
        d.nx41_pa = true;
}

} // namespace fluxport::acquisition
