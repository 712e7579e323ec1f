#pragma once
// Burner part of the four-answer customer record (type 4): burner type and
// year, design, the fuel's name and the kind of installation. It closes the
// record in the instrument.

#include "zivimport/records/RecordLayout.h"
#include "zivimport/records/RecordRows.h"

namespace fluxport::zivimport::records {

inline constexpr RecordLayout<AnlagenRow, 4> burnerRecordLayout{
    u"4  0\\",
    {{
        {AnlagenRow::Schema::BrTypJahr, &AnlagenRow::BrTypJahr, 30},
        {AnlagenRow::Schema::BrBauart, &AnlagenRow::BrBauart, 30},
        {AnlagenRow::Schema::Brennstoff, &AnlagenRow::Brennstoff, 30},
        {AnlagenRow::Schema::AnlagenArt, &AnlagenRow::AnlagenArt, 30},
    }},
};

inline constexpr int burnerRecordLength = 125;
static_assert(recordLength(burnerRecordLayout) == burnerRecordLength);

// Exactly burnerRecordLength characters.
QString burnerRecord(const AnlagenRow& row);

} // namespace fluxport::zivimport::records
