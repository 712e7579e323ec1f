// Pressure test (negative-pressure test) of the older instruments (kind 14):
// up to 91 readings taken every 2 seconds, the first 20 in the record, the
// others in up to three extension records that follow record zd.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"UNTERDRUCKPRUEFUNG";

constexpr int zdPos = 14; // index of the record's first extension record
constexpr int zdLen = 3;
constexpr int zdMax = 213;
constexpr int setPos = 16; // blank: the test was never run
constexpr int countPos = 17;
constexpr int countLen = 2;
constexpr int countMin = 2;
constexpr int countMax = 91;
constexpr int resultPos = 19;
constexpr int firstPointPos = 20;
constexpr int pointsInRecord = 20;
constexpr int secondsPerPoint = 2;

} // namespace

void add_4pa(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    const qint32 zd = common::StrInt(common::Copy(d.body, zdPos, zdLen));
    const qint32 z = common::StrInt(common::Copy(d.body, countPos, countLen));
    if (d.messversion != 1 || isBlankAt(d.body, setPos) || zd > zdMax || z < countMin ||
        z > countMax)
        return;
    d.w.AddMesswert(1, u"MESSDAUER", (z - 1) * secondsPerPoint, 0, u"s", true);
    if (!isBlankAt(d.body, resultPos))
        d.w.AddMesswertstr(2, u"BEWERTUNG",
                           digitAt(d.body, resultPos) == 1 ? QStringLiteral("OK")
                                                           : QStringLiteral("NICHTOK"),
                           u"", true);
    if (writePressurePoints(d, d.body, 1, pointsInRecord, firstPointPos, z) < pointsInRecord)
        return;
    writeExtendedPressurePoints(d, {zd, zd + 1, zd + 2}, z);
}

} // namespace fluxport::acquisition
