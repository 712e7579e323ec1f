#include "zivexport/CustomerExport.h"

#include "zivexport/FilteredWalk.h"
#include "zivexport/FireplaceRecords.h"
#include "zivexport/document/XmlTags.h"

namespace fluxport::zivexport {
namespace {

using acquisition::store::Table;

// Customer and installation number of a measurement made without customer.
const QString NoCustomer = QStringLiteral("___");
// The one fireplace that holds the measurements without customer.
const QString NoCustomerFireplace = QStringLiteral("1");

// The fields of "messung" the export reads, in this order.
const QList<QAnyStringView> MeasurementColumns{"PrNr", "Messart", "MID", "Zeit"};

QString rootPath()
{
    return u'/' + XML_DEVICE_TO_PC;
}

// Address of the current row of "Kunden", "Anlagen" or "Pruefer": the tables
// name the fields alike but for the name and the postcode.
TZIVAdresse addressOf(const Table& t, QAnyStringView nameField, QAnyStringView postcodeField)
{
    TZIVAdresse a;
    a.Name = t.field(nameField).asText();
    a.comp = ZivAbsent;
    a.street = t.field("Strasse").asText();
    a.postcode = t.field(postcodeField).asText();
    a.city = t.field("Ort").asText();
    a.telefone = t.field("Tel").asText();
    a.email = t.field("Email").asText();
    return a;
}

} // namespace

CustomerExport::CustomerExport(acquisition::store::ScratchTables& tables,
                               acquisition::XzivState& state, ZivBuilder& builder)
    : m_tables(tables)
    , m_state(state)
    , m_builder(builder)
    , m_measurements(tables, state, builder)
{}

void CustomerExport::xziv_write_customer()
{
    if (m_state.bShutdown)
        return;
    m_measurements.beginExport();
    // One transaction around the walk: the store then locks its file once,
    // not once for each of the many look-ups. The export itself writes
    // nothing; a pending row the fetch left is stored as before.
    acquisition::store::TableStore::Transaction readPhase(m_tables.TmpDB);
    settleMeasurements();
    Table& kunden = m_tables.TableKunden;
    if (kunden.filtered())
        kunden.setFiltered(false);
    for (kunden.first(); !kunden.eof(); kunden.next()) {
        XmlElement* customer = m_builder.ziv_insert_customer(
            rootPath(), TZIVCustomer{kunden.field("Kundennr").asText()});
        ++m_state.used_customer;
        m_builder.ziv_insert_adresse(customer, QString(), addressOf(kunden, "Name1", "Plz"));

        const QString kundennr = kunden.field("Kundennr").asText();
        Table& anlagen = m_tables.TableAnlagen;
        for (startFilteredWalk(anlagen, {{"KID", kunden.field("KID").asInteger()}}); !anlagen.eof();
             anlagen.next())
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
    const Table& anlagen = m_tables.TableAnlagen;
    const QString anlagennr = anlagen.field("Anlagennr").asText();
    XmlElement* fireplace =
        m_builder.ziv_insert_fireplace(customer, QString(), TZIVfireplace{anlagennr});
    m_builder.ziv_insert_adresse(fireplace, QString(), addressOf(anlagen, "Name", "Plz"));
    ++m_state.used_fireplaces;

    m_builder.ziv_insert_aufstellort(fireplace, QString(), anlagen.field("Aufstellort").asText());
    m_builder.ziv_insert_fuel(fireplace, QString(),
                              fuelRecord(anlagen.field("BrennstoffID").asText(),
                                         anlagen.field("Brennstoff").asText(), m_state.br));
    m_builder.ziv_insert_boiler(
        fireplace, QString(),
        boilerRecord({anlagen.field("KsHersteller").asText(), anlagen.field("KsTypJahr").asText(),
                      anlagen.field("KsLeistung").asText(), anlagen.field("BrHersteller").asText(),
                      anlagen.field("BrTypJahr").asText(), anlagen.field("BrBauart").asText(),
                      anlagen.field("AnlagenArt").asText()}));

    const QString aid = anlagennr;
    const QString kid = anlagen.field("Kundennr").asText();
    // Only the four fields used, in one statement: a filtered walk reads
    // every field of every row.
    bool testerWritten = false;
    for (const QList<QVariant>& row : m_tables.TableMess.selectWhere(
             {{"KndNr", kundennr}, {"ANr", anlagennr}}, MeasurementColumns)) {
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
    Table& mess = m_tables.TableMess;
    if (mess.isOpen() && mess.mode() != acquisition::store::TableMode::Browse)
        mess.first();
}

void CustomerExport::writeTesters(XmlElement* fireplace, const QString& prNr, bool& testerWritten)
{
    Table& pruefer = m_tables.TablePruefer;
    for (startFilteredWalk(pruefer, {{"Nr", prNr}}); !pruefer.eof(); pruefer.next()) {
        m_builder.ziv_insert_tester(
            fireplace, QString(),
            TZIVTester{pruefer.field("Nr").asText(), addressOf(pruefer, "Name", "PLZ")});
        ++m_state.used_tester;
        testerWritten = true;
    }
}

void CustomerExport::xziv_add_measure_without_customers()
{
    if (m_state.bShutdown)
        return;
    m_measurements.beginExport();
    acquisition::store::TableStore::Transaction readPhase(m_tables.TmpDB);
    settleMeasurements();
    const std::vector<QList<QVariant>> rows = m_tables.TableMess.selectWhere(
        {{"KndNr", NoCustomer}, {"ANr", NoCustomer}}, MeasurementColumns);
    if (rows.empty()) {
        readPhase.commit();
        return;
    }
    XmlElement* customer = m_builder.ziv_insert_customer(rootPath(), TZIVCustomer{QString()});
    ++m_state.used_customer;
    XmlElement* fireplace =
        m_builder.ziv_insert_fireplace(customer, QString(), TZIVfireplace{NoCustomerFireplace});
    ++m_state.used_fireplaces;
    for (const QList<QVariant>& row : rows)
        m_measurements.xziv_add_xml_messung(QString(), QString(), row[1].toInt(), fireplace,
                                            row[2].toInt(), row[3].toDateTime());
    readPhase.commit();
}

} // namespace fluxport::zivexport
