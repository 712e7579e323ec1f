#pragma once
// Table "Kunden": one row per customer. Filled by the fetch (from "Kundenin")
// and by the send (from the customer document); the export and the send walk
// it, looking customers up by Kundennr.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef kundenFields[] = {
    {"KID", FieldType::Integer},      {"Kundennr", FieldType::Text, 20},
    {"Anrede", FieldType::Text, 20},  {"Name1", FieldType::Text, 40},
    {"Name2", FieldType::Text, 40},   {"Strasse", FieldType::Text, 40},
    {"Plz", FieldType::Text, 10},     {"Ort", FieldType::Text, 40},
    {"Tel", FieldType::Text, 20},     {"Fax", FieldType::Text, 20},
    {"Mobil", FieldType::Text, 20},   {"Email", FieldType::Text, 80},
    {"Bemerkungen", FieldType::Memo}, {"Gen", FieldType::Text, 10},
};

inline constexpr IndexDef kundenIndexes[] = {{"Kundennr"}};

inline constexpr TableDef kunden{"Kunden", kundenFields, kundenIndexes};

static_assert(indexesExist(kunden));

} // namespace fluxport::acquisition::store::schema
