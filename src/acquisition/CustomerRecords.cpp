/*
 * Reads one raw customer record from the instrument into the scratch customer table and copies its
 * customer and installation numbers into the caller's table entry. xziv_xtractKunde resets the
 * entry, opens the table and picks the form: four answers, parts 1 to 4, when bs_plus is set,
 * which nx41 mode forces, or a single short answer otherwise. Each form appends a row, fills it
 * and posts it; the four-answer form posts even after a failed answer, so the parts already read
 * stay in the table. In the four-answer form the field start depends on nx41 mode.
 */
#include "acquisition/CustomerRecords.h"

#include "acquisition/FetchCommands.h"
#include "acquisition/InstallationNumber.h"
#include "acquisition/RecordFields.h"
#include "acquisition/RecordLayouts.h"
#include "acquisition/measurements/RecordText.h"
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/TableOps.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

// Fills the pending row from the four answers; false at the first one that
// fails.
bool readFourAnswers(const QString& index, int s, const Transaction& tda, tkunde& entry,
                     store::TableOf<Kundenin>& kin)
{
    const TransactionResult customer = tda(cmdKundePart1.toString() + index);
    if (!customer.ok)
        return false;
    storeFields(kin, customer.answer, s, kundePart1);
    entry.kndnr = kin.field(Kundenin::KndNr).asText();

    const TransactionResult installation = tda(cmdKundePart2.toString() + index);
    if (!installation.ok)
        return false;
    storeFields(kin, installation.answer, s, kundePart2);
    const KundeninField& anr = kundePart2AnrField;
    // The installation number is normalised before it is stored, and entry.anr is read back from
    // the table so that it matches the stored form.
    kin.field(anr.column)
        .setText(normaliseAnr(recordField(installation.answer, s + anr.offset, anr.len)));
    entry.anr = kin.field(anr.column).asText();

    const TransactionResult boiler = tda(cmdKundePart3.toString() + index);
    if (!boiler.ok)
        return false;
    storeFields(kin, boiler.answer, s, kundePart3);

    const TransactionResult burner = tda(cmdKundePart4.toString() + index);
    if (!burner.ok)
        return false;
    storeFields(kin, burner.answer, s, kundePart4);
    return true;
}

bool readFourAnswerForm(qint32 i, const Transaction& tda, bool nx41, tkunde& entry,
                        store::ScratchTables& tables)
{
    store::TableOf<Kundenin>& kin = tables.TableKin;
    kin.append();
    // Four-answer rows take their ID from the running kunden_id counter, whereas short-form rows
    // use the record index i.
    kin.field(Kundenin::ID).setInteger(tables.kunden_id);
    ++tables.kunden_id;

    const int s = nx41 ? kundeFieldStartNx41 : kundeFieldStart;
    const bool complete = readFourAnswers(common::Int0str(i, kundeIndexWidth), s, tda, entry, kin);
    // A record cut short by a failed answer keeps what was read.
    kin.post();
    return complete;
}

bool readShortForm(qint32 i, const Transaction& tda, tkunde& entry, store::ScratchTables& tables)
{
    const TransactionResult r =
        tda(cmdKundeShort.toString() + common::Int0str(i, kundeShortIndexWidth));
    if (!r.ok)
        return false;
    const auto cut = [&r](const KundeninField& f) {
        // Short-form fields start at a fixed offset of 1, independent of the nx41 field starts
        // used by the four-answer form.
        return recordField(r.answer, 1 + f.offset, f.len);
    };

    store::TableOf<Kundenin>& kin = tables.TableKin;
    kin.append();
    kin.field(Kundenin::ID).setInteger(i);
    kin.field(kundeShortKndNr.column).setText(cut(kundeShortKndNr));
    kin.field(kundeShortANr.column).setText(normaliseAnr(cut(kundeShortANr)));
    kin.field(kundeShortKName.column).setText(cut(kundeShortKName));
    kin.field(Kundenin::Flags).setText(kundeShortFlags.toString());
    entry.kndnr = kin.field(Kundenin::KndNr).asText();
    entry.anr = kin.field(Kundenin::ANr).asText();
    kin.post();
    return true;
}

} // namespace

bool xziv_xtractKunde(qint32 i, const Transaction& tda, bool flag_nx41_modus,
                      InstrumentReading& state, store::ScratchTables& tables,
                      const common::CancelRequest& cancel)
{
    // A cancellation or a negative index returns false before anything changes. A bs_plus set by
    // nx41 mode stays set in state for later calls.
    if (cancel.requested() || i < 0)
        return false;
    if (flag_nx41_modus)
        state.bs_plus = true;

    const auto index = static_cast<std::size_t>(i);
    if (index >= state.kundetab.size())
        state.kundetab.resize(index + 1);
    // An entry left from an earlier fetch must not stand for a record whose
    // reading fails now.
    tkunde& entry = state.kundetab[index];
    entry = tkunde{};

    store::TableOpen(tables.TableKin);
    if (state.bs_plus)
        return readFourAnswerForm(i, tda, flag_nx41_modus, entry, tables);
    return readShortForm(i, tda, entry, tables);
}

} // namespace fluxport::acquisition
