#pragma once
// Table "messwert": one row per measured value, linked to "messung" by MID.
// Written by the value-row operations of the measurement decoders; the
// export walks the values of one measurement by MID.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Messwert
{
    enum Column : int { MID, Nr, Bezeichnung, Wert, Einheit, Wertstr, Dez, WID, Drucken };
    static constexpr FieldDef fields[] = {
        {MID, "MID", FieldType::Integer},
        {Nr, "Nr", FieldType::SmallInt},
        {Bezeichnung, "Bezeichnung", FieldType::Text, 60}, // value name, e.g. "O2"
        {Wert, "Wert", FieldType::Text, 20}, // value text with decimal comma, "---" when invalid
        {Einheit, "Einheit", FieldType::Text, 20},
        {Wertstr, "Wertstr", FieldType::Text, 30},
        {Dez, "Dez", FieldType::SmallInt}, // decimals of Wert
        {WID, "WID", FieldType::Integer},
        {Drucken, "Drucken", FieldType::Boolean},
    };
    static constexpr IndexDef indexes[] = {{MID}};
    static constexpr TableDef table{"messwert", fields, indexes};
};

static_assert(wellFormed(Messwert::table, Messwert::Drucken));

} // namespace fluxport::acquisition::store::schema
