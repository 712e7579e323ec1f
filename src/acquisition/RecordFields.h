#pragma once
// Writing the fields of a fixed-column answer into the pending row of a
// scratch table.

#include "acquisition/RecordLayouts.h"

#include <QString>

#include <span>

namespace fluxport::acquisition::store {
class Table;
}

namespace fluxport::acquisition {

// Sets every field of `layout` in the pending row of `table` to its text cut
// from `answer` at 1-based `start` + offset and trimmed (empty where the
// answer ends before it). The table must be in insert or edit mode; a store
// failure throws store::StoreError.
void storeFields(store::Table& table, const QString& answer, int start,
                 std::span<const RecordField> layout);

} // namespace fluxport::acquisition
