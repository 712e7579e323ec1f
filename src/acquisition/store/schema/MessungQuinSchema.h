#pragma once
// Table "MessungQuin": created with the store, never written or read. It
// belongs to the store file's layout all the same.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct MessungQuin
{
    enum Column : int { werte, nr, KundeAnlage };
    static constexpr FieldDef fields[] = {
        {werte, "werte", FieldType::Text, 20},
        {nr, "nr", FieldType::Integer},
        {KundeAnlage, "KundeAnlage", FieldType::Text, 20},
    };
    static constexpr TableDef table{"MessungQuin", fields};
};

static_assert(wellFormed(MessungQuin::table, MessungQuin::KundeAnlage));

} // namespace fluxport::acquisition::store::schema
