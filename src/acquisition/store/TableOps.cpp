/*
 * Each wrapper calls the table operation only when the table's state needs it, so decoders may
 * call them repeatedly.
 */
#include "acquisition/store/TableOps.h"

#include "acquisition/store/Table.h"

namespace fluxport::acquisition::store {

void TableOpen(Table& table)
{
    if (!table.isOpen())
        table.open();
}

void TableEdit(Table& table)
{
    if (table.mode() == TableMode::Browse)
        table.edit();
}

void TablePost(Table& table)
{
    // post() throws in Browse mode, so calling this after the row was already stored does nothing.
    if (table.mode() != TableMode::Browse)
        table.post();
}

} // namespace fluxport::acquisition::store
