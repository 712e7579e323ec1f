#include "acquisition/measurements/XzivAddMessung.h"

#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/MeasurementKind.h"
#include "acquisition/measurements/MessungHeader.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

#include <algorithm>
#include <optional>

namespace fluxport::acquisition {

namespace {

constexpr QStringView noCustomer = u"___";
constexpr qint32 maxTesterRef = 16;

constexpr int kindPos = 1;
constexpr int kindLen = 2;
constexpr int versionPos = 3;

// Flags of an NX41 extension record.
constexpr int extRingFlagPos = 58;
constexpr int extCoFlagPos = 44;
constexpr int extSichtPos = 2;

constexpr qint32 sichtKind = kindCode(MeasurementKind::VisualCheck);
// A pressure test's extension records hold its readings, which it reads
// itself; they never hold annular-gap, CO or visual-check values.
constexpr qint32 nx41PressureKind = kindCode(MeasurementKind::PressureTestNx41);

// A reference is 1-based; one beyond the count the instrument reported or
// beyond the index we hold names nothing.
qint32 checkedRef(qint32 ref, qint32 count, std::size_t tableSize)
{
    if (ref < 1 || ref > count || static_cast<std::size_t>(ref) > tableSize)
        return 0;
    return ref;
}

} // namespace

bool xziv_add_messung(const QString& s, MeasurementContext& ctx, MeasurementSink& sink)
{
    using common::CharAt;
    using common::Copy;
    using common::StrInt;

    if (ctx.cancel.requested())
        return false;
    ++ctx.mid;

    const bool nx41 = ctx.flag_nx41_modus;
    const MessungHeader header = decodeMessungHeader(s, nx41, ctx.bs_plus);
    if (!header.accepted)
        return true;

    const qint32 ref = checkedRef(header.ref, ctx.kundenGesamt, ctx.kundetab.size());
    qint32 pref = 0;
    if (nx41 || ctx.bs_plus)
        pref =
            checkedRef(header.pref, std::min(maxTesterRef, ctx.prueferzahl), ctx.pruefertab.size());

    DecodedMeasurement m;
    MessungRow& row = m.messung;
    row.MID = ctx.mid;
    if (ref != 0) {
        const tkunde& kunde = ctx.kundetab[static_cast<std::size_t>(ref - 1)];
        row.KndNr = fitField(kunde.kndnr, messungKndNrSize);
        row.ANr = fitField(kunde.anr, messungANrSize);
    }
    if (pref != 0)
        row.PrNr = fitField(ctx.pruefertab[static_cast<std::size_t>(pref - 1)].nr, messungPrNrSize);
    if (row.KndNr.isEmpty())
        row.KndNr = noCustomer.toString();
    if (row.ANr.isEmpty())
        row.ANr = noCustomer.toString();

    const qint32 n = StrInt(Copy(header.body, kindPos, kindLen));
    const qint32 messversion = StrInt(Copy(header.body, versionPos, 1));
    const QDateTime dt = mDecodeDate(header.body);
    row.Messart = n;
    row.Version = static_cast<qint16>(messversion);
    row.Zeit = dt;

    DecodeState d(ctx, m);
    d.body = header.body;
    d.messversion = messversion;
    d.ExtRec = header.ExtRec;
    d.ExtRecCount = header.ExtRecCount;
    if (const Decoder decode = decoderFor(n, nx41))
        decode(d);

    // The last measurement of an installation names its fuel; an index
    // outside the fuel table names none and leaves the installation's fuel.
    if (ref != 0 && d.fuelIndex && *d.fuelIndex >= 0 &&
        static_cast<std::size_t>(*d.fuelIndex) < ctx.br.size())
        ctx.kundetab[static_cast<std::size_t>(ref - 1)].fuel_id = *d.fuelIndex;

    std::optional<DecodedMeasurement> sicht;
    // ExtRec 0 or less: the header names no extension record.
    if (nx41 && !d.bimsch44 && !d.nx41_pa && n != nx41PressureKind && d.ExtRecCount >= 0 &&
        d.ExtRec > 0) {
        // A failed read leaves an empty or partial answer, which the length
        // tests below simply find too short.
        const QString e =
            d.transact(QStringLiteral("R305") + common::Int0str(d.ExtRec - 1, 5)).answer;
        if (e.size() >= extRingFlagPos && CharAt(e, extRingFlagPos) == u'1')
            add_ring_nx41(d, e);
        if (e.size() >= extCoFlagPos && CharAt(e, extCoFlagPos) == u'1')
            add_co_nx41(d, e);
        if (e.size() >= extSichtPos && CharAt(e, extSichtPos) != u' ') {
            ++ctx.mid;
            MessungRow& s2 = sicht.emplace().messung;
            s2.MID = ctx.mid;
            s2.Messart = sichtKind;
            // Takes the version the annular-gap values set.
            s2.Version = static_cast<qint16>(d.messversion);
            s2.Zeit = dt;
            s2.KndNr = row.KndNr;
            s2.ANr = row.ANr;
            s2.PrNr = row.PrNr;
            DecodeState ds(ctx, *sicht);
            ds.messversion = d.messversion;
            add_sicht_nx41(ds, e);
        }
    }

    sink.addMeasurement(m);
    if (sicht)
        sink.addMeasurement(*sicht);
    return true;
}

} // namespace fluxport::acquisition
