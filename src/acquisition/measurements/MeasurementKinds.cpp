// Which decoder reads which measurement kind, by instrument generation.
#include "acquisition/measurements/Decoders.h"

namespace fluxport::acquisition {

namespace {

enum class Generation : quint8 { older, nx41 };

struct MeasurementKind
{
    qint32 n;
    Generation generation;
    Decoder decode;
};

// An NX41 visual check (kind 20) is not decoded from a record of its own:
// the frame makes it a measurement from the extension record of the
// measurement it belongs to.
constexpr MeasurementKind measurementKinds[] = {
    {1, Generation::older, add_bimsch},    {2, Generation::older, add_abgas},
    {2, Generation::nx41, add_abgas_nx41}, {4, Generation::older, add_fbrn},
    {5, Generation::older, add_co},        {6, Generation::older, add_ring},
    {9, Generation::nx41, add_4pa_nx41},   {14, Generation::older, add_4pa},
    {15, Generation::older, add_hcheck},   {20, Generation::older, add_sicht},
    {23, Generation::nx41, add_bimsch44},
};

} // namespace

Decoder decoderFor(qint32 n, bool nx41)
{
    const Generation generation = nx41 ? Generation::nx41 : Generation::older;
    for (const MeasurementKind& kind : measurementKinds)
        if (kind.n == n && kind.generation == generation)
            return kind.decode;
    return nullptr;
}

} // namespace fluxport::acquisition
