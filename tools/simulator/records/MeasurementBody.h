#pragma once
// The part every measurement record shares, and what an encoder of one
// record kind produces.
//
// Body (positions counted from the first character after the header):
//   1-2   kind, two digits          3     version digit
//   4-5   year within the century   6-7   month     8-9  day
//   10-11 hour                      12-13 minute
//   14 on kind-specific data; the body is 200 characters, blank where no
//   field lies.
// Extension records are 120 characters.

#include "simulator/Profile.h"
#include "simulator/records/RecordText.h"

#include <QString>
#include <QStringList>

namespace fluxport::sim {

inline constexpr int kBodyLength = 200;
inline constexpr int kExtensionLength = 120;

struct KindOutput
{
    QString body;
    // This measurement's extension records, stored at consecutive indexes
    // from the `firstExtension` the encoder was given.
    QStringList extensions;
    // The count an NX41 header names (may differ from extensions.size() when
    // a profile asks for it).
    int headerExtensionCount = 0;
};

// Encodes the body of one measurement kind. `firstExtension` is the index
// (0-based, as in "R305") its first extension record will get.
using KindEncoder = KindOutput (*)(const Measurement& m, int firstExtension, EncodeErrors& errors);

// A 200-character body with kind, version digit, date and time filled in.
RecordText bodyStart(const Measurement& m, EncodeErrors& errors);

// Looks `name` up in a table of names; the index, or -1.
int indexOfName(std::span<const char16_t* const> names, const QString& name);

} // namespace fluxport::sim

namespace fluxport::sim {

// Settings of a Measurement a record kind stores; the others must keep their
// defaults, so a profile cannot silently give what the kind drops.
enum MeasurementUse : unsigned {
    usesFuel = 1u << 0,
    usesAveraging = 1u << 1,
    usesMassMode = 1u << 2,
    usesVariant = 1u << 3,
    usesPressureUnit = 1u << 4,
    usesSolidFuel = 1u << 5,
    usesRating = 1u << 6,
    usesComments = 1u << 7,
    usesPressures = 1u << 8,
    usesExtension = 1u << 9,
    usesExtensionCount = 1u << 10,
};

// Reports every setting `m` gives that is not in `uses`.
void checkUnused(const Measurement& m, unsigned uses, EncodeErrors& errors);

} // namespace fluxport::sim
