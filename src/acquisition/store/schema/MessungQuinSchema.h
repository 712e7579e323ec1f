#pragma once
// Table "MessungQuin": created with the store, never written or read. It
// belongs to the store file's layout all the same.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef messungQuinFields[] = {
    {"werte", FieldType::Text, 20},
    {"nr", FieldType::Integer},
    {"KundeAnlage", FieldType::Text, 20},
};

inline constexpr TableDef messungQuin{"MessungQuin", messungQuinFields};

static_assert(indexesExist(messungQuin));

} // namespace fluxport::acquisition::store::schema
