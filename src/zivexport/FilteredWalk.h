#pragma once
// Starting a filtered walk over a scratch table with a single read of the
// store: a table whose filter is already on moves to its first matching row
// as soon as the filter changes, so a second first() would read again.

#include "acquisition/store/Table.h"

#include <QList>

namespace fluxport::zivexport {

// Sets `terms` as the filter of `table`, switches the filter on and leaves
// the table on the first matching row (eof() when there is none). Throws
// StoreError like the table operations (e.g. a closed table).
template <class Schema>
void startFilteredWalk(acquisition::store::TableOf<Schema>& table,
                       const QList<typename acquisition::store::TableOf<Schema>::Match>& terms)
{
    if (table.isOpen() && table.filtered()) {
        table.setFilter(terms);
        return;
    }
    table.setFilter(terms);
    table.setFiltered(true);
    table.first();
}

} // namespace fluxport::zivexport
