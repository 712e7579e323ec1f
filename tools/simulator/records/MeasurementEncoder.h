#pragma once
// A measurement of a profile as the instrument keeps it: the answer to
// "R302" + index (header in the generation's form, then the body) and its
// extension records. The encoder of each record kind is found in one table
// by generation and kind; kinds without an encoder can only be given raw.

#include "simulator/Profile.h"
#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

struct KindEntry
{
    Generation generation;
    int kind;
    const char16_t* name; // what the PC calls the kind
    KindEncoder encode;
};

// The encoder of `kind` in `generation`, or nullptr.
const KindEntry* findKind(Generation generation, int kind);

struct EncodedMeasurement
{
    QString record;
    QStringList extensions;
};

// What the instrument of `profile` stores for `m`, its extension records
// getting the indexes from `firstExtension` on. `customerRecords` bounds the
// customer reference.
EncodedMeasurement encodeMeasurement(const Profile& profile, int customerRecords,
                                     const Measurement& m, int firstExtension,
                                     EncodeErrors& errors);

} // namespace fluxport::sim
