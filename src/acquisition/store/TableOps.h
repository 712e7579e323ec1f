#pragma once
// The three small table operations the record decoders use, so that a
// decoder can add fields to a row without knowing whether that row is still
// pending.

namespace fluxport::acquisition::store {

class Table;

// Opens the table unless it is open.
void TableOpen(Table& table);
// Makes the current row pending for change, unless a row is already
// pending (edit or insert mode): then the pending row keeps being filled.
void TableEdit(Table& table);
// Stores the pending row in edit or insert mode; does nothing otherwise.
void TablePost(Table& table);

} // namespace fluxport::acquisition::store
