// Fuzz target: the measurement record frame with every decoder.
//
// Input: one byte of settings, then the answer to "R302" and the answers the
// extension reads ("R305") get, separated by CR as on the wire.
// Settings bits: 0 NX41 command family, 1 extended record forms, 2 the
// instrument reports as many customers as the index holds (else 3), 3 the
// indexes are smaller than the counts say, 4 many testers (else 2), 5 the
// extension reads fail (the answer is partial).
//
// What must hold for any answer: no crash, no read outside the answer or the
// tables; one key per "messung" row (one also for a rejected answer); every
// text fits its scratch-table field; customer and installation numbers are
// never empty; at most three extension reads (a pressure test's), each a
// well-formed command; the installation's fuel stays an index into the fuel
// table.

#include "FuzzSupport.h"
#include "acquisition/measurements/XzivAddMessung.h"

#include <QRegularExpression>

#include <cstdint>
#include <vector>

using namespace fluxport::acquisition;
using fluxport::fuzz::answerLines;

namespace {

void checkRows(const DecodedMeasurement& m)
{
    const MessungRow& r = m.messung;
    FUZZ_CHECK(r.Bezeichnung.size() <= messungBezeichnungSize);
    FUZZ_CHECK(!r.KndNr.isEmpty() && r.KndNr.size() <= messungKndNrSize);
    FUZZ_CHECK(!r.ANr.isEmpty() && r.ANr.size() <= messungANrSize);
    FUZZ_CHECK(r.PrNr.size() <= messungPrNrSize);
    for (const MesswertRow& w : m.messwerte) {
        FUZZ_CHECK(w.MID == r.MID);
        FUZZ_CHECK(w.Bezeichnung.size() <= messwertBezeichnungSize);
        FUZZ_CHECK(w.Wert.size() <= messwertWertSize);
        FUZZ_CHECK(w.Einheit.size() <= messwertEinheitSize);
    }
    if (m.hcheck)
        FUZZ_CHECK(m.hcheck->MID == r.MID);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t settings = data[0];
    const QList<QString> answers = answerLines(fluxport::fuzz::inputBytes(data + 1, size - 1));

    // The indexes are made once; only the fuels the frame hands back change.
    struct Tables
    {
        std::vector<tkunde> kundetab;
        std::vector<tfuel> br;
        std::vector<tpruefer> pruefertab;
        explicit Tables(bool small)
            : kundetab(small ? 2 : kundetabSize)
            , br(small ? 3 : brSize)
            , pruefertab(small ? 1 : pruefertabSize)
        {
            for (std::size_t i = 0; i < kundetab.size(); ++i) {
                kundetab[i].kndnr = QStringLiteral("Kunde-%1-mit-langer-Nummer").arg(i);
                kundetab[i].anr = QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0'));
            }
            for (std::size_t i = 0; i < pruefertab.size(); ++i)
                pruefertab[i].nr = QStringLiteral("P%1").arg(i);
        }
    };
    static Tables full(false);
    static Tables small(true);
    Tables& tables = (settings & 0x08) ? small : full;
    for (tkunde& k : tables.kundetab)
        k.fuel_id = 0;
    std::vector<tkunde>& kundetab = tables.kundetab;
    const std::vector<tfuel>& br = tables.br;

    qint32 mid = 41;
    const fluxport::common::CancelRequest cancel;
    qsizetype nextExtension = 1;
    QStringList commands;
    const bool extensionFails = settings & 0x20;

    MeasurementContext ctx{
        .kundetab = kundetab,
        .br = br,
        .pruefertab = tables.pruefertab,
        .mid = mid,
        .cancel = cancel,
        .transaction =
            [&](const QString& command) {
                commands.append(command);
                if (nextExtension >= answers.size())
                    return TransactionResult{};
                return TransactionResult{answers.at(nextExtension++), !extensionFails};
            },
        .flag_nx41_modus = (settings & 0x01) != 0,
        .bs_plus = (settings & 0x02) != 0,
        .kundenGesamt = (settings & 0x04) ? static_cast<qint32>(kundetabSize) : 3,
        .prueferzahl = (settings & 0x10) ? 40 : 2,
    };

    RecordingMeasurementSink sink;
    FUZZ_CHECK(xziv_add_messung(answers.first(), ctx, sink));

    const auto& got = sink.measurements;
    FUZZ_CHECK(got.size() <= 2);
    FUZZ_CHECK(mid == 41 + (got.empty() ? 1 : static_cast<qint32>(got.size())));
    for (std::size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i].messung.MID == 42 + static_cast<qint32>(i));
        checkRows(got[i]);
    }

    // The frame's own read, or a pressure test's three (blank-padded).
    FUZZ_CHECK(commands.size() <= 3);
    static const QRegularExpression extensionCommand(QStringLiteral("^R305[ 0-9-]{5,}$"));
    for (const QString& c : commands)
        FUZZ_CHECK(extensionCommand.match(c).hasMatch());

    for (const tkunde& k : kundetab)
        FUZZ_CHECK(k.fuel_id >= 0 && static_cast<std::size_t>(k.fuel_id) < br.size());
    return 0;
}
