#pragma once
// The customer memory's records. One customer record of the instrument is a
// customer with one installation, kept in four parts:
//   part 1, customer (121 characters): number 16, name 30, street 30,
//           postcode 5, city 25, phone 15
//   part 2, installation (123): number 8, name 30, street 30, postcode 5,
//           city 25, location 25
//   part 3, boiler (100): boiler maker 30, boiler type and year 30, boiler
//           power 10, burner maker 30
//   part 4, burner (120): burner type and year 30, burner design 30, fuel 30,
//           installation kind 30
// Read with "R3031".."R3034" + record index (four digits): the answer is the
// part's tag "d  0\" (d = part number) followed by its fields, so the fields
// start at position 6; the older instruments put one blank after the tag
// (fields from position 7). Written with "W303" + tag + fields.
//
// Short record (older instruments without the tester probe), read with
// "R303" + index (five digits) and written with "W303" + record, 42
// characters: customer number 16, installation number 2 (digits, zero-filled),
// customer name 24.

#include "simulator/Profile.h"
#include "simulator/records/RecordText.h"

#include <array>

namespace fluxport::sim {

inline constexpr int kCustomerParts = 4;
inline constexpr int kPartWidths[kCustomerParts] = {121, 123, 100, 120};
inline constexpr int kPartTagLength = 5;
inline constexpr int kShortRecordLength = 42;

using CustomerParts = std::array<QString, kCustomerParts>;

// The four parts of the record for `customer` with `installation` (null: a
// customer without installations).
CustomerParts encodeCustomerParts(const Customer& customer, const Installation* installation,
                                  EncodeErrors& errors);
// "1  0\" for part 1, and so on (part 1 to 4).
QString customerPartTag(int part);
// The part number (1 to 4) of a record that begins with a tag, or 0.
int customerPartOfRecord(const QString& record);
// The characters in front of a part's fields in a read answer.
QString customerPartPrefix(int part, Generation generation);
// The short record made from the parts.
QString shortCustomerRecord(const CustomerParts& parts);
// The parts a short record fills (the rest blank).
CustomerParts partsFromShortRecord(const QString& record);

} // namespace fluxport::sim
