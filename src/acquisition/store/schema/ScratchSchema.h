/*
 * Pulls every table and query definition of the scratch store into one header and lists the table
 * definitions by pointer.
 */
#pragma once
// The scratch store's eight tables, in the order the store creates them.

#include "acquisition/store/schema/AnlagenSchema.h"
#include "acquisition/store/schema/HcheckSchema.h"
#include "acquisition/store/schema/KundenSchema.h"
#include "acquisition/store/schema/KundeninSchema.h"
#include "acquisition/store/schema/MessungQuinSchema.h"
#include "acquisition/store/schema/MessungSchema.h"
#include "acquisition/store/schema/MesswertSchema.h"
#include "acquisition/store/schema/PrueferSchema.h"
#include "acquisition/store/schema/RingSpaltQueryDef.h"

namespace fluxport::acquisition::store::schema {

// The annular-gap query is included above, but it is a QueryDef and not a table, so it is absent
// from this list.
inline constexpr const TableDef* creationOrder[] = {
    &MessungQuin::table, &Kunden::table,  &Kundenin::table, &Anlagen::table,
    &Pruefer::table,     &Messung::table, &Messwert::table, &Hcheck::table,
};

} // namespace fluxport::acquisition::store::schema
