#pragma once
// Table "Kunden": one row per customer. Filled by the fetch (from "Kundenin")
// and by the send (from the customer document); the export and the send walk
// it, looking customers up by Kundennr.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Kunden
{
    enum Column : int {
        KID,
        Kundennr,
        Anrede,
        Name1,
        Name2,
        Strasse,
        Plz,
        Ort,
        Tel,
        Fax,
        Mobil,
        Email,
        Bemerkungen,
        Gen
    };
    static constexpr FieldDef fields[] = {
        {KID, "KID", FieldType::Integer},
        {Kundennr, "Kundennr", FieldType::Text, 20},
        {Anrede, "Anrede", FieldType::Text, 20},
        {Name1, "Name1", FieldType::Text, 40},
        {Name2, "Name2", FieldType::Text, 40},
        {Strasse, "Strasse", FieldType::Text, 40},
        {Plz, "Plz", FieldType::Text, 10},
        {Ort, "Ort", FieldType::Text, 40},
        {Tel, "Tel", FieldType::Text, 20},
        {Fax, "Fax", FieldType::Text, 20},
        {Mobil, "Mobil", FieldType::Text, 20},
        {Email, "Email", FieldType::Text, 80},
        {Bemerkungen, "Bemerkungen", FieldType::Memo},
        {Gen, "Gen", FieldType::Text, 10},
    };
    static constexpr IndexDef indexes[] = {{Kundennr}};
    static constexpr TableDef table{"Kunden", fields, indexes};
};

static_assert(wellFormed(Kunden::table, Kunden::Gen));

} // namespace fluxport::acquisition::store::schema
