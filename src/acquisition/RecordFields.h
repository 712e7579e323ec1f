#pragma once
// Writing the fields of a fixed-column answer into the pending row of a
// scratch table.

#include "acquisition/RecordLayouts.h"
#include "acquisition/measurements/RecordText.h"
#include "acquisition/store/Table.h"

#include <QString>

#include <array>

namespace fluxport::acquisition {

// Sets every field of `layout` in the pending row of `table` to its text cut
// from `answer` at 1-based `start` + offset and trimmed (empty where the
// answer ends before it). The table must be in insert or edit mode; a store
// failure throws store::StoreError.
template <class Schema, std::size_t N>
void storeFields(store::TableOf<Schema>& table, const QString& answer, int start,
                 const std::array<RecordField<Schema>, N>& layout)
{
    for (const RecordField<Schema>& f : layout)
        table.field(f.column).setText(recordField(answer, start + f.offset, f.len));
}

} // namespace fluxport::acquisition
