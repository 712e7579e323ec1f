// Fuel and boiler records of a fireplace, and the year split of the
// type-and-year texts.

#include "acquisition/TypeYear.h"
#include "support/TestMain.h"
#include "zivexport/FireplaceRecords.h"

#include <QTest>

#include <array>

using namespace fluxport::zivexport;
using fluxport::acquisition::tfuel;

// Checks the year splitting of type texts, the mapping of fuel numbers to fuel records, and the
// boiler record built from seven texts.
class TestFireplaceRecords : public QObject
{
    Q_OBJECT

private slots:
    void yearSplit_data();
    void yearSplit();
    void fuelId_data();
    void fuelId();
    void fuelConstantsWithDecimalPoint();
    void fuelOutsideTableHasEmptyConstants();
    void boilerSplitsAndCleans();
    void boilerWithoutYearsLeavesThemEmpty();
};

// Each row gives the text and the year before the call, the expected return value, and the text
// and year after it.
void TestFireplaceRecords::yearSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yearBefore");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("yearAfter");
    // A trailing year is moved into the year. The space before it stays in the text.
    QTest::newRow("type and year") << QStringLiteral("Vitola 2015") << QString() << true
                                   << QStringLiteral("Vitola ") << QStringLiteral("2015");
    // With no year found, the call returns false and leaves both text and year as they were, so
    // the old "1999" survives.
    QTest::newRow("no year") << QStringLiteral("Typ B12") << QStringLiteral("1999") << false
                             << QStringLiteral("Typ B12") << QStringLiteral("1999");
    // 1899 is below the accepted years, while 1901 in the next row is taken.
    QTest::newRow("1899 is no year")
        << QStringLiteral("Kessel 1899") << QStringLiteral("x") << false
        << QStringLiteral("Kessel 1899") << QStringLiteral("x");
    // A year directly after letters, with no space, is still split off.
    QTest::newRow("1901") << QStringLiteral("K1901") << QString() << true << QStringLiteral("K")
                          << QStringLiteral("1901");
    // When the whole text is the year, the text becomes empty.
    QTest::newRow("year only") << QStringLiteral("2020") << QString() << true << QString()
                               << QStringLiteral("2020");
    // Two digits are not a year, and the empty year stays empty.
    QTest::newRow("short") << QStringLiteral("95") << QString() << false << QStringLiteral("95")
                           << QString();
    QTest::newRow("empty") << QString() << QString() << false << QString() << QString();
}

void TestFireplaceRecords::yearSplit()
{
    QFETCH(QString, text);
    QFETCH(QString, yearBefore);
    QFETCH(bool, found);
    QFETCH(QString, textAfter);
    QFETCH(QString, yearAfter);
    // The year starts from yearBefore, so each row can show whether the call overwrites it when no
    // year is found.
    QString year = yearBefore;
    QCOMPARE(fluxport::acquisition::xziv_xtract_year_str(text, year), found);
    QCOMPARE(text, textAfter);
    QCOMPARE(year, yearAfter);
}

// Maps the stored fuel number to the FuelID text. An empty number counts as index 0. Numbers 10
// and 15, and any number outside 0 to 15, give FUEL_OTHER.
void TestFireplaceRecords::fuelId_data()
{
    QTest::addColumn<QString>("brennstoffId");
    QTest::addColumn<QString>("fuelId");
    QTest::newRow("empty: index 0") << QString() << QStringLiteral("FUEL_LIGHT_OIL");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("FUEL_LIGHT_OIL");
    QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("FUEL_NAT_GAS");
    QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("FUEL_CITY_GAS");
    QTest::newRow("3") << QStringLiteral("3") << QStringLiteral("FUEL_COKE_GAS");
    QTest::newRow("4") << QStringLiteral("4") << QStringLiteral("FUEL_PROPANE");
    QTest::newRow("5") << QStringLiteral("5") << QStringLiteral("FUEL_BUTANE");
    QTest::newRow("6") << QStringLiteral("6") << QStringLiteral("FUEL_HEAVY_OIL");
    QTest::newRow("7") << QStringLiteral("7") << QStringLiteral("FUEL_BROWN_COAL");
    QTest::newRow("8") << QStringLiteral("8") << QStringLiteral("FUEL_HARD_COAL");
    QTest::newRow("9") << QStringLiteral("9") << QStringLiteral("FUEL_PELLETS");
    QTest::newRow("10 has no kind") << QStringLiteral("10") << QStringLiteral("FUEL_OTHER");
    QTest::newRow("11") << QStringLiteral("11") << QStringLiteral("FUEL_RAPE_OIL");
    QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("FUEL_LEAN_COAL");
    QTest::newRow("13") << QStringLiteral("13") << QStringLiteral("FUEL_WOOD");
    QTest::newRow("14") << QStringLiteral("14") << QStringLiteral("FUEL_BRIQUETTES");
    QTest::newRow("15") << QStringLiteral("15") << QStringLiteral("FUEL_OTHER");
    QTest::newRow("16 outside") << QStringLiteral("16") << QStringLiteral("FUEL_OTHER");
    QTest::newRow("-1 outside") << QStringLiteral("-1") << QStringLiteral("FUEL_OTHER");
}

void TestFireplaceRecords::fuelId()
{
    QFETCH(QString, brennstoffId);
    QFETCH(QString, fuelId);
    // An all-default table: only FuelID is checked here, so the constants do not matter.
    const std::array<tfuel, 16> br{};
    QCOMPARE(fuelRecord(brennstoffId, QStringLiteral("x"), br).FuelID, fuelId);
}

// Table constants go out with their decimal comma turned into a point.
void TestFireplaceRecords::fuelConstantsWithDecimalPoint()
{
    std::array<tfuel, 16> br{};
    br[1] = tfuel{QStringLiteral("Erdgas"), QStringLiteral("11,9"), QStringLiteral("0,37"),
                  QStringLiteral("0,009"),  QStringLiteral("3,0"),  QStringLiteral("8,4"),
                  QStringLiteral("10,2"),   QStringLiteral("36,0"), QStringLiteral("1")};
    // The Name comes from the second argument, "Erdgas E", not from the table entry's "Erdgas".
    const TZIVFuel f = fuelRecord(QStringLiteral("1"), QStringLiteral("Erdgas E"), br);
    QCOMPARE(f.Name, QStringLiteral("Erdgas E"));
    QCOMPARE(f.CO2MAX, QStringLiteral("11.9"));
    QCOMPARE(f.A2, QStringLiteral("0.37"));
    QCOMPARE(f.B, QStringLiteral("0.009"));
    QCOMPARE(f.O2REF, QStringLiteral("3.0"));
    QCOMPARE(f.V_AirDry, QStringLiteral("8.4"));
    QCOMPARE(f.V_FlueWet, QStringLiteral("10.2"));
    QCOMPARE(f.Lhv, QStringLiteral("36.0"));
    // These three fields come out as ">" here, while the table entry's ninth text is "1".
    QCOMPARE(f.Aggregrat, QStringLiteral(">"));
    QCOMPARE(f.Uhv, QStringLiteral(">"));
    QCOMPARE(f.M_H2o, QStringLiteral(">"));
}

// Id 17 lies outside the 16 table entries. Every entry gets a CO2 constant, so empty constants
// prove that no entry was read.
void TestFireplaceRecords::fuelOutsideTableHasEmptyConstants()
{
    std::array<tfuel, 16> br{};
    for (tfuel& fuel : br)
        fuel.co2max = QStringLiteral("9,9");
    // The name is still taken from the argument.
    const TZIVFuel f = fuelRecord(QStringLiteral("17"), QStringLiteral("Sonder"), br);
    QCOMPARE(f.FuelID, QStringLiteral("FUEL_OTHER"));
    QCOMPARE(f.Name, QStringLiteral("Sonder"));
    QVERIFY(f.CO2MAX.isEmpty());
    QVERIFY(f.A2.isEmpty());
    QVERIFY(f.Lhv.isEmpty());
}

// Boiler and burner texts are cleaned before storing. For example, "Vi.to/la, 2015" loses its year
// and the '.', '/', ',' and the trailing space, giving "Vitola" and 2015. "24,5 kW" keeps only its
// digits, giving "245". " BNR 1.2 2011" gives "BNR 12" and 2011.
void TestFireplaceRecords::boilerSplitsAndCleans()
{
    const TZIVBoiler b = boilerRecord(
        {QStringLiteral("Kesselbau"), QStringLiteral("Vi.to/la, 2015"), QStringLiteral("24,5 kW"),
         QStringLiteral("Brenner AG"), QStringLiteral(" BNR 1.2 2011"), QStringLiteral("Gebläse"),
         QStringLiteral("Heizung")});
    // Building a record from given texts marks it as changed.
    QVERIFY(b.DataChanged);
    QCOMPARE(b.BoilerManufacturer, QStringLiteral("Kesselbau"));
    QCOMPARE(b.BoilerType, QStringLiteral("Vitola"));
    QCOMPARE(b.BoilerYear, QStringLiteral("2015"));
    QCOMPARE(b.BoilerPower, QStringLiteral("245"));
    QCOMPARE(b.BurnerMaufacturer, QStringLiteral("Brenner AG"));
    QCOMPARE(b.BurnerType, QStringLiteral("BNR 12"));
    QCOMPARE(b.BurnerYear, QStringLiteral("2011"));
    QCOMPARE(b.BurnerDesign, QStringLiteral("Gebläse"));
    QCOMPARE(b.InstallationType, QStringLiteral("Heizung"));
}

// A type text without a year stays whole ("Typ B12" keeps its space and digits). The empty inputs
// give empty fields.
void TestFireplaceRecords::boilerWithoutYearsLeavesThemEmpty()
{
    const TZIVBoiler b = boilerRecord({QString(), QStringLiteral("Typ B12"), QString(), QString(),
                                       QString(), QString(), QString()});
    QCOMPARE(b.BoilerType, QStringLiteral("Typ B12"));
    QVERIFY(b.BoilerYear.isEmpty());
    QVERIFY(b.BurnerType.isEmpty());
    QVERIFY(b.BurnerYear.isEmpty());
    QVERIFY(b.BoilerPower.isEmpty());
}

FLUXPORT_TEST_MAIN(TestFireplaceRecords)
#include "tst_fireplacerecords.moc"
