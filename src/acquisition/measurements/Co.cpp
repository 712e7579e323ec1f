// CO measurement of the older instruments (kind 5).
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"CO-MESSUNG";

constexpr FieldSpec layout[] = {
    {1, u"O2", 14, 3, 10, 1, u"V%"},
    {2, u"CO", 17, 5, 1, 0, u"ppm"},
    {3, u"CO-0", 22, 5, 1, 0, u"ppm"},
};

} // namespace

void add_co(DecodeState& d)
{
    // The name is set before the version check, so every kind-5 record gets it.
    d.setBezeichnung(bezeichnung);
    // Only version 1 records get value rows; other versions keep just the name.
    if (d.messversion != 1)
        return;
    writeFields(d.body, layout, d.w);
}

} // namespace fluxport::acquisition
