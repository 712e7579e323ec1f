/*
 * Construction binds the writer to the measurement's value rows and MID; the helpers give bounded
 * access to the transaction and fuel table, and add the lambda row from O2.
 */
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

DecodeState::DecodeState(const MeasurementContext& context, DecodedMeasurement& measurement)
    : ctx(context)
    , m(measurement)
    , w(measurement.messwerte, measurement.messung.MID)
{}

void DecodeState::setBezeichnung(QStringView text)
{
    m.messung.Bezeichnung = fitField(text.toString(), messungBezeichnungSize);
}

TransactionResult DecodeState::transact(const QString& command) const
{
    // Without a configured transaction the default result comes back, with no answer.
    if (!ctx.transaction)
        return {};
    return ctx.transaction(command);
}

QString DecodeState::fuelName(qint32 k) const
{
    // The fuel index comes from a record, so any index outside the table yields an empty name.
    if (k < 0 || static_cast<std::size_t>(k) >= ctx.br.size())
        return {};
    return ctx.br[static_cast<std::size_t>(k)].name;
}

void writeLambdaFromO2(DecodeState& d, qint16 nr, QStringView bez)
{
    // O2 is stored in tenths: "105" gives 10.5 %, so lambda is 21 / 10.5 = 2.0.
    const double o2 = common::StrReal(common::Copy(d.body, 27, 3)) / 10;
    // Capping O2 at 20 % also keeps 21 - o2 at 1 or more, so the division is bounded.
    if (o2 > 20 || isBlankAt(d.body, 29))
        return;
    d.w.AddMesswert(nr, bez, common::ClipDouble(21 / (21 - o2), 0, 10), 2, u"", true);
}

} // namespace fluxport::acquisition
