// Annular-gap values an NX41-mode instrument keeps in the extension record of
// a flue-gas measurement (flag "1" at position 58). Positions count from the
// first character of the extension record.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

// Annular-gap values are version-2 values; a visual check that follows in the
// same extension record takes this version too.
constexpr qint32 ringVersion = 2;

// The instrument stores the oxygen measured in the gap (tenths of a percent);
// the row shows its difference from the 21.0 % of fresh air.
constexpr qint32 freshAirO2Tenths = 210;

constexpr FieldSpec layout[] = {
    {52, u"O2-Diff", 59, 3, 10, 1, u"V%", FieldRow::custom},
    {53, u"T_Ring", 62, 4, 10, 1, u"°C"},
    {54, u"P-Ring", 66, 6, 1000, 2, u"hPa"},
};

} // namespace

void add_ring_nx41(DecodeState& d, const QString& e)
{
    d.messversion = ringVersion;
    writeFields(e, layout, d.w, [&](const FieldSpec& f) {
        const qint32 a = common::StrInt(recordField(e, f.pos, f.len));
        d.w.AddMesswertx(f.nr, f.bez, common::Intstr(freshAirO2Tenths - a, 3), f.faktor, f.dez,
                         f.unit, true);
    });
}

} // namespace fluxport::acquisition
