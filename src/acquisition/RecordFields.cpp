/*
 * Copies each field of a layout from a fixed-column answer into the pending row of a table.
 */
#include "acquisition/RecordFields.h"

#include "acquisition/measurements/RecordText.h"
#include "acquisition/store/Table.h"

namespace fluxport::acquisition {

void storeFields(store::Table& table, const QString& answer, int start,
                 std::span<const RecordField> layout)
{
    // Positions are 1-based: start 1 with offset 3 cuts from character 4.
    for (const RecordField& f : layout)
        table.field(f.column).setText(recordField(answer, start + f.offset, f.len));
}

} // namespace fluxport::acquisition
