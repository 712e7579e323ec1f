#pragma once
// Customer part of the four-answer customer record (type 1): who the
// customer is. Written before each installation of the customer.

#include "zivimport/records/RecordLayout.h"
#include "zivimport/records/RecordRows.h"

namespace fluxport::zivimport::records {

inline constexpr RecordLayout<KundenRow, 6> customerRecordLayout{
    u"1  0\\",
    {{
        {KundenRow::Schema::Kundennr, &KundenRow::Kundennr, 16},
        {KundenRow::Schema::Name1, &KundenRow::Name1, 30},
        {KundenRow::Schema::Strasse, &KundenRow::Strasse, 30},
        {KundenRow::Schema::Plz, &KundenRow::Plz, 5},
        {KundenRow::Schema::Ort, &KundenRow::Ort, 25},
        {KundenRow::Schema::Tel, &KundenRow::Tel, 15},
    }},
};

inline constexpr int customerRecordLength = 126;
static_assert(recordLength(customerRecordLayout) == customerRecordLength);

// Exactly customerRecordLength characters.
QString customerRecord(const KundenRow& row);

} // namespace fluxport::zivimport::records
