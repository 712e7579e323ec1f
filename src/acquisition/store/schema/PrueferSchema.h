#pragma once
// Table "Pruefer": one row per tester stored in the instrument. The export
// looks testers up by Nr.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef prueferFields[] = {
    {"Nr", FieldType::Text, 10},      {"Name", FieldType::Text, 40},
    {"Strasse", FieldType::Text, 40}, {"PLZ", FieldType::Text, 10},
    {"Ort", FieldType::Text, 40},     {"Tel", FieldType::Text, 20},
    {"Email", FieldType::Text, 60},   {"Mobil", FieldType::Text, 20},
    {"Fax", FieldType::Text, 20},     {"Mark", FieldType::Boolean},
};

inline constexpr IndexDef prueferIndexes[] = {{"Nr"}};

inline constexpr TableDef pruefer{"Pruefer", prueferFields, prueferIndexes};

static_assert(indexesExist(pruefer));

} // namespace fluxport::acquisition::store::schema
