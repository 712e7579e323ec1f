#include "acquisition/FetchSequence.h"

#include "acquisition/CustomerRecords.h"
#include "acquisition/CustomerTables.h"
#include "acquisition/FetchCommands.h"
#include "acquisition/FetchExport.h"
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
#include "common/DiagnosticLog.h"
#include "common/Funcs.h"
#include "common/InstrumentCodes.h"
#include "common/StatusSink.h"
#include "common/Version.h"
#include "link/InstrumentLink.h"
#include "zivexport/document/XmlTags.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/ZivReader.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace fluxport::acquisition {

namespace {

using zivexport::TXML_Documenttype;

constexpr QStringView applicationText = u"Corvana VKM Fluxport: Version:";
constexpr QStringView instrumentPath = u"/InstrumentToPc/Instrument";
constexpr QStringView instrumentInfoPath = u"/InstrumentInfo/Instrument";

// What an NX41-generation instrument holds at most.
constexpr qint32 nx41MaxCustomers = 4096;
constexpr qint32 nx41MaxFireplaces = 512;
constexpr qint32 nx41MaxTesters = 8;

QString properties()
{
    return QStringList{zivexport::XML_PROP_CUST_NUMBER, zivexport::XML_PROP_CUST_NAME,
                       zivexport::XML_PROP_INST_NUMBER, zivexport::XML_PROP_EDITABLE,
                       zivexport::XML_PROP_SINGLE,      zivexport::XML_PROP_CUST_DB}
        .join(u' ');
}

// A count of "R301"; the instrument never has fewer than none.
qint32 countField(const QString& answer, int pos)
{
    return std::max(common::StrInt(common::Copy(answer, pos, countWidth)), 0);
}

} // namespace

FetchSequence::FetchSequence(link::InstrumentLink& link, store::ScratchTables& tables,
                             XzivState& state, zivexport::ZivBuilder& builder,
                             zivimport::ZivReader& reader, FetchExport& exporter,
                             common::StatusSink& status, common::DiagnosticLog& log,
                             const common::InstrumentCodes& codes,
                             const common::CancelRequest& cancel)
    : m_link(link)
    , m_tables(tables)
    , m_state(state)
    , m_builder(builder)
    , m_reader(reader)
    , m_export(exporter)
    , m_status(status)
    , m_log(log)
    , m_codes(codes)
    , m_cancel(cancel)
{}

bool FetchSequence::xziv_make(const QString& path, const QString& in_file, QString& error_text,
                              bool only_info)
{
    // Every transaction runs the event loop; a second fetch started from an
    // event would work on the same tables and document.
    if (m_running) {
        error_text = fetchCommError.toString();
        return false;
    }
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    return run(path, in_file, error_text, only_info);
}

bool FetchSequence::run(const QString& path, const QString& in_file, QString& error_text,
                        bool only_info)
{
    error_text = fetchCommError.toString();
    m_lists.clear();
    m_state.lastMeasurementRecord.clear();

    m_link.OpenRs232();
    if (m_link.TdaError()) {
        m_log.append(QStringLiteral("open error"));
        return false;
    }

    if (!in_file.isEmpty()) {
        if (!m_reader.ziv_read_document(in_file, m_state.f)) {
            error_text = fetchInfoFileError.toString();
            return false;
        }
        m_state.transID = m_state.f.transmissionID;
    }

    checkStore();
    m_tables.xziv_cleardb();

    zivexport::TZIVInstrument& instr = m_state.xziv_instr;
    instr.Properties = properties();
    m_state.used_fireplaces = 0;
    m_state.used_tester = 0;
    m_state.used_customer = 0;
    m_builder.toolkit().set_xml_tool_application(applicationText.toString() +
                                                 common::versionText());

    chooseRecordForms();

    if (only_info)
        m_builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    else
        m_builder.ziv_new_document(TXML_Documenttype::Device_to_PC, m_state.transID);

    // The first answer may be stale: bytes left over from the keys or from
    // an earlier job.
    m_link.Tda(cmdTyp.toString());
    m_link.Clearrs232();
    m_link.ClearAnswer();
    m_link.Tda(cmdTyp.toString());
    if (m_link.TdaError())
        return false;
    instr.Typ = m_link.Answer();
    m_link.Tda(cmdManufacturer.toString());
    if (m_link.TdaError())
        return false;
    instr.Manufacturer = m_link.Answer();
    m_link.Tda(cmdSerialNumber.toString());
    if (m_link.TdaError())
        return false;
    instr.SerialNumber = m_link.Answer();

    writeZivid(path);

    instr.Certifications = zivexport::ZivAbsent;
    instr.LastCheckDate = zivexport::ZivAbsent;
    instr.TestCenter = zivexport::ZivAbsent;

    m_link.Tda(cmdCounts.toString());
    if (m_link.TdaError())
        return false;
    readCounts();

    if (m_state.bs_plus)
        readTesters();

    qint32 customers = 0;
    if (!only_info) {
        const Transaction tda = linkTransaction(m_link);
        xziv_read_fuel(tda, m_state, m_status, m_cancel);
        const int total = m_state.kundenGesamt + m_state.anzMessungen;
        int done = 0;
        m_status.setProgress(done, total);
        customers = readCustomers(done, total);
        readMeasurements(done, total);
        if (!m_cancel.requested())
            buildCustomerTables();
    }

    m_status.setStatus(QStringLiteral("Erstelle XML Dokument."));
    // The count the instrument reported, whatever happened while reading.
    instr.MaxNumCustomers = common::Intstr(customers, 0);
    m_builder.ziv_insert_instrument((only_info ? instrumentInfoPath : instrumentPath).toString(),
                                    instr);

    if (!m_cancel.requested()) {
        if (only_info) {
            m_state.used_customer = 0;
            m_state.used_fireplaces = 0;
            m_state.used_tester = 0;
        } else {
            m_export.xziv_write_customer();
            m_export.xziv_add_measure_without_customers();
        }
    }
    if (!m_cancel.requested() && m_link.flag_nx41_modus())
        m_builder.ziv_insert_max_no_of_cust_test_fireplaces(nx41MaxCustomers, nx41MaxFireplaces,
                                                            nx41MaxTesters);
    m_builder.ziv_insert_no_of_cust_test_fireplaces(m_state.used_customer, m_state.used_fireplaces,
                                                    m_state.used_tester);

    m_tables.TmpDB.disconnect();
    const bool result = !m_cancel.requested();
    error_text.clear();
    m_link.CloseRs232();
    m_status.setStatus(QStringLiteral("Fertig."));
    return result;
}

void FetchSequence::checkStore()
{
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
    if (m_link.flag_nx41_modus()) {
        m_state.bs_plus = true;
        return;
    }
    m_link.Tda(m_codes.serviceCommand());
    m_link.Clearrs232();
    m_link.ClearAnswer();
    m_link.Tda(m_codes.unlockCommand());
    m_state.bs_plus = false;
    m_link.Tda(cmdTesterProbe.toString());
    m_state.bs_plus = !m_link.TdaError() && m_link.Answer() == testerProbeOk;
}

void FetchSequence::writeZivid(const QString& path)
{
    ZividFile zivid;
    // Without the file the identifier is not asked for.
    if (!zivid.create(path))
        return;
    m_link.Tda(cmdInstrumentId.toString());
    const QString id = m_link.TdaError() ? QString() : m_link.Answer();
    if (!id.isEmpty())
        m_state.xziv_instr.InstrumentID = id;
    zivid.writeLine(id);
}

void FetchSequence::readCounts()
{
    const QString& a = m_link.Answer();
    m_state.anzMessungen = countField(a, countMessungenPos);
    m_state.kundenGesamt = countField(a, countKundenPos);
    m_state.ZusatzGesamt = countField(a, countZusatzPos);
    m_state.pruefercount = countField(a, countPrueferPos);
    m_state.prueferzahl = 0;
    m_state.lastMeasurementRecord.clear();
}

void FetchSequence::readTesters()
{
    const Transaction tda = linkTransaction(m_link);
    if (static_cast<std::size_t>(m_state.pruefercount) > m_state.pruefertab.size())
        m_state.pruefertab.resize(static_cast<std::size_t>(m_state.pruefercount));
    store::TableStore::Transaction tx(m_tables.TmpDB);
    for (qint32 a = 0; a < m_state.pruefercount; ++a) {
        m_status.setStatus(QStringLiteral("Prüfer ") + common::Intstr(a, 0));
        xziv_read_tester(a, tda, m_state, m_tables);
    }
    tx.commit();
}

qint32 FetchSequence::readCustomers(int& done, int total)
{
    const Transaction tda = linkTransaction(m_link);
    if (static_cast<std::size_t>(m_state.kundenGesamt) > m_state.kundetab.size())
        m_state.kundetab.resize(static_cast<std::size_t>(m_state.kundenGesamt));
    store::TableStore::Transaction tx(m_tables.TmpDB);
    qint32 passes = 0;
    for (qint32 j = 0; j < m_state.kundenGesamt; ++j) {
        m_status.setStatus(QStringLiteral("Kunden: ") + common::Intstr(j + 1, 0));
        if (!m_cancel.requested())
            xziv_xtractKunde(j, tda, m_link.flag_nx41_modus(), m_state, m_tables, m_cancel);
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
    m_link.setWhileWaiting([&sink] { sink.handOnQuietly(); });
    const auto noMoreWork = qScopeGuard([this] { m_link.setWhileWaiting({}); });
    MeasurementContext ctx{.kundetab = m_state.kundetab,
                           .br = m_state.br,
                           .pruefertab = m_state.pruefertab,
                           .mid = m_tables.mid,
                           .cancel = m_cancel,
                           .transaction = linkTransaction(m_link),
                           .flag_nx41_modus = m_link.flag_nx41_modus(),
                           .bs_plus = m_state.bs_plus,
                           .kundenGesamt = m_state.kundenGesamt,
                           .prueferzahl = m_state.prueferzahl};
    store::TableStore::Transaction tx(m_tables.TmpDB);
    for (qint32 k = 0; k < m_state.anzMessungen; ++k) {
        m_status.setStatus(QStringLiteral("Messungen: ") + common::Intstr(k + 1, 0));
        // Sent also during a shutdown: the instrument expects the series.
        m_link.Tda(cmdMeasurement.toString() + common::Int0str(k, measurementIndexWidth));
        if (!m_cancel.requested())
            xziv_add_messung(m_link.Answer(), ctx, sink);
        if (k + 1 == m_state.anzMessungen && !m_link.TdaError() && !m_cancel.requested())
            m_state.lastMeasurementRecord = m_link.Answer();
        m_status.setProgress(++done, total);
    }
    sink.handOn();
    tx.commit();
}

void FetchSequence::buildCustomerTables()
{
    store::TableStore::Transaction tx(m_tables.TmpDB);
    xziv_make_kunden_anlagen_tabelle(m_state, m_lists, m_tables, m_cancel);
    tx.commit();
}

void FetchSequence::xziv_clear_device_info()
{
    zivexport::TZIVFRomfile& f = m_state.f;
    f.kunden_card = 0;
    f.kunden.clear();
    f.anlagen_card = 0;
    f.anlagen.clear();
    f.transmissionID.clear();
    zivexport::TZIVGeraet& g = f.geraet;
    for (QString* text :
         {&g.Manufacturer, &g.Typ, &g.SerialNumber, &g.Certifications, &g.LastCheckDate,
          &g.TestCenter, &g.Properties, &g.MaxNumCustomers, &g.MaxNumTesters, &g.MaxNumFireplaces})
        text->clear();
}

} // namespace fluxport::acquisition
