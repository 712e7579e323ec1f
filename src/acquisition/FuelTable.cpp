/*
 * Reads the instrument's fuel table. "R402" gives the fuel count, which is clamped to the size of
 * br; then each "R401" answer is split into words. The words are assigned to the tfuel members
 * listed in fuelFields, in answer order.
 */
#include "acquisition/FuelTable.h"

#include "acquisition/FetchCommands.h"
#include "acquisition/RecordLayouts.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"
#include "common/StatusSink.h"

#include <array>

namespace fluxport::acquisition {

namespace {

// "R401" fields from fuelFirstField on, in this order.
constexpr std::array<QString tfuel::*, 9> fuelFields{
    &tfuel::name, &tfuel::co2max, &tfuel::a,  &tfuel::b,    &tfuel::bezug,
    &tfuel::vatr, &tfuel::vaf,    &tfuel::hu, &tfuel::flag,
};

} // namespace

bool xziv_read_fuel(const Transaction& tda, InstrumentReading& state, common::StatusSink& status,
                    const common::CancelRequest& cancel)
{
    if (cancel.requested())
        return false;
    const TransactionResult count = tda(cmdFuelCount.toString());
    if (!count.ok)
        return true;
    int p = 1;
    // The count is the first ';'-separated word of the answer; `p` starts at 1 and is advanced by
    // TDaGetword.
    const qint32 reported = common::StrInt(TDaGetword(count.answer, p));
    // The count is clipped to the capacity of br, so a reported 20 with 16 entries reads 16 fuels,
    // and a negative count reads none.
    state.brncount = common::Clip(reported, 0, static_cast<qint32>(state.br.size()));

    for (qint32 k = 1; k <= state.brncount; ++k) {
        status.setStatus(QStringLiteral("Brennstoffe ") + common::Intstr(k, 0));
        const TransactionResult fuel = tda(cmdFuel.toString() + common::Int0str(k, fuelIndexWidth));
        if (!fuel.ok)
            break;
        tfuel& entry = state.br[static_cast<std::size_t>(k - 1)];
        int q = 1;
        // Words 1 up to fuelFirstField - 1 are read and dropped, so the next read returns field
        // fuelFirstField.
        for (int skipped = 1; skipped < fuelFirstField; ++skipped)
            TDaGetword(fuel.answer, q);
        // Each TDaGetword call advances `q`, so the order of fuelFields must match the order of
        // fields in the answer.
        for (QString tfuel::*field : fuelFields)
            entry.*field = TDaGetword(fuel.answer, q);
    }
    return true;
}

} // namespace fluxport::acquisition
