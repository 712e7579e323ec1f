#pragma once
// Installation part of the four-answer customer record (type 2): the
// installation's number, address and place.

#include "zivimport/records/RecordLayout.h"
#include "zivimport/records/RecordRows.h"

namespace fluxport::zivimport::records {

inline constexpr RecordLayout<AnlagenRow, 6> installationRecordLayout{
    u"2  0\\",
    {{
        {AnlagenRow::Schema::Anlagennr, &AnlagenRow::Anlagennr, 8},
        {AnlagenRow::Schema::Name, &AnlagenRow::Name, 30},
        {AnlagenRow::Schema::Strasse, &AnlagenRow::Strasse, 30},
        {AnlagenRow::Schema::Plz, &AnlagenRow::Plz, 5},
        {AnlagenRow::Schema::Ort, &AnlagenRow::Ort, 25},
        {AnlagenRow::Schema::Aufstellort, &AnlagenRow::Aufstellort, 25},
    }},
};

inline constexpr int installationRecordLength = 128;
static_assert(recordLength(installationRecordLayout) == installationRecordLength);

// Exactly installationRecordLength characters.
QString installationRecord(const AnlagenRow& row);

} // namespace fluxport::zivimport::records
