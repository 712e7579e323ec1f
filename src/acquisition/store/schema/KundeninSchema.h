#pragma once
// Table "Kundenin": the instrument's customer records as read, one row per
// record (a customer with several installations has several rows). Split
// into "Kunden" and "Anlagen" once the fetch has read them all.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef kundeninFields[] = {
    {"ID", FieldType::Integer},
    {"KndNr", FieldType::Text, 20},
    {"KName", FieldType::Text, 40},
    {"KStrasse", FieldType::Text, 40},
    {"KPLZ", FieldType::Text, 10},
    {"KOrt", FieldType::Text, 40},
    {"KTel", FieldType::Text, 20},
    {"ANr", FieldType::Text, 20},
    {"AName", FieldType::Text, 40},
    {"AStrasse", FieldType::Text, 40},
    {"APLZ", FieldType::Text, 10},
    {"AOrt", FieldType::Text, 40},
    {"Aufstellort", FieldType::Text, 40},
    {"KsHersteller", FieldType::Text, 40},
    {"KsTypJahr", FieldType::Text, 40},
    {"KsLeistung", FieldType::Text, 10},
    {"BrHersteller", FieldType::Text, 40},
    {"BrTypJahr", FieldType::Text, 40},
    {"BrBauart", FieldType::Text, 40},
    {"Brennstoff", FieldType::Text, 40},
    {"AArt", FieldType::Text, 40},
    {"Status", FieldType::Integer},
    {"Statustext", FieldType::Text, 20},
    {"MID", FieldType::Integer},
    {"Flags", FieldType::Text, 20}, // record form marker
};

inline constexpr TableDef kundenin{"Kundenin", kundeninFields};

static_assert(indexesExist(kundenin));

} // namespace fluxport::acquisition::store::schema
