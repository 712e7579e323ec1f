/*
 * Reads one tester record from the instrument into a new Pruefer row, keeps its number in the
 * tester index and advances the tester count.
 */
#include "acquisition/TesterRecords.h"

#include "acquisition/FetchCommands.h"
#include "acquisition/RecordFields.h"
#include "acquisition/RecordLayouts.h"
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/TableOps.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

void xziv_read_tester(qint32 a, const Transaction& tda, InstrumentReading& state,
                      store::ScratchTables& tables)
{
    if (a < 0)
        return;
    const TransactionResult r = tda(cmdTester.toString() + common::Int0str(a, testerIndexWidth));
    // The link's answer after a failure is not an answer.
    const QString answer = r.ok ? r.answer : QString();

    store::TableOf<Pruefer>& pruefer = tables.TablePruefer;
    store::TableOpen(pruefer);
    // A row is appended even after a failed transaction, so every index read leaves one row, with
    // empty fields then.
    pruefer.append();
    storeFields(pruefer, answer, 1, prueferRecord);
    pruefer.post();

    const auto index = static_cast<std::size_t>(a);
    if (index >= state.pruefertab.size())
        state.pruefertab.resize(index + 1);
    // Nr is read back from the stored row, so the index holds the trimmed text the layout cut.
    state.pruefertab[index].nr = pruefer.field(Pruefer::Nr).asText();
    // The count follows the last index read, not the number of calls: reading 4 right after 0
    // gives 5.
    state.prueferzahl = a + 1;
}

} // namespace fluxport::acquisition
