/*
 * Writes each row of a layout table through the writer in table order, picking the writer call by
 * the row's kind. Custom rows go to the kind's callback at their place in the sequence, so a
 * kind's own rows land between the generic ones exactly where its table lists them.
 */
#include "acquisition/measurements/FieldSpec.h"

#include "acquisition/measurements/MesswertWriter.h"
#include "acquisition/measurements/RecordText.h"

namespace fluxport::acquisition {

void writeFields(const QString& record, std::span<const FieldSpec> table, MesswertWriter& w,
                 const std::function<void(const FieldSpec&)>& custom)
{
    for (const FieldSpec& f : table) {
        switch (f.row) {
        case FieldRow::scaled:
            w.AddMesswertx(f.nr, f.bez, recordField(record, f.pos, f.len), f.faktor, f.dez, f.unit,
                           true);
            break;
        case FieldRow::yesNo:
            w.AddMesswertJN(f.nr, f.bez, recordField(record, f.pos, f.len), true);
            break;
        case FieldRow::text:
            w.AddMesswertstr(f.nr, f.bez, recordField(record, f.pos, f.len), f.unit, true);
            break;
        case FieldRow::custom:
            // With an empty callback, custom rows are skipped and write nothing.
            if (custom)
                custom(f);
            break;
        }
    }
}

} // namespace fluxport::acquisition
