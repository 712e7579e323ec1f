// Customers, fireplaces and testers from the scratch tables into the fetch
// document; the extra customer of the measurements without customer; the
// three counters. Documents are compared byte for byte with files written by
// hand under tests/data/ziv/export.

#include "ExportTestSupport.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::acquisition::tfuel;

namespace {

// Placeholder written in place of both the customer number and the installation number. With both
// fields set to it, a measurement counts as one without customer; with only the installation
// number set to it, the measurement is not exported.
const QString kNone = QStringLiteral("___");

// Builds one fuel table entry with the fields in the order the tfuel initializer expects. Only the
// name goes through UTF-8, since fuel names carry umlauts; the numeric constants are ASCII with a
// decimal comma. The last field is always left empty.
tfuel fuel(const char* name, const char* co2max, const char* a, const char* b, const char* bezug,
           const char* vatr, const char* vaf, const char* hu)
{
    return tfuel{QString::fromUtf8(name),  QString::fromLatin1(co2max), QString::fromLatin1(a),
                 QString::fromLatin1(b),   QString::fromLatin1(bezug),  QString::fromLatin1(vatr),
                 QString::fromLatin1(vaf), QString::fromLatin1(hu),     QString()};
}

// Value list holding a single "T-G" entry with the given text and a third field of 1. Most
// measurements here need one value only, and this keeps their calls on one line.
QList<Wert> tg(const char* value)
{
    return {{QStringLiteral("T-G"), QString::fromLatin1(value), 1}};
}

} // namespace

// Each slot builds its own ExportFixture, so no table contents, counters or cancel request carry
// over from one test to the next.
class TestCustomerExport : public QObject
{
    Q_OBJECT

private slots:
    void customersWithFireplacesAndFuels();
    void measurementsWithoutCustomer();
    void noMeasurementsWithoutCustomerNoExtraCustomer();
    void everyTesterOfTheNumberIsWritten();
    void shutdownWritesNothing();
};

// Covers the customer and fireplace part with no measurements and no testers, so the tester
// counter must stay at 0. The output is compared with the expected file byte for byte, so any
// change in element order, attributes or formatting fails this test.
void TestCustomerExport::customersWithFireplacesAndFuels()
{
    ExportFixture f;
    // Fuel entry 0 is the one the first installation gets through its empty BrennstoffID.
    f.state.br[0] = fuel("Heizöl EL", "15,4", "0,5", "0,007", "3,0", "10,3", "11,0", "42,7");
    // Entry 1 is reached through BrennstoffID "1" of installation 03 of customer 1002.
    f.state.br[1] = fuel("Erdgas E", "11,9", "0,37", "0,009", "3,0", "8,4", "10,2", "36,0");
    // Entries 2 to 9 stay unset; entry 10 is reached only through the explicit BrennstoffID "10".
    f.state.br[10] = fuel("Sonder", "12,0", "0,6", "0,008", "3,0", "9,0", "10,0", "40,0");

    // The first customer has a phone number but no email; the second has an email but no phone
    // number, so each optional contact field is exported both filled and empty.
    f.addKunde({.kid = 0,
                .nr = QStringLiteral("1001"),
                .name = QStringLiteral("Müller"),
                .strasse = QStringLiteral("Hauptstraße 1"),
                .plz = QStringLiteral("50667"),
                .ort = QStringLiteral("Köln"),
                .tel = QStringLiteral("0221 123")});
    // kid jumps from 0 to 2, so the export cannot rely on consecutive customer ids.
    f.addKunde({.kid = 2,
                .nr = QStringLiteral("1002"),
                .name = QStringLiteral("Schmidt"),
                .strasse = QStringLiteral("Ring 7"),
                .plz = QStringLiteral("10115"),
                .ort = QStringLiteral("Berlin"),
                .email = QStringLiteral("schmidt@example.de")});
    // Empty BrennstoffID: fuel entry 0.
    f.addAnlage({.kid = 0,
                 .aid = 0,
                 .kundennr = QStringLiteral("1001"),
                 .anlagennr = QStringLiteral("01"),
                 .name = QStringLiteral("Müller"),
                 .strasse = QStringLiteral("Hauptstraße 1"),
                 .plz = QStringLiteral("50667"),
                 .ort = QStringLiteral("Köln"),
                 .aufstellort = QStringLiteral("Keller"),
                 .brennstoff = QStringLiteral("Heizöl EL"),
                 .ksHersteller = QStringLiteral("Kesselbau"),
                 .ksTypJahr = QStringLiteral("Vitola 2015"),
                 .ksLeistung = QStringLiteral("24 kW"),
                 .brHersteller = QStringLiteral("Brenner AG"),
                 .brTypJahr = QStringLiteral("BNR 2011"),
                 .brBauart = QStringLiteral("Gebläse"),
                 .anlagenArt = QStringLiteral("Heizung")});
    // Fuel 10 has no ZIV kind; its constants still come from the table. The
    // type without year follows one with a year: no BoilerYear.
    f.addAnlage({.kid = 0,
                 .aid = 1,
                 .kundennr = QStringLiteral("1001"),
                 .anlagennr = QStringLiteral("02"),
                 .name = QStringLiteral("Lager"),
                 .strasse = QStringLiteral("Hinterhof 3"),
                 .plz = QStringLiteral("50668"),
                 .ort = QStringLiteral("Köln"),
                 .tel = QStringLiteral("0221 999"),
                 .email = QStringLiteral("lager@example.de"),
                 .aufstellort = QStringLiteral("Dach"),
                 .brennstoff = QStringLiteral("Sonder"),
                 .brennstoffId = QStringLiteral("10"),
                 .ksTypJahr = QStringLiteral("Typ B12")});
    // Fuel 17 lies outside the table: FUEL_OTHER with empty constants.
    f.addAnlage({.kid = 2,
                 .aid = 2,
                 .kundennr = QStringLiteral("1002"),
                 .anlagennr = QStringLiteral("01"),
                 .name = QStringLiteral("Schmidt"),
                 .strasse = QStringLiteral("Ring 7"),
                 .plz = QStringLiteral("10115"),
                 .ort = QStringLiteral("Berlin"),
                 .aufstellort = QStringLiteral("Bad"),
                 .brennstoff = QStringLiteral("Unbekannt"),
                 .brennstoffId = QStringLiteral("17"),
                 .ksHersteller = QStringLiteral("Therme GmbH"),
                 .ksTypJahr = QStringLiteral("ZW 18 2008"),
                 .ksLeistung = QStringLiteral("18 kW"),
                 .anlagenArt = QStringLiteral("Therme")});
    // A fireplace with no boiler or burner fields at all, next to ones that have them.
    f.addAnlage({.kid = 2,
                 .aid = 3,
                 .kundennr = QStringLiteral("1002"),
                 .anlagennr = QStringLiteral("03"),
                 .name = QStringLiteral("Werkstatt"),
                 .strasse = QStringLiteral("Ring 9"),
                 .plz = QStringLiteral("10115"),
                 .ort = QStringLiteral("Berlin"),
                 .aufstellort = QStringLiteral("Keller"),
                 .brennstoff = QStringLiteral("Erdgas E"),
                 .brennstoffId = QStringLiteral("1")});

    // Four installations over two customers give 2 customers and 4 fireplaces. No Pruefer rows
    // exist, so testers stays 0.
    f.runExport();
    QCOMPARE(f.exporter.counts().customers, 2);
    QCOMPARE(f.exporter.counts().fireplaces, 4);
    QCOMPARE(f.exporter.counts().testers, 0);
    QVERIFY(
        sameBytes(f.written(), readBytes(expectedPath(QStringLiteral("export/customers.xml")))));
}

// Measurements whose customer and installation numbers are both the placeholder are collected
// under one extra customer. Only one installation is added here, so the second counted fireplace
// can only come from that extra customer. Customers reach 2: customer 4001 plus the extra one.
void TestCustomerExport::measurementsWithoutCustomer()
{
    ExportFixture f;
    // The instrument id ends up in the compared document, so the expected file depends on it.
    f.state.identity.InstrumentID = QStringLiteral("ZIV0815");
    f.addKunde({.kid = 0, .nr = QStringLiteral("4001"), .name = QStringLiteral("Berg")});
    f.addAnlage({.kid = 0,
                 .aid = 0,
                 .kundennr = QStringLiteral("4001"),
                 .anlagennr = QStringLiteral("01"),
                 .name = QStringLiteral("Berg")});
    // Tester "1" is named by two measurements, one with and one without a real customer, yet it is
    // counted once.
    f.addPruefer({.nr = QStringLiteral("1"), .name = QStringLiteral("Anna Schmidt")});

    // The measurements are not added in time order: this one is dated after the one added at 154.
    // The expected file fixes the order they are written in.
    f.addMessung(2, at(2024, 5, 2, 10, 0), kNone, kNone, tg("101,0"), QStringLiteral("1"));
    // A customer number with the installation placeholder, an installation
    // the customer does not have, a customer not in "Kunden": not exported.
    f.addMessung(2, at(2024, 5, 3, 10, 0), QStringLiteral("4001"), kNone, tg("1,0"));
    f.addMessung(2, at(2024, 5, 1, 10, 0), QStringLiteral("4001"), QStringLiteral("01"), tg("99,0"),
                 QStringLiteral("1"));
    // Types 20 and 14 also go to the extra customer, each with its own kind of value list.
    f.addMessung(20, at(2024, 5, 2, 10, 5), kNone, kNone,
                 {{QStringLiteral("BEWERTUNG"), QStringLiteral("JA"), 0}});
    // Installation 05 does not exist for customer 4001.
    f.addMessung(2, at(2024, 5, 3, 11, 0), QStringLiteral("4001"), QStringLiteral("05"), tg("2,0"));
    // Customer 9999 is not in the customer table.
    f.addMessung(2, at(2024, 5, 3, 12, 0), QStringLiteral("9999"), QStringLiteral("01"), tg("3,0"));
    f.addMessung(14, at(2024, 5, 2, 10, 10), kNone, kNone,
                 {{QStringLiteral("MESSDAUER"), QStringLiteral("2"), 0},
                  {QStringLiteral("BEWERTUNG"), QStringLiteral("OK"), 0},
                  {QStringLiteral("P 2"), QStringLiteral("1,5"), 1}});

    f.runExport();
    QCOMPARE(f.exporter.counts().customers, 2);
    QCOMPARE(f.exporter.counts().fireplaces, 2);
    QCOMPARE(f.exporter.counts().testers, 1);
    QVERIFY(sameBytes(f.written(),
                      readBytes(expectedPath(QStringLiteral("export/without_customer.xml")))));
}

// Counters alone cannot show that no extra customer appears, so the Customer elements under the
// root are also listed. There must be exactly one, and it must carry the real customer number.
void TestCustomerExport::noMeasurementsWithoutCustomerNoExtraCustomer()
{
    ExportFixture f;
    f.addKunde({.kid = 0, .nr = QStringLiteral("5001"), .name = QStringLiteral("Ost")});
    f.addAnlage({.kid = 0,
                 .aid = 0,
                 .kundennr = QStringLiteral("5001"),
                 .anlagennr = QStringLiteral("01")});
    // This is the only measurement, and it names an existing customer and installation, so no
    // extra customer is due.
    f.addMessung(2, at(2024, 6, 1, 9, 0), QStringLiteral("5001"), QStringLiteral("01"), tg("1,0"));
    f.runExport();
    QCOMPARE(f.exporter.counts().customers, 1);
    QCOMPARE(f.exporter.counts().fireplaces, 1);
    const QList<XmlElement*> customers = childrenNamed(f.root(), QStringLiteral("Customer"));
    QCOMPARE(customers.size(), 1);
    QCOMPARE(customers.first()->attribute(QStringLiteral("CustomerId")), QStringLiteral("5001"));
}

// Two Pruefer rows share number 3. The assertions fix that both are written, in the order they
// were added, and that the counter is 2. No Tester element for number 4 ("Anderer") appears in
// this fireplace, even though the second measurement names it.
void TestCustomerExport::everyTesterOfTheNumberIsWritten()
{
    ExportFixture f;
    f.addKunde({.kid = 0, .nr = QStringLiteral("6001")});
    f.addAnlage({.kid = 0,
                 .aid = 0,
                 .kundennr = QStringLiteral("6001"),
                 .anlagennr = QStringLiteral("01")});
    f.addPruefer({.nr = QStringLiteral("3"), .name = QStringLiteral("Erster")});
    f.addPruefer({.nr = QStringLiteral("4"), .name = QStringLiteral("Anderer")});
    f.addPruefer({.nr = QStringLiteral("3"), .name = QStringLiteral("Zweiter")});
    // The value list is empty; the Tester and VisualInspection children are checked, not measured
    // values.
    f.addMessung(20, at(2024, 6, 1, 9, 0), QStringLiteral("6001"), QStringLiteral("01"), {},
                 QStringLiteral("3"));
    f.addMessung(20, at(2024, 6, 1, 9, 5), QStringLiteral("6001"), QStringLiteral("01"), {},
                 QStringLiteral("4"));
    f.runExport();
    QCOMPARE(f.exporter.counts().testers, 2);
    const XmlElement* fireplace =
        f.root()->firstChild(QStringLiteral("Customer"))->firstChild(QStringLiteral("Fireplace"));
    QVERIFY(fireplace);
    // Fixes the full child order of a fireplace. The fixed parts come first, then all Tester
    // elements, then one VisualInspection for each of the two type-20 measurements.
    QCOMPARE(childNames(fireplace),
             (QStringList{QStringLiteral("Address"), QStringLiteral("InstallPlace"),
                          QStringLiteral("Fuel"), QStringLiteral("Boiler"),
                          QStringLiteral("Tester"), QStringLiteral("Tester"),
                          QStringLiteral("VisualInspection"), QStringLiteral("VisualInspection")}));
    const QList<XmlElement*> testers = childrenNamed(fireplace, QStringLiteral("Tester"));
    QCOMPARE(testers.at(0)
                 ->firstChild(QStringLiteral("Address"))
                 ->firstChild(QStringLiteral("Name"))
                 ->text(),
             QStringLiteral("Erster"));
    QCOMPARE(testers.at(1)
                 ->firstChild(QStringLiteral("Address"))
                 ->firstChild(QStringLiteral("Name"))
                 ->text(),
             QStringLiteral("Zweiter"));
}

// A cancel request made before the export starts stops customer output completely. The data would
// otherwise produce one real customer and one extra customer.
void TestCustomerExport::shutdownWritesNothing()
{
    ExportFixture f;
    f.addKunde({.kid = 0, .nr = QStringLiteral("7001")});
    f.addAnlage({.kid = 0,
                 .aid = 0,
                 .kundennr = QStringLiteral("7001"),
                 .anlagennr = QStringLiteral("01")});
    f.addMessung(2, at(2024, 6, 1, 9, 0), kNone, kNone, tg("1,0"));
    // Requested before runExport, so the export sees the cancellation from its start.
    f.cancel.request();
    f.runExport();
    QCOMPARE(f.exporter.counts().customers, 0);
    QCOMPARE(f.exporter.counts().fireplaces, 0);
    // The document still gets its Version and Instrument elements, and nothing after them.
    QCOMPARE(childNames(f.root()),
             (QStringList{QStringLiteral("Version"), QStringLiteral("Instrument")}));
}

FLUXPORT_TEST_MAIN(TestCustomerExport)
#include "tst_customerexport.moc"
