#include "zivexport/CustomerExport.h"

#include "zivexport/FilteredWalk.h"
#include "zivexport/FireplaceRecords.h"
#include "zivexport/document/XmlTags.h"

namespace fluxport::zivexport {
namespace {

using acquisition::store::TableOf;
using acquisition::store::schema::Anlagen;
using acquisition::store::schema::Kunden;
using acquisition::store::schema::Messung;
using acquisition::store::schema::Pruefer;

// Customer and installation number of a measurement made without customer.
const QString NoCustomer = QStringLiteral("___");
// The one fireplace that holds the measurements without customer.
const QString NoCustomerFireplace = QStringLiteral("1");

// The fields of "messung" the export reads, in this order.
const QList<Messung::Column> MeasurementColumns{Messung::PrNr, Messung::Messart, Messung::MID,
                                                Messung::Zeit};

QString rootPath()
{
    return u'/' + XML_DEVICE_TO_PC;
}

// Address of the current row of "Kunden", "Anlagen" or "Pruefer": the tables
// name the fields alike but for the name and the postcode.
template <class Schema>
TZIVAdresse addressOf(const TableOf<Schema>& t, typename Schema::Column nameField,
                      typename Schema::Column postcodeField)
{
    TZIVAdresse a;
    a.Name = t.field(nameField).asText();
    a.comp = ZivAbsent;
    a.street = t.field(Schema::Strasse).asText();
    a.postcode = t.field(postcodeField).asText();
    a.city = t.field(Schema::Ort).asText();
    a.telefone = t.field(Schema::Tel).asText();
    a.email = t.field(Schema::Email).asText();
    return a;
}

} // namespace

CustomerExport::CustomerExport(acquisition::store::ScratchTables& tables,
                               const acquisition::InstrumentReading& reading, ZivBuilder& builder,
                               const common::CancelRequest& cancel)
    : m_tables(tables)
    , m_reading(reading)
    , m_builder(builder)
    , m_cancel(cancel)
    , m_measurements(tables, reading, builder, cancel)
{}

void CustomerExport::xziv_write_customer()
{
    if (m_cancel.requested())
        return;
    m_measurements.beginExport();
    // One transaction around the walk: the store then locks its file once,
    // not once for each of the many look-ups. The export itself writes
    // nothing; a pending row the fetch left is stored as before.
    acquisition::store::TableStore::Transaction readPhase(m_tables.TmpDB);
    settleMeasurements();
    TableOf<Kunden>& kunden = m_tables.TableKunden;
    if (kunden.filtered())
        kunden.setFiltered(false);
    for (kunden.first(); !kunden.eof(); kunden.next()) {
        XmlElement* customer = m_builder.ziv_insert_customer(
            rootPath(), TZIVCustomer{kunden.field(Kunden::Kundennr).asText()});
        ++m_counts.customers;
        m_builder.ziv_insert_adresse(customer, QString(),
                                     addressOf(kunden, Kunden::Name1, Kunden::Plz));

        const QString kundennr = kunden.field(Kunden::Kundennr).asText();
        TableOf<Anlagen>& anlagen = m_tables.TableAnlagen;
        for (startFilteredWalk(anlagen, {{Anlagen::KID, kunden.field(Kunden::KID).asInteger()}});
             !anlagen.eof(); anlagen.next())
            writeFireplace(customer, kundennr);
    }
    // Switched off once at the end rather than after every customer: each
    // switch re-reads the table from its start.
    m_tables.TableAnlagen.setFiltered(false);
    m_tables.TablePruefer.setFiltered(false);
    readPhase.commit();
}

void CustomerExport::writeFireplace(XmlElement* customer, const QString& kundennr)
{
    const TableOf<Anlagen>& anlagen = m_tables.TableAnlagen;
    const QString anlagennr = anlagen.field(Anlagen::Anlagennr).asText();
    XmlElement* fireplace =
        m_builder.ziv_insert_fireplace(customer, QString(), TZIVfireplace{anlagennr});
    m_builder.ziv_insert_adresse(fireplace, QString(),
                                 addressOf(anlagen, Anlagen::Name, Anlagen::Plz));
    ++m_counts.fireplaces;

    m_builder.ziv_insert_aufstellort(fireplace, QString(),
                                     anlagen.field(Anlagen::Aufstellort).asText());
    m_builder.ziv_insert_fuel(fireplace, QString(),
                              fuelRecord(anlagen.field(Anlagen::BrennstoffID).asText(),
                                         anlagen.field(Anlagen::Brennstoff).asText(),
                                         m_reading.br));
    m_builder.ziv_insert_boiler(fireplace, QString(),
                                boilerRecord({anlagen.field(Anlagen::KsHersteller).asText(),
                                              anlagen.field(Anlagen::KsTypJahr).asText(),
                                              anlagen.field(Anlagen::KsLeistung).asText(),
                                              anlagen.field(Anlagen::BrHersteller).asText(),
                                              anlagen.field(Anlagen::BrTypJahr).asText(),
                                              anlagen.field(Anlagen::BrBauart).asText(),
                                              anlagen.field(Anlagen::AnlagenArt).asText()}));

    const QString& aid = anlagennr;
    const QString kid = anlagen.field(Anlagen::Kundennr).asText();
    // Only the four fields used, in one statement: a filtered walk reads
    // every field of every row.
    bool testerWritten = false;
    for (const QList<QVariant>& row : m_tables.TableMess.selectWhere(
             {{Messung::KndNr, kundennr}, {Messung::ANr, anlagennr}}, MeasurementColumns)) {
        if (!testerWritten)
            writeTesters(fireplace, row[0].toString(), testerWritten);
        m_measurements.xziv_add_xml_messung(aid, kid, row[1].toInt(), fireplace, row[2].toInt(),
                                            row[3].toDateTime());
    }
}

void CustomerExport::settleMeasurements()
{
    // The measurements are read by statements of their own, which do not see
    // a row still pending in the table: moving the cursor stores it.
    TableOf<Messung>& mess = m_tables.TableMess;
    if (mess.isOpen() && mess.mode() != acquisition::store::TableMode::Browse)
        mess.first();
}

void CustomerExport::writeTesters(XmlElement* fireplace, const QString& prNr, bool& testerWritten)
{
    TableOf<Pruefer>& pruefer = m_tables.TablePruefer;
    for (startFilteredWalk(pruefer, {{Pruefer::Nr, prNr}}); !pruefer.eof(); pruefer.next()) {
        m_builder.ziv_insert_tester(fireplace, QString(),
                                    TZIVTester{pruefer.field(Pruefer::Nr).asText(),
                                               addressOf(pruefer, Pruefer::Name, Pruefer::PLZ)});
        ++m_counts.testers;
        testerWritten = true;
    }
}

void CustomerExport::xziv_add_measure_without_customers()
{
    if (m_cancel.requested())
        return;
    m_measurements.beginExport();
    acquisition::store::TableStore::Transaction readPhase(m_tables.TmpDB);
    settleMeasurements();
    const std::vector<QList<QVariant>> rows = m_tables.TableMess.selectWhere(
        {{Messung::KndNr, NoCustomer}, {Messung::ANr, NoCustomer}}, MeasurementColumns);
    if (rows.empty()) {
        readPhase.commit();
        return;
    }
    XmlElement* customer = m_builder.ziv_insert_customer(rootPath(), TZIVCustomer{QString()});
    ++m_counts.customers;
    XmlElement* fireplace =
        m_builder.ziv_insert_fireplace(customer, QString(), TZIVfireplace{NoCustomerFireplace});
    ++m_counts.fireplaces;
    for (const QList<QVariant>& row : rows)
        m_measurements.xziv_add_xml_messung(QString(), QString(), row[1].toInt(), fireplace,
                                            row[2].toInt(), row[3].toDateTime());
    readPhase.commit();
}

} // namespace fluxport::zivexport
