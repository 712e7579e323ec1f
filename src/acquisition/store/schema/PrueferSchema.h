#pragma once
// Table "Pruefer": one row per tester stored in the instrument. The export
// looks testers up by Nr.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Pruefer
{
    enum Column : int { Nr, Name, Strasse, PLZ, Ort, Tel, Email, Mobil, Fax, Mark };
    static constexpr FieldDef fields[] = {
        {Nr, "Nr", FieldType::Text, 10},           {Name, "Name", FieldType::Text, 40},
        {Strasse, "Strasse", FieldType::Text, 40}, {PLZ, "PLZ", FieldType::Text, 10},
        {Ort, "Ort", FieldType::Text, 40},         {Tel, "Tel", FieldType::Text, 20},
        {Email, "Email", FieldType::Text, 60},     {Mobil, "Mobil", FieldType::Text, 20},
        {Fax, "Fax", FieldType::Text, 20},         {Mark, "Mark", FieldType::Boolean},
    };
    static constexpr IndexDef indexes[] = {{Nr}};
    static constexpr TableDef table{"Pruefer", fields, indexes};
};

static_assert(wellFormed(Pruefer::table, Pruefer::Mark));

} // namespace fluxport::acquisition::store::schema
