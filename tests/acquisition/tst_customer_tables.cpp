// Splitting hand-filled "Kundenin" rows into "Kunden" and "Anlagen": one
// customer per number, the duplicate rule, the key of a customer number that
// reappears after other customers, and each installation's fuel from the
// customer index.
#include "FetchTestSupport.h"
#include "acquisition/CustomerTables.h"
#include "support/FieldNamed.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

// make() splits the "Kundenin" rows that addKundenin posted into "Kunden" and "Anlagen". It uses
// the fuel names in m_state.br and the entries in m_state.kundetab, and it fills m_lists.
class TestCustomerTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyFieldIsCopied();
    void oneCustomerForSeveralInstallations();
    void onlyTheFirstInstallationNumberIsCompared();
    void reappearingCustomerNumberJoinsItsOwnCustomer();
    void customerNumbersIgnoreLetterCase();
    void fuelFromTheCustomerIndex();
    void fuelLookUpEndsAtEntry511();
    void fuelOfAReappearingCustomer();
    void nothingDuringShutdown();

private:
    // Appends and posts one "Kundenin" row with its ID, customer number and installation number.
    // The pairs in more set further columns by name, as text.
    void addKundenin(qint32 id, const char* kndnr, const char* anr,
                     std::initializer_list<std::pair<const char*, const char*>> more = {});
    void make() { xziv_make_kunden_anlagen_tabelle(m_state, m_lists, tables(), m_cancel); }
    QStringList kunden() { return storedRows(tables().TableKunden, {"KID", "Kundennr", "Name1"}); }
    QStringList anlagen()
    {
        return storedRows(tables().TableAnlagen, {"KID", "AID", "Kundennr", "Anlagennr"});
    }
    store::ScratchTables& tables() { return *m_store->tables; }

    std::unique_ptr<TempStore> m_store;
    InstrumentReading m_state;
    fluxport::common::CancelRequest m_cancel;
    // Filled by make(): one customer number per customer, plus one customer number and one
    // installation number per stored installation.
    CustomerLists m_lists;
};

void TestCustomerTables::init()
{
    m_store = std::make_unique<TempStore>();
    QVERIFY(m_store->create());
    m_state = InstrumentReading{};
    m_lists = CustomerLists{};
}

void TestCustomerTables::cleanup()
{
    m_store.reset();
}

void TestCustomerTables::addKundenin(
    qint32 id, const char* kndnr, const char* anr,
    std::initializer_list<std::pair<const char*, const char*>> more)
{
    auto& kin = tables().TableKin;
    kin.append();
    kin.field(store::schema::Kundenin::ID).setInteger(id);
    kin.field(store::schema::Kundenin::KndNr).setText(QString::fromUtf8(kndnr));
    kin.field(store::schema::Kundenin::ANr).setText(QString::fromUtf8(anr));
    for (const auto& [name, value] : more)
        fluxport::test::fieldNamed(kin, QLatin1StringView(name)).setText(QString::fromUtf8(value));
    kin.post();
}

// Both KID and AID take the "Kundenin" ID, 7. Anrede, Name2, Email and the installation's Tel stay
// empty. The row's own "Brennstoff" is not copied: with no index entry for K-1/03, both fuel
// columns stay empty.
void TestCustomerTables::everyFieldIsCopied()
{
    addKundenin(7, "K-1", "03",
                {{"KName", "Müller"},
                 {"KStrasse", "Hauptstr. 1"},
                 {"KPLZ", "12345"},
                 {"KOrt", "Berlin"},
                 {"KTel", "030 1"},
                 {"AName", "Wohnhaus"},
                 {"AStrasse", "Weg 2"},
                 {"APLZ", "54321"},
                 {"AOrt", "Bonn"},
                 {"Aufstellort", "Keller"},
                 {"KsHersteller", "Kessel AG"},
                 {"KsTypJahr", "V 2015"},
                 {"KsLeistung", "24"},
                 {"BrHersteller", "Brenner AG"},
                 {"BrTypJahr", "B 2001"},
                 {"BrBauart", "Gebläse"},
                 {"Brennstoff", "Heizöl"},
                 {"AArt", "Zentral"}});
    make();
    QCOMPARE(storedRows(tables().TableKunden, {"KID", "Kundennr", "Anrede", "Name1", "Name2",
                                               "Strasse", "Plz", "Ort", "Tel", "Email"}),
             strings({"7|K-1|~|Müller|~|Hauptstr. 1|12345|Berlin|030 1|~"}));
    QCOMPARE(
        storedRows(tables().TableAnlagen,
                   {"KID", "AID", "Kundennr", "Anlagennr", "Name", "Strasse", "Plz", "Ort", "Tel",
                    "AnlagenArt", "Aufstellort", "KsHersteller", "KsTypJahr", "KsLeistung",
                    "BrHersteller", "BrBauart", "BrTypJahr", "Brennstoff", "BrennstoffID"}),
        strings({"7|7|K-1|03|Wohnhaus|Weg 2|54321|Bonn|~|Zentral|Keller|Kessel AG|V 2015|24|"
                 "Brenner AG|Gebläse|B 2001|~|~"}));
}

// The second row has the same customer number, so it adds only an installation. That installation
// takes KID 10 from the first row, and the customer keeps the first row's name.
void TestCustomerTables::oneCustomerForSeveralInstallations()
{
    addKundenin(10, "K1", "01", {{"KName", "Erster"}});
    addKundenin(11, "K1", "02", {{"KName", "Zweiter Name"}});
    make();
    QCOMPARE(kunden(), strings({"10|K1|Erster"}));
    QCOMPARE(anlagen(), strings({"10|10|K1|01", "10|11|K1|02"}));
}

// A row is skipped only when its installation number equals that of its customer's first row. Row
// 4 repeats "01" and is dropped, while row 3, a second "02", is stored.
void TestCustomerTables::onlyTheFirstInstallationNumberIsCompared()
{
    addKundenin(1, "K1", "01");
    addKundenin(2, "K1", "02");
    addKundenin(3, "K1", "02"); // added again: only "01" is compared
    addKundenin(4, "K1", "01"); // repeats the first: skipped
    make();
    QCOMPARE(kunden(), strings({"1|K1|~"}));
    QCOMPARE(anlagen(), strings({"1|1|K1|01", "1|2|K1|02", "1|3|K1|02"}));
    // One customer number for K1, and three installation entries that match the three stored
    // "Anlagen" rows.
    QCOMPARE(m_lists.kundennr.items(), strings({"K1"}));
    QCOMPARE(m_lists.anlagenKnr.items(), strings({"K1", "K1", "K1"}));
    QCOMPARE(m_lists.anlangenanr, strings({"01", "02", "02"}));
}

// Row 3 has KID 1 because it joins K1, not K2, which was added just before it. Each installation
// keeps its own row ID as AID and its own spelling of the customer number.
void TestCustomerTables::reappearingCustomerNumberJoinsItsOwnCustomer()
{
    // An installation added on the instrument to an earlier customer stands
    // behind other customers' records.
    addKundenin(1, "K1", "01");
    addKundenin(2, "K2", "01");
    addKundenin(3, "K1", "03");
    addKundenin(4, "k2", "02"); // letter case ignored
    make();
    QCOMPARE(kunden(), strings({"1|K1|~", "2|K2|~"}));
    QCOMPARE(anlagen(), strings({"1|1|K1|01", "2|2|K2|01", "1|3|K1|03", "2|4|k2|02"}));
}

// Row 2 counts as a repeat of customer "Ka-1" and of its first installation "01", so it is
// skipped. Row 3 joins KID 1 under its own spelling.
void TestCustomerTables::customerNumbersIgnoreLetterCase()
{
    addKundenin(1, "Ka-1", "01");
    addKundenin(2, "kA-1", "01"); // the same customer, the same first installation
    addKundenin(3, "KA-1", "02");
    make();
    QCOMPARE(kunden(), strings({"1|Ka-1|~"}));
    QCOMPARE(anlagen(), strings({"1|1|Ka-1|01", "1|3|KA-1|02"}));
}

// An installation finds its fuel from the index entry whose customer and installation numbers
// match. The entry's fuel_id indexes br for the name, and the "Brennstoff" text of the row itself
// is ignored.
void TestCustomerTables::fuelFromTheCustomerIndex()
{
    m_state.br[2].name = QStringLiteral("Flüssiggas");
    m_state.br[3].name = QStringLiteral("Erdgas");
    m_state.kundetab[0] = tkunde{QStringLiteral("K1"), QStringLiteral("01"), {}, 2, 0};
    // A later entry overwrites an earlier one.
    m_state.kundetab[5] = tkunde{QStringLiteral("K1"), QStringLiteral("02"), {}, 2, 0};
    m_state.kundetab[6] = tkunde{QStringLiteral("K1"), QStringLiteral("02"), {}, 3, 0};
    // Exact comparison: letter case matters here.
    m_state.kundetab[7] = tkunde{QStringLiteral("k1"), QStringLiteral("04"), {}, 3, 0};
    // An index outside the fuel table names no fuel.
    m_state.kundetab[8] = tkunde{QStringLiteral("K1"), QStringLiteral("05"), {}, 16, 0};
    // Expected: 01 finds entry 0 (fuel 2, "Flüssiggas"); 02 finds entry 6 (fuel 3, "Erdgas"). 03
    // has no entry, 04 only a lower-case "k1", and 05 fuel 16; all three stay empty.
    addKundenin(1, "K1", "01", {{"Brennstoff", "not copied"}});
    addKundenin(2, "K1", "02");
    addKundenin(3, "K1", "03");
    addKundenin(4, "K1", "04");
    addKundenin(5, "K1", "05");
    make();
    QCOMPARE(storedRows(tables().TableAnlagen, {"Anlagennr", "BrennstoffID", "Brennstoff"}),
             strings({"01|2|Flüssiggas", "02|3|Erdgas", "03|~|~", "04|~|~", "05|~|~"}));
}

// Entry 511 is still searched and gives K1 fuel 1, "Holz". Entry 512, for K2, is not searched, so
// K2's installation gets no fuel.
void TestCustomerTables::fuelLookUpEndsAtEntry511()
{
    m_state.br[1].name = QStringLiteral("Holz");
    m_state.kundetab[511] = tkunde{QStringLiteral("K1"), QStringLiteral("01"), {}, 1, 0};
    m_state.kundetab[512] = tkunde{QStringLiteral("K2"), QStringLiteral("01"), {}, 1, 0};
    addKundenin(1, "K1", "01");
    addKundenin(2, "K2", "01");
    make();
    QCOMPARE(storedRows(tables().TableAnlagen, {"Kundennr", "BrennstoffID", "Brennstoff"}),
             strings({"K1|1|Holz", "K2|~|~"}));
}

// Row 3 (K1/03) matches entry 0 and gets fuel 4, "Pellets". Looking it up under K2, the customer
// added just before it, would have matched entry 1 and given "Kohle".
void TestCustomerTables::fuelOfAReappearingCustomer()
{
    // The installation looks its fuel up under its own customer's number,
    // not under that of the customer added before it.
    m_state.br[4].name = QStringLiteral("Pellets");
    m_state.br[5].name = QStringLiteral("Kohle");
    m_state.kundetab[0] = tkunde{QStringLiteral("K1"), QStringLiteral("03"), {}, 4, 0};
    m_state.kundetab[1] = tkunde{QStringLiteral("K2"), QStringLiteral("03"), {}, 5, 0};
    addKundenin(1, "K1", "01");
    addKundenin(2, "K2", "01");
    addKundenin(3, "K1", "03");
    make();
    QCOMPARE(storedRows(tables().TableAnlagen, {"KID", "Kundennr", "Anlagennr", "Brennstoff"}),
             strings({"1|K1|01|~", "2|K2|01|~", "1|K1|03|Pellets"}));
}

// The cancel request comes after the row is posted, so make() finds input but creates no
// customers, no installations and no list entries.
void TestCustomerTables::nothingDuringShutdown()
{
    addKundenin(1, "K1", "01");
    m_cancel.request();
    make();
    QCOMPARE(tables().TableKunden.rowCount(), 0);
    QCOMPARE(tables().TableAnlagen.rowCount(), 0);
    QVERIFY(m_lists.kundennr.items().isEmpty());
}

FLUXPORT_TEST_MAIN(TestCustomerTables)
#include "tst_customer_tables.moc"
