#pragma once
// Table "messwert": one row per measured value, linked to "messung" by MID.
// Written by the value-row operations of the measurement decoders; the
// export walks the values of one measurement by MID.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef messwertFields[] = {
    {"MID", FieldType::Integer},          {"Nr", FieldType::SmallInt},
    {"Bezeichnung", FieldType::Text, 60}, // value name, e.g. "O2"
    {"Wert", FieldType::Text, 20},        // value text with decimal comma, "---" when invalid
    {"Einheit", FieldType::Text, 20},     {"Wertstr", FieldType::Text, 30},
    {"Dez", FieldType::SmallInt}, // decimals of Wert
    {"WID", FieldType::Integer},          {"Drucken", FieldType::Boolean},
};

inline constexpr IndexDef messwertIndexes[] = {{"MID"}};

inline constexpr TableDef messwert{"messwert", messwertFields, messwertIndexes};

static_assert(indexesExist(messwert));

} // namespace fluxport::acquisition::store::schema
