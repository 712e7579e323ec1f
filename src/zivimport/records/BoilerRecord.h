#pragma once
// Boiler part of the four-answer customer record (type 3): boiler maker,
// type and year, power, and the burner's maker.

#include "zivimport/records/RecordLayout.h"
#include "zivimport/records/RecordRows.h"

namespace fluxport::zivimport::records {

inline constexpr RecordLayout<AnlagenRow, 4> boilerRecordLayout{
    u"3  0\\",
    {{
        {AnlagenRow::Schema::KsHersteller, &AnlagenRow::KsHersteller, 30},
        {AnlagenRow::Schema::KsTypJahr, &AnlagenRow::KsTypJahr, 30},
        {AnlagenRow::Schema::KsLeistung, &AnlagenRow::KsLeistung, 10},
        {AnlagenRow::Schema::BrHersteller, &AnlagenRow::BrHersteller, 30},
    }},
};

inline constexpr int boilerRecordLength = 105;
static_assert(recordLength(boilerRecordLayout) == boilerRecordLength);

// Exactly boilerRecordLength characters.
QString boilerRecord(const AnlagenRow& row);

} // namespace fluxport::zivimport::records
