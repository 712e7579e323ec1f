// Which decoder reads which measurement kind, by instrument generation.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/MeasurementKind.h"

namespace fluxport::acquisition {

namespace {

enum class Generation : quint8 { older, nx41 };

struct KindDecoder
{
    MeasurementKind kind;
    Generation generation;
    Decoder decode;
};

// An NX41 visual check (kind 20) is not decoded from a record of its own:
// the frame makes it a measurement from the extension record of the
// measurement it belongs to.
using K = MeasurementKind;
constexpr KindDecoder measurementKinds[] = {
    {K::Emission, Generation::older, add_bimsch},
    {K::FlueGas, Generation::older, add_abgas},
    {K::FlueGas, Generation::nx41, add_abgas_nx41},
    {K::SolidFuel, Generation::older, add_fbrn},
    {K::Co, Generation::older, add_co},
    {K::AnnularGap, Generation::older, add_ring},
    {K::PressureTestNx41, Generation::nx41, add_4pa_nx41},
    {K::PressureTest, Generation::older, add_4pa},
    {K::HeatingCheck, Generation::older, add_hcheck},
    {K::VisualCheck, Generation::older, add_sicht},
    {K::Emission44, Generation::nx41, add_bimsch44},
};

} // namespace

Decoder decoderFor(qint32 n, bool nx41)
{
    const Generation generation = nx41 ? Generation::nx41 : Generation::older;
    for (const KindDecoder& kind : measurementKinds)
        if (kindCode(kind.kind) == n && kind.generation == generation)
            return kind.decode;
    return nullptr;
}

} // namespace fluxport::acquisition
