// Annular-gap (concentric flue) test of the older instruments (kind 6).
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"RINGSSPALTMESSUNG";

// The instrument stores this kind in one layout whatever version digit the
// record carries; it is the layout of version 2.
constexpr qint32 ringVersion = 2;

constexpr FieldSpec layout[] = {
    {1, u"O2", 14, 3, 10, 1, u"V%"},
    {2, u"O2-Diff", 17, 3, 10, 1, u"V%"},
    {3, u"CO-VL", 20, 4, 1, 0, u"ppm"},
    {4, u"P-Ring", 24, 5, 100, 2, u"hPa"},
};

} // namespace

void add_ring(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    d.messversion = ringVersion;
    writeFields(d.body, layout, d.w);
}

} // namespace fluxport::acquisition
