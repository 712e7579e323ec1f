// CO values an NX41-mode instrument keeps in the extension record of a
// flue-gas measurement (flag "1" at position 44). Positions count from the
// first character of the extension record.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"

namespace fluxport::acquisition {

namespace {

constexpr FieldSpec layout[] = {
    {41, u"CO_O2", 45, 3, 10, 1, u"V%"},
    {42, u"CO_CO", 48, 5, 1, 0, u"ppm"},
    {43, u"CO_CO-0", 53, 5, 1, 0, u"ppm"},
};

} // namespace

void add_co_nx41(DecodeState& d, const QString& e)
{
    writeFields(e, layout, d.w);
}

} // namespace fluxport::acquisition
