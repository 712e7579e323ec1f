/*
 * Empties the instrument into the scratch tables and builds an InstrumentReading. begin() must run
 * first, on the open link: it prepares the store, empties the tables and sets m_recordFormsUnknown
 * and m_reading.bs_plus, which read() then relies on. read() sends the identity and count commands
 * in a fixed order, then reads testers, fuels, customer records and measurements, and finally
 * builds "Kunden" and "Anlagen". Each store phase runs inside its own store transaction, committed
 * only after its loop ends. m_reading is kept between fetches, so only its per-fetch parts are
 * reset in read().
 */
#include "acquisition/FetchSequence.h"

#include "acquisition/CustomerRecords.h"
#include "acquisition/CustomerTables.h"
#include "acquisition/FetchCommands.h"
#include "acquisition/FuelTable.h"
#include "acquisition/LinkTransaction.h"
#include "acquisition/RecordLayouts.h"
#include "acquisition/TesterRecords.h"
#include "acquisition/ZividFile.h"
#include "acquisition/measurements/DeferredMeasurementSink.h"
#include "acquisition/measurements/MeasurementStoreSink.h"
#include "acquisition/measurements/XzivAddMessung.h"
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/StoreLocation.h"
#include "common/CancelRequest.h"
#include "common/Funcs.h"
#include "common/InstrumentCodes.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace fluxport::acquisition {

namespace {

// A count of "R301"; the instrument never has fewer than none.
qint32 countField(const QString& answer, int pos)
{
    // Reads countWidth characters from position `pos` and clamps negative results to 0, so a field
    // reading "-3" gives 0 and the loops below run no passes.
    return std::max(common::StrInt(common::Copy(answer, pos, countWidth)), 0);
}

} // namespace

FetchSequence::FetchSequence(link::InstrumentLink& link, store::ScratchTables& tables,
                             common::StatusSink& status, const common::InstrumentCodes& codes,
                             const common::CancelRequest& cancel)
    : m_link(link)
    , m_tables(tables)
    , m_status(status)
    , m_codes(codes)
    , m_cancel(cancel)
{}

// The order matters: checkStore() may first create the tables with FormCreate, so that
// xziv_cleardb has tables to empty. The record forms are chosen last, because that step talks to
// the instrument.
void FetchSequence::begin()
{
    checkStore();
    m_tables.xziv_cleardb();
    chooseRecordForms();
}

std::optional<InstrumentReading> FetchSequence::read(const QString& path, bool only_info)
{
    // A probe that went unanswered in begin() leaves the record forms unknown, so read() returns
    // nothing and sends no command.
    if (m_recordFormsUnknown)
        return std::nullopt;
    // Only these per-fetch parts are reset here; kundetab, br and pruefertab keep their entries
    // from earlier fetches.
    m_reading.lists.clear();
    m_reading.customerPasses = 0;
    m_reading.lastMeasurementRecord.clear();
    InstrumentIdentity& identity = m_reading.identity;

    // The first answer may be stale: bytes left over from the keys or from
    // an earlier job.
    m_link.TdaOnce(cmdTyp.toString());
    // Remembered before the drain, because it decides below whether a late answer to the wake-up
    // must be dropped.
    const bool wakeUpUnanswered = m_link.TdaError();
    // Drains both the serial input and the stored answer, so that only the answer to the second
    // "R001" is kept as the type.
    m_link.Clearrs232();
    m_link.ClearAnswer();
    m_link.Tda(cmdTyp.toString());
    if (m_link.TdaError())
        return std::nullopt;
    identity.Typ = m_link.Answer();
    // An instrument slow to wake may answer the first "R001" after the drain:
    // the second then takes that answer, and its own would be taken for the
    // manufacturer, every later answer for the command before it. Both
    // answers come back to back, so a drain now takes the second one away.
    if (wakeUpUnanswered)
        m_link.ClearAnswer();
    m_link.Tda(cmdManufacturer.toString());
    if (m_link.TdaError())
        return std::nullopt;
    identity.Manufacturer = m_link.Answer();
    m_link.Tda(cmdSerialNumber.toString());
    if (m_link.TdaError())
        return std::nullopt;
    identity.SerialNumber = m_link.Answer();

    writeZivid(path);

    m_link.Tda(cmdCounts.toString());
    if (m_link.TdaError())
        return std::nullopt;
    // readCounts() parses m_link.Answer(), so no other transaction may come between "R301" and
    // this call.
    readCounts();

    // Testers are read only in the extended record form, and they are read even when only_info is
    // set.
    if (m_reading.bs_plus)
        readTesters();

    if (!only_info) {
        const Transaction tda = linkTransaction(m_link);
        xziv_read_fuel(tda, m_reading, m_status, m_cancel);
        // The progress total covers both phases, and `done` is passed by reference so the
        // measurement steps continue from the customer steps. For example, 3 customers and 10
        // measurements count as 13 steps: 1 to 3 for customers, then 4 to 13 for measurements.
        const int total = m_reading.kundenGesamt + m_reading.anzMessungen;
        int done = 0;
        m_status.setProgress(done, total);
        m_reading.customerPasses = readCustomers(done, total);
        readMeasurements(done, total);
        if (!m_cancel.requested())
            buildCustomerTables();
    }
    m_reading.flag_nx41_modus = m_link.flag_nx41_modus();
    return m_reading;
}

void FetchSequence::checkStore()
{
    // An empty file name means the store was never created, so it is created here instead of being
    // checked.
    const QString file = m_tables.TmpDB.databaseFileName();
    if (file.isEmpty()) {
        m_tables.FormCreate();
        return;
    }
    // The store is reopened by name: its folder must still be the user's own
    // and closed to others, as when it was created.
    const store::StoreFolder folder = store::preparePrivateFolder(QFileInfo(file).absolutePath());
    if (!folder.ok())
        throw store::StoreError(folder.errorText);
}

void FetchSequence::chooseRecordForms()
{
    m_recordFormsUnknown = false;
    // NX41 mode always uses the extended forms, so no service, unlock or probe command is sent.
    if (m_link.flag_nx41_modus()) {
        m_reading.bs_plus = true;
        return;
    }
    m_link.Tda(m_codes.serviceCommand());
    m_link.Clearrs232();
    m_link.ClearAnswer();
    m_link.Tda(m_codes.unlockCommand());
    // Set to false before the probe, so that a failed probe leaves the short form in place.
    m_reading.bs_plus = false;
    m_link.Tda(cmdTesterProbe.toString());
    m_recordFormsUnknown = m_link.TdaError();
    // Only an exact "OK" selects the extended forms; any other answer selects the short form.
    m_reading.bs_plus = !m_recordFormsUnknown && m_link.Answer() == testerProbeOk;
}

void FetchSequence::writeZivid(const QString& path)
{
    ZividFile zivid;
    // Without the file the identifier is not asked for.
    if (!zivid.create(path))
        return;
    m_link.Tda(cmdInstrumentId.toString());
    // A failed "R212" gives an empty identifier. It does not overwrite an identifier learned in an
    // earlier fetch, but it is still written as an empty line.
    const QString id = m_link.TdaError() ? QString() : m_link.Answer();
    if (!id.isEmpty())
        m_reading.identity.InstrumentID = id;
    zivid.writeLine(id);
}

void FetchSequence::readCounts()
{
    const QString& a = m_link.Answer();
    m_reading.anzMessungen = countField(a, countMessungenPos);
    m_reading.kundenGesamt = countField(a, countKundenPos);
    m_reading.ZusatzGesamt = countField(a, countZusatzPos);
    m_reading.pruefercount = countField(a, countPrueferPos);
    // The tester counter is reset for each fetch, before any tester or measurement is read.
    m_reading.prueferzahl = 0;
    m_reading.lastMeasurementRecord.clear();
}

void FetchSequence::readTesters()
{
    const Transaction tda = linkTransaction(m_link);
    // pruefertab only grows, so entries beyond the current count are kept from earlier fetches.
    if (static_cast<std::size_t>(m_reading.pruefercount) > m_reading.pruefertab.size())
        m_reading.pruefertab.resize(static_cast<std::size_t>(m_reading.pruefercount));
    store::TableStore::Transaction tx(m_tables.TmpDB);
    for (qint32 a = 0; a < m_reading.pruefercount; ++a) {
        m_status.setStatus(QStringLiteral("Prüfer ") + common::Intstr(a, 0));
        xziv_read_tester(a, tda, m_reading, m_tables);
    }
    tx.commit();
}

qint32 FetchSequence::readCustomers(int& done, int total)
{
    const Transaction tda = linkTransaction(m_link);
    if (static_cast<std::size_t>(m_reading.kundenGesamt) > m_reading.kundetab.size())
        m_reading.kundetab.resize(static_cast<std::size_t>(m_reading.kundenGesamt));
    store::TableStore::Transaction tx(m_tables.TmpDB);
    qint32 passes = 0;
    // After a cancel, the loop still runs every index so that progress reaches the total, but no
    // record is read. Because of this, the number of passes equals kundenGesamt unless a
    // StoreError is thrown.
    for (qint32 j = 0; j < m_reading.kundenGesamt; ++j) {
        m_status.setStatus(QStringLiteral("Kunden: ") + common::Intstr(j + 1, 0));
        if (!m_cancel.requested())
            xziv_xtractKunde(j, tda, m_link.flag_nx41_modus(), m_reading, m_tables, m_cancel);
        ++passes;
        m_status.setProgress(++done, total);
    }
    tx.commit();
    return passes;
}

void FetchSequence::readMeasurements(int& done, int total)
{
    MeasurementStoreSink store(m_tables);
    // Each measurement is stored while the instrument sends the next one.
    DeferredMeasurementSink sink(store);
    // The sink stores the previous measurement while the link waits for the next answer. The scope
    // guard below removes this callback on every exit, including a thrown StoreError, so the link
    // cannot call into `sink` after it is destroyed.
    m_link.setWhileWaiting([&sink] { sink.handOnQuietly(); });
    const auto noMoreWork = qScopeGuard([this] { m_link.setWhileWaiting({}); });
    MeasurementContext ctx{.kundetab = m_reading.kundetab,
                           .br = m_reading.br,
                           .pruefertab = m_reading.pruefertab,
                           .mid = m_tables.mid,
                           .cancel = m_cancel,
                           .transaction = linkTransaction(m_link),
                           .flag_nx41_modus = m_link.flag_nx41_modus(),
                           .bs_plus = m_reading.bs_plus,
                           .kundenGesamt = m_reading.kundenGesamt,
                           .prueferzahl = m_reading.prueferzahl};
    store::TableStore::Transaction tx(m_tables.TmpDB);
    for (qint32 k = 0; k < m_reading.anzMessungen; ++k) {
        m_status.setStatus(QStringLiteral("Messungen: ") + common::Intstr(k + 1, 0));
        // Sent also during a shutdown: the instrument expects the series.
        m_link.Tda(cmdMeasurement.toString() + common::Int0str(k, measurementIndexWidth));
        if (!m_cancel.requested())
            xziv_add_messung(m_link.Answer(), ctx, sink);
        // The last record is kept only when it was answered and decoded, so a failed or cancelled
        // final transaction leaves it empty.
        if (k + 1 == m_reading.anzMessungen && !m_link.TdaError() && !m_cancel.requested())
            m_reading.lastMeasurementRecord = m_link.Answer();
        m_status.setProgress(++done, total);
    }
    // Stores the measurement still held back, before the commit includes it.
    sink.handOn();
    tx.commit();
}

void FetchSequence::buildCustomerTables()
{
    store::TableStore::Transaction tx(m_tables.TmpDB);
    // The lists were cleared at the start of read(), which meets the rule that they must be empty
    // on the first call of a fetch.
    xziv_make_kunden_anlagen_tabelle(m_reading, m_reading.lists, m_tables, m_cancel);
    tx.commit();
}

} // namespace fluxport::acquisition
