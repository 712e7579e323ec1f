// The measurement rows written into the scratch store and read back field by
// field.
#include "MeasurementTestSupport.h"
#include "acquisition/measurements/MeasurementStoreSink.h"
#include "acquisition/store/ScratchTables.h"
#include "support/FieldNamed.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;
using fluxport::acquisition::store::ScratchTables;
using fluxport::acquisition::store::Table;

namespace {

// Every stored row of `table`, its fields joined by "|" (null shown as "~").
QStringList storedRows(Table& table, std::initializer_list<const char*> fields)
{
    // The walk leaves the table's cursor at eof, and it honours whatever filter the caller set on
    // the table beforehand.
    QStringList rows;
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const char* name : fields) {
            const auto& f = fluxport::test::fieldNamed(table, QLatin1StringView(name));
            // Null becomes "~" while an empty text leaves nothing between the bars, so a row like
            // "2|7|1||01.04.2024|___|___||~" tells an empty Bezeichnung apart from a null AID.
            values << (f.isNull() ? QStringLiteral("~") : f.displayText());
        }
        rows << values.join(u'|');
    }
    return rows;
}

} // namespace

// Each private slot is one test; QTest runs init before and cleanup after every one of them, so
// each test gets its own empty store in a new temporary folder.
class TestMeasurementStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void measurementsWithTheirValues();
    void heatingCheckRows();
    void visualCheckOfAnExtensionRecord();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScratchTables> m_tables;
};

void TestMeasurementStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // If the folder cannot be made, QVERIFY leaves init before any store is created.
    QVERIFY(m_dir->isValid());
    m_tables = std::make_unique<ScratchTables>();
    m_tables->FormCreate(m_dir->path());
    m_tables->xziv_cleardb();
}

void TestMeasurementStore::cleanup()
{
    // The tables are released before the folder, so the store is closed before its directory is
    // removed.
    m_tables.reset();
    m_dir.reset();
}

void TestMeasurementStore::measurementsWithTheirValues()
{
    // One customer entry and the name of fuel 1; the flue gas record's fuel field "01" turns up as
    // BRENNSTOFF "Erdgas E" below.
    Instrument in;
    in.kundenGesamt = 1;
    in.kundetab[0] = {QStringLiteral("K-0001"), QStringLiteral("01")};
    in.br[1].name = QStringLiteral("Erdgas E");
    MeasurementStoreSink sink(*m_tables);
    {
        // All three decodes share one transaction, and the rows are read back only after it is
        // committed at the end of this scope.
        store::TableStore::Transaction tx(m_tables->TmpDB);
        // CO: a missing value stays without decimals.
        QVERIFY(in.decode(QStringLiteral("0001\\0512403151045123001500018-"), sink));
        // A kind without decoder at midnight.
        QVERIFY(in.decode(QStringLiteral("0712404010000"), sink));
        // Older flue gas, version 1, blank except fuel, O2 and oil derivative.
        QVERIFY(in.decode(placeFields({{1, QStringLiteral("0213103240230")},
                                       {14, QStringLiteral("01")},
                                       {27, QStringLiteral("035")},
                                       {70, QStringLiteral("1")}},
                                      123),
                          sink));
        tx.commit();
    }
    // MIDs run 1 to 3 in decode order; only the first row carries the customer entry, the other
    // two show "___" for KndNr and ANr, and AID stays null in all three.
    QCOMPARE(storedRows(m_tables->TableMess, {"MID", "Messart", "Version", "Bezeichnung", "Zeit",
                                              "KndNr", "ANr", "PrNr", "AID"}),
             (QStringList{
                 QStringLiteral("1|5|1|CO-MESSUNG|15.03.2024 10:45:00|K-0001|01||~"),
                 QStringLiteral("2|7|1||01.04.2024|___|___||~"),
                 QStringLiteral("3|2|1|ABGASMESSUNG|24.03.2031 02:30:00|___|___||~"),
             }));

    // Filtering on MID 1 keeps the CO rows. Values use a decimal comma with Dez matching their
    // decimals ("12,3" and 1), and a missing value is "---" with a null Dez.
    m_tables->TableMW.setFilter({{fluxport::acquisition::store::schema::Messwert::MID, 1}});
    m_tables->TableMW.setFiltered(true);
    QCOMPARE(storedRows(m_tables->TableMW,
                        {"MID", "Nr", "Bezeichnung", "Wert", "Einheit", "Dez", "Drucken", "WID"}),
             (QStringList{QStringLiteral("1|1|O2|12,3|V%|1|True|~"),
                          QStringLiteral("1|2|CO|150|ppm|0|True|~"),
                          QStringLiteral("1|3|CO-0|---|ppm|~|True|~")}));

    // Only the filter changes; filtering stays switched on from above, so this walk sees MID 3
    // alone.
    m_tables->TableMW.setFilter({{fluxport::acquisition::store::schema::Messwert::MID, 3}});
    const QStringList flueGas =
        storedRows(m_tables->TableMW, {"Nr", "Bezeichnung", "Wert", "Einheit", "Dez"});
    QCOMPARE(flueGas.size(), 23); // no mean value
    // Nr starts at 2 and skips numbers, so it is not the row index plus one: index 19 holds Nr 21
    // and index 22 holds Nr 30.
    QCOMPARE(flueGas.at(0), QStringLiteral("2|BRENNSTOFF|Erdgas E||0"));
    QCOMPARE(flueGas.at(1), QStringLiteral("3|T-VL|---|°C|~"));
    QCOMPARE(flueGas.at(19), QStringLiteral("21|OELDERIV|JA||~"));
    QCOMPARE(flueGas.at(22), QStringLiteral("30|LAMBDA|1,20||2"));
    // rowCount ignores the filter: 3 rows for MID 1 plus 23 for MID 3 make 26, which also shows
    // that the kind without decoder (MID 2) stored no values.
    QCOMPARE(m_tables->TableMW.rowCount(), 26);
}

void TestMeasurementStore::heatingCheckRows()
{
    Instrument in;
    // Measurement numbers continue from mid: with 19 set here, the two records become MID 20 and
    // 21.
    in.mid = 19;
    MeasurementStoreSink sink(*m_tables);
    const QString record = placeFields({{1, QStringLiteral("1512311060915")},
                                        {14, QStringLiteral("100")},
                                        {19, QStringLiteral("025")},
                                        {24, QStringLiteral("030")},
                                        {29, QStringLiteral("001")},
                                        {34, QStringLiteral("002")},
                                        {39, QStringLiteral("001")},
                                        {44, QStringLiteral("002")},
                                        {49, QStringLiteral("005")},
                                        {54, QStringLiteral("002")},
                                        {59, QStringLiteral("001")},
                                        {64, QStringLiteral("001")},
                                        {69, QStringLiteral("11")}},
                                       97);
    // The first record also has fields placed at positions 14 through 69, in a record of length
    // 97.
    QVERIFY(in.decode(record, sink));
    // The second record is a header only, so it yields a check row holding nothing but MID and
    // datum.
    QVERIFY(in.decode(QStringLiteral("1522311070915"), sink)); // version 2
    // In the first row psumme is the sum of the three part sums: 34 + 13 + 15 = 62.
    QCOMPARE(storedRows(m_tables->TableHCheck, {"MID",
                                                "datum",
                                                "psumme1",
                                                "psumme2",
                                                "psumme3",
                                                "psumme",
                                                "pqa",
                                                "pof",
                                                "pvl",
                                                "pbrennwert",
                                                "pkesseldim",
                                                "pkesselregelung",
                                                "phydrab",
                                                "ppumpe",
                                                "prohrdaemm",
                                                "pheizventil",
                                                "pfussb",
                                                "resqa",
                                                "resof",
                                                "resvl",
                                                "resbrennwert",
                                                "reskessldim",
                                                "reskesselregelung",
                                                "resphdrab",
                                                "respumpe",
                                                "resrohrdaemm",
                                                "resheizventil",
                                                "resfussb",
                                                "zheizventil",
                                                "zregelung",
                                                "empfehlung",
                                                "Gen"}),
             (QStringList{
                 QStringLiteral("20|06.11.2023|34|13|15|62|12|4|3|5|0|10|3|0|10|15|15|10|2,5|3|"
                                "1|2|1|2|4|2|1|1|True|True|~|~"),
                 // Only MID and datum: every other field stays null.
                 QStringLiteral("21|07.11.2023") + QStringLiteral("|~").repeated(30),
             }));
    // The Nr filter spans every MID, yet only MID 20 has a value with Nr 17; the header-only
    // record added none.
    m_tables->TableMW.setFilter({{fluxport::acquisition::store::schema::Messwert::Nr, 17}});
    m_tables->TableMW.setFiltered(true);
    QCOMPARE(storedRows(m_tables->TableMW, {"MID", "Bezeichnung", "Wert"}),
             QStringList{QStringLiteral("20|Rohrdämm.|8, mäßig")});
}

void TestMeasurementStore::visualCheckOfAnExtensionRecord()
{
    Instrument in;
    // The instrument is given a reply record for "R30500000", with "1" at position 2 and a text at
    // position 4.
    in.nx41 = true;
    in.answer(QStringLiteral("R30500000"),
              placeFields({{2, QStringLiteral("1")},
                           {4, QStringLiteral("Abgasweg frei, Rohrverbindungen dicht ok")}}));
    // This sink is built from the three tables directly rather than from the whole ScratchTables.
    MeasurementStoreSink sink(m_tables->TableMess, m_tables->TableMW, m_tables->TableHCheck);
    // One call yields two measurements: the kind-7 record as MID 1, followed by the visual check
    // stored as kind 20, MID 2.
    QVERIFY(in.decode(QStringLiteral("00000000001010") + QStringLiteral("0712403151045"), sink));
    QCOMPARE(storedRows(m_tables->TableMess, {"MID", "Messart", "Version", "Bezeichnung"}),
             (QStringList{QStringLiteral("1|7|1|"), QStringLiteral("2|20|1|SICHTPRUEFUNG")}));
    // The "1" is stored as "JA" with a null Dez. The text is cut to 20 characters ("Abgasweg frei,
    // Rohrv") and gets Dez 0.
    QCOMPARE(
        storedRows(m_tables->TableMW, {"MID", "Nr", "Wert", "Dez"}),
        (QStringList{QStringLiteral("2|31|JA|~"), QStringLiteral("2|32|Abgasweg frei, Rohrv|0")}));
}

// Since the Q_OBJECT class is declared in this .cpp, the included .moc file supplies its
// meta-object code.
FLUXPORT_TEST_MAIN(TestMeasurementStore)
#include "tst_measurement_store.moc"
