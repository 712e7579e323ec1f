#include "zivimport/CustomerTransfer.h"

#include "acquisition/store/StoreError.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"
#include "zivexport/document/ResultDocuments.h"
#include "zivexport/document/XmlTags.h"
#include "zivimport/DocumentTables.h"
#include "zivimport/ReadBack.h"
#include "zivimport/TransferTexts.h"
#include "zivimport/reader/ZivReader.h"
#include "zivimport/records/BoilerRecord.h"
#include "zivimport/records/BurnerRecord.h"
#include "zivimport/records/CustomerRecord.h"
#include "zivimport/records/InstallationRecord.h"
#include "zivimport/records/ShortRecord.h"

#include <QCoreApplication>

#include <exception>

namespace fluxport::zivimport {

using acquisition::store::StoreError;
using acquisition::store::Table;
using acquisition::store::TableOf;
using acquisition::store::schema::Anlagen;
using acquisition::store::schema::Kunden;
using records::AnlagenRow;
using records::KundenRow;

namespace {

const QString kWakeUp = QStringLiteral("R001");
const QString kIdentify = QStringLiteral("R001");
const QString kSerialNumber = QStringLiteral("R004");
const QString kTesterProbe = QStringLiteral("W3071");
const QString kProbeYes = QStringLiteral("OK");
// The root of the office software's customer documents.
const QString kCustomerDocumentRoot = QStringLiteral("PcToInstrument");

// The record layouts name the table columns their values come from.
template <class Row, std::size_t N>
void readColumns(const TableOf<typename Row::Schema>& table,
                 const records::RecordLayout<Row, N>& layout, Row& row)
{
    for (const records::RecordField<Row>& field : layout.fields)
        row.*field.value = table.field(field.column).asText();
}

AnlagenRow readInstallation(const TableOf<Anlagen>& anlagen)
{
    AnlagenRow row;
    row.Kundennr = anlagen.field(Anlagen::Kundennr).asText();
    readColumns(anlagen, records::installationRecordLayout, row);
    readColumns(anlagen, records::boilerRecordLayout, row);
    readColumns(anlagen, records::burnerRecordLayout, row);
    return row;
}

// Forgets what the document read by an earlier job said, so a document that
// cannot be read leaves none of it in the result. The instrument id is not
// part of a customer document and stays.
void clearReadRecord(zivexport::TZIVFRomfile& f)
{
    f.kunden_card = 0;
    f.kunden.clear();
    f.anlagen_card = 0;
    f.anlagen.clear();
    f.transmissionID.clear();
    f.rootName.clear();
    f.rootNamespace.clear();
    const QString instrumentId = f.geraet.InstrumentID;
    f.geraet = {};
    f.geraet.InstrumentID = instrumentId;
}

// The customer look-up filters "Kunden"; whatever way the dialogue ends,
// the table is left unfiltered for the next job. On the normal way out the
// caller switches it off itself (a failure there is reported); while a
// StoreError is already on its way, a second one from here is dropped.
class FilterOff
{
public:
    explicit FilterOff(Table& table)
        : m_table(table)
        , m_exceptions(std::uncaught_exceptions())
    {}
    ~FilterOff()
    {
        if (std::uncaught_exceptions() <= m_exceptions)
            return;
        try {
            m_table.setFiltered(false);
        } catch (const StoreError&) {
        }
    }
    FilterOff(const FilterOff&) = delete;
    FilterOff& operator=(const FilterOff&) = delete;

private:
    Table& m_table;
    int m_exceptions;
};

} // namespace

CustomerTransfer::CustomerTransfer(link::InstrumentLink& link,
                                   acquisition::store::ScratchTables& tables,
                                   zivexport::TZIVFRomfile& document, ZivReader& reader,
                                   zivexport::ZivBuilder& builder, common::StatusSink& status,
                                   common::InstrumentCodes codes,
                                   const common::CancelRequest& cancel)
    : m_link(link)
    , m_tables(tables)
    , m_document(document)
    , m_reader(reader)
    , m_builder(builder)
    , m_status(status)
    , m_codes(std::move(codes))
    , m_cancel(cancel)
{}

TransferResult CustomerTransfer::xziv_read(const QString& docFile, const QString& resultFile)
{
    const DocumentCheck check = readDocument(docFile);
    if (!check.ready)
        return writeResult(resultFile, false, check.refusal);
    return sendDocument(docFile, resultFile);
}

DocumentCheck CustomerTransfer::readDocument(const QString& docFile)
{
    // First, so that no failure from here on reports an earlier job's
    // transmission.
    clearReadRecord(m_document);

    m_status.setStatus(QString::fromUtf16(texts::kStatusReading));
    QCoreApplication::processEvents();
    DocumentCheck check;
    if (!m_reader.ziv_read_document(docFile, m_document)) {
        // "Lese aus Datei." would stay on the line as if still reading.
        m_status.setStatus(QString::fromUtf16(texts::kStatusFailed));
        check.refusal = texts::unreadableDocument(docFile);
        return check;
    }
    const zivexport::TZIVFRomfile& f = m_document;
    if (f.rootName != kCustomerDocumentRoot ||
        f.rootNamespace != zivexport::XML_NS_ATTRIBUT_VALUE) {
        m_status.setStatus(QString::fromUtf16(texts::kStatusFailed));
        check.refusal = texts::notACustomerDocument(docFile, f.rootName, f.rootNamespace);
        return check;
    }
    check.ready = true;
    check.counts = countSend(f);
    return check;
}

TransferResult CustomerTransfer::sendDocument(const QString& docFile, const QString& resultFile)
{
    QCoreApplication::processEvents();
    m_link.OpenRs232();
    if (m_link.TdaError()) {
        m_status.setStatus(QString::fromUtf16(texts::kStatusFailed));
        return writeResult(resultFile, false, QString::fromUtf16(texts::kErrorOpen));
    }
    // Over Bluetooth LE the opening is a line of its own, confirmed by the
    // module later: let that arrive before the first command is written.
    QCoreApplication::processEvents();

    try {
        m_tables.xziv_cleardb();
        copyDocumentToTables(m_document, m_tables);

        m_status.setStatus(QString::fromUtf16(texts::kStatusSending));
        m_link.ClearAnswer();
        m_readBackDifference.clear();
        bool completed = false;
        if (!m_cancel.requested())
            completed = xziv_sende_kunden_zum_geraet();
        const bool dialogueOk = completed && !stopped();
        const bool ok = dialogueOk && m_readBackDifference.isEmpty();

        m_link.CloseRs232();
        // Before the verdict is written: a store that fails here must not
        // leave a STATE_OK behind that the error box then contradicts.
        m_tables.TmpDB.disconnect();
        const QString failure =
            !dialogueOk ? QString::fromUtf16(texts::kErrorDialogue) : m_readBackDifference;
        const TransferResult result = writeResult(resultFile, ok, ok ? QString() : failure);
        m_status.setStatus(QString::fromUtf16(texts::kStatusDone));
        return result;
    } catch (const StoreError&) {
        m_status.setStatus(QString::fromUtf16(texts::kStatusFailed));
        m_link.CloseRs232();
        writeResult(resultFile, false, texts::storeFailure(docFile));
        throw;
    }
}

bool CustomerTransfer::xziv_sende_kunden_zum_geraet()
{
    // The wake-up's answer and failure do not count: the drain behind it
    // clears the serial link's error latch in either command family.
    m_link.TdaOnce(kWakeUp);
    if (m_cancel.requested())
        return false;
    m_link.Clearrs232();
    if (!m_link.flag_nx41_modus()) {
        m_link.Tda(m_codes.serviceCommand());
        if (m_cancel.requested())
            return false;
        // Outside service mode an older instrument answers the unlock, the
        // erase and every record with a refusal, all completed transactions:
        // a service command that got no answer may never have arrived, and
        // the send would report records written that were refused.
        if (m_link.TdaError())
            return false;
        m_link.Clearrs232();
    }

    m_link.ClearAnswer();
    if (!transact(kIdentify) || !transact(kSerialNumber) || !transact(m_codes.unlockCommand()))
        return false;

    if (m_link.flag_nx41_modus()) {
        m_bs_plus = true;
    } else {
        if (!transact(kTesterProbe))
            return false;
        m_bs_plus = m_link.Answer() == kProbeYes;
    }

    if (!transact(m_codes.clearMemoryCommand()))
        return false;
    return sendInstallations();
}

bool CustomerTransfer::stopped() const
{
    return m_link.TdaError() || m_cancel.requested();
}

bool CustomerTransfer::transact(const QString& command)
{
    m_link.Tda(command);
    return !stopped();
}

bool CustomerTransfer::sendInstallations()
{
    TableOf<Anlagen>& anlagen = m_tables.TableAnlagen;
    TableOf<Kunden>& kunden = m_tables.TableKunden;
    anlagen.open();
    kunden.open();
    const FilterOff filterOff(kunden);

    int n = 0;
    bool completed = true;
    std::vector<WrittenRecord> written;
    for (anlagen.first(); !anlagen.eof(); anlagen.next()) {
        ++n;
        const AnlagenRow installation = readInstallation(anlagen);
        const std::optional<KundenRow> customer = findCustomer(installation.Kundennr);
        WrittenRecord& w = written.emplace_back();

        if (m_bs_plus) {
            if (customer) {
                m_status.setStatus(QString::fromUtf16(texts::kStatusCustomer));
                w.parts[0] = records::customerRecord(*customer);
                if (!transact(records::writeRecordCommand(w.parts[0]))) {
                    completed = false;
                    break;
                }
            }
            m_status.setStatus(QString::fromUtf16(texts::kStatusInstallation) + QString::number(n));
            w.parts[1] = records::installationRecord(installation);
            w.parts[2] = records::boilerRecord(installation);
            w.parts[3] = records::burnerRecord(installation);
            if (!transact(records::writeRecordCommand(w.parts[1])) ||
                !transact(records::writeRecordCommand(w.parts[2])) ||
                !transact(records::writeRecordCommand(w.parts[3]))) {
                completed = false;
                break;
            }
        } else {
            w.shortRecord =
                customer ? records::shortCustomerRecord(customer->Kundennr, installation.Anlagennr,
                                                        customer->Name1)
                         : records::shortCustomerRecord(installation.Kundennr,
                                                        installation.Anlagennr, {});
            if (!transact(records::writeRecordCommand(w.shortRecord))) {
                completed = false;
                break;
            }
        }
    }
    kunden.setFiltered(false);
    if (completed && m_readBack)
        completed = readBack(written);
    return completed;
}

bool CustomerTransfer::readBack(const std::vector<WrittenRecord>& written)
{
    const ReadBackFinding finding = readBackRecords(
        written, m_bs_plus, m_link.flag_nx41_modus(),
        [this](const QString& command) -> std::optional<QString> {
            if (!transact(command))
                return std::nullopt;
            return m_link.Answer();
        },
        [this](int n) {
            m_status.setStatus(QString::fromUtf16(texts::kStatusReadBack) + QString::number(n));
        });
    if (finding.linkFailed)
        return false;
    if (finding.differs())
        m_readBackDifference = readBackDifferenceText(finding);
    return true;
}

std::optional<KundenRow> CustomerTransfer::findCustomer(const QString& kundennr)
{
    TableOf<Kunden>& kunden = m_tables.TableKunden;
    kunden.setFilter({{Kunden::Kundennr, kundennr}});
    if (!kunden.filtered())
        kunden.setFiltered(true);
    if (kunden.eof())
        return std::nullopt;
    KundenRow row;
    readColumns(kunden, records::customerRecordLayout, row);
    return row;
}

TransferResult CustomerTransfer::writeResult(const QString& resultFile, bool ok,
                                             const QString& text)
{
    TransferResult result;
    result.stateOk = ok;
    result.errorText = text;
    result.documentWritten =
        zivexport::xziv_write_transmissionResult(m_builder, resultFile, m_document, ok, text);
    return result;
}

} // namespace fluxport::zivimport
