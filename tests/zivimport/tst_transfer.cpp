// The send job against the simulated instrument: the exact command lines in
// both record forms and both command families, which customers and
// installations are sent, the result document, and what the instrument
// gives back afterwards.

#include "TransferRig.h"
#include "support/TestMain.h"
#include "zivimport/TransferTexts.h"

using namespace fluxport;
using namespace fluxport::zivimport;
using namespace fluxport::zivimport::testing;

// Drives the whole send against a simulated instrument through TransferRig and checks the exact
// wire log: an opening of reads and keyed writes, then one W303 command per record. In the
// four-answer form each installation goes out as customer, installation, boiler and burner
// records. In the short form, used when the older family's probe fails, each installation is one
// 42-character line. Other tests cover which customers and fireplaces are sent, duplicates,
// missing numbers and control characters, the result document written afterwards, what the
// instrument's memory answers on read-back, and which settings feed the opening.
Q_DECLARE_METATYPE(fluxport::sim::Profile)
Q_DECLARE_METATYPE(fluxport::link::Protocol)

namespace {

// Two customers holding one and three fireplaces.
const QByteArray kTwoCustomers = R"(<?xml version="1.0" encoding="UTF-8"?>
<PcToInstrument xmlns="urn:ZIV-schema" TransmissionId="TX-42">
  <Version>3.00</Version>
  <Instrument>
    <Manufacturer>Corvana</Manufacturer>
    <Type>NX41</Type>
    <SerialNumber>2021030042</SerialNumber>
    <Certifications>TÜV</Certifications>
    <LastCheckDate>01.05.2023</LastCheckDate>
    <TestCenter>Prüfstelle Süd</TestCenter>
    <Properties>PROP_CUST_DB</Properties>
  </Instrument>
  <Customer CustomerId="K-1">
    <Address>
      <Name>Jürgen Müller</Name><Company>Öfen GmbH</Company><Street>Hauptstraße 1</Street>
      <Postcode>50667</Postcode><City>Köln</City><Telephone>0221 123456</Telephone>
      <Email>jm@example.de</Email>
    </Address>
    <Fireplace FireplaceNumber="1">
      <Address><Name>Heizraum</Name><Street>Hinterhof 2</Street><Postcode>50668</Postcode>
        <City>Köln-Nord</City><Telephone>0221 999</Telephone></Address>
      <InstallPlace>Keller</InstallPlace>
      <Boiler DataChanged="true">
        <BoilerManufacturer>Kesselbau Nord</BoilerManufacturer><BoilerType>KB 24</BoilerType>
        <BoilerYear>2010</BoilerYear><BoilerPower>24.5</BoilerPower>
        <BurnerMaufacturer>Brenner AG</BurnerMaufacturer><BurnerType>BX</BurnerType>
        <BurnerYear>2011</BurnerYear><BurnerDesign>Gebläse</BurnerDesign>
        <InstallationType>raumluftabhängig</InstallationType>
      </Boiler>
      <Fuel FuelId="FUEL_NAT_GAS"><Name>Erdgas E</Name><CO2Max>11.9</CO2Max></Fuel>
    </Fireplace>
  </Customer>
  <Customer CustomerId="K-2">
    <Address><Name>Anna Schmidt</Name><Street>Ring 5</Street><Postcode>10115</Postcode>
      <City>Berlin</City></Address>
    <Fireplace FireplaceNumber="1">
      <InstallPlace>Dach</InstallPlace>
      <Boiler><BoilerType>X</BoilerType></Boiler>
      <Fuel FuelId="FUEL_LIGHT_OIL"><Name>Heizöl EL</Name></Fuel>
    </Fireplace>
    <Fireplace FireplaceNumber="2"/>
    <Fireplace FireplaceNumber="123"><Address><Name>Werkstatt</Name></Address></Fireplace>
  </Customer>
</PcToInstrument>
)";

// The expected records bring each value to its slot width with fit. The customer record has no
// slot for company or e-mail, so those document elements never reach the wire. The postcode is
// added as is because it already has five characters.
const QString kCustomer1 = u"1  0\\"_s + fit(u"K-1"_s, 16) + fit(u"Jürgen Müller"_s, 30) +
                           fit(u"Hauptstraße 1"_s, 30) + u"50667"_s + fit(u"Köln"_s, 25) +
                           fit(u"0221 123456"_s, 15);
// The fireplace telephone is not carried either; installation number 1 goes out in full, padded to
// 8.
const QString kInstallation11 = u"2  0\\"_s + fit(u"1"_s, 8) + fit(u"Heizraum"_s, 30) +
                                fit(u"Hinterhof 2"_s, 30) + u"50668"_s + fit(u"Köln-Nord"_s, 25) +
                                fit(u"Keller"_s, 25);
// Type and year are joined as "type, year" before they reach the record, so KB 24 and 2010 become
// "KB 24, 2010". The fuel name lands in the burner record, while CO2Max is not sent.
const QString kBoiler11 = u"3  0\\"_s + fit(u"Kesselbau Nord"_s, 30) + fit(u"KB 24, 2010"_s, 30) +
                          fit(u"24.5"_s, 10) + fit(u"Brenner AG"_s, 30);
const QString kBurner11 = u"4  0\\"_s + fit(u"BX, 2011"_s, 30) + fit(u"Gebläse"_s, 30) +
                          fit(u"Erdgas E"_s, 30) + fit(u"raumluftabhängig"_s, 30);

const QString kCustomer2 = u"1  0\\"_s + fit(u"K-2"_s, 16) + fit(u"Anna Schmidt"_s, 30) +
                           fit(u"Ring 5"_s, 30) + u"10115"_s + fit(u"Berlin"_s, 25) + blanks(15);
// blanks(90) covers the empty name, street, postcode and city: 30 + 30 + 5 + 25.
const QString kInstallation21 = u"2  0\\"_s + fit(u"1"_s, 8) + blanks(90) + fit(u"Dach"_s, 25);
// Type X without a year still gets the separator, giving "X, ". blanks(40) is the empty power (10)
// plus the empty burner maker (30).
const QString kBoiler21 = u"3  0\\"_s + blanks(30) + fit(u"X, "_s, 30) + blanks(40);
// With neither burner type nor year, the joined text is just ", "; the fuel name takes the third
// slot.
const QString kBurner21 =
    u"4  0\\"_s + fit(u", "_s, 30) + blanks(30) + fit(u"Heizöl EL"_s, 30) + blanks(30);
// A fireplace with no content leaves 30 + 30 + 5 + 25 + 25 = 115 blanks after its number.
const QString kInstallation22 = u"2  0\\"_s + fit(u"2"_s, 8) + blanks(115);
const QString kInstallation23 =
    u"2  0\\"_s + fit(u"123"_s, 8) + fit(u"Werkstatt"_s, 30) + blanks(85);
// Used for every fireplace without a boiler element. These records still carry the ", "
// separators, unlike records written straight from empty table rows.
const QString kEmptyBoiler = u"3  0\\"_s + blanks(30) + fit(u", "_s, 30) + blanks(40);
const QString kEmptyBurner = u"4  0\\"_s + fit(u", "_s, 30) + blanks(90);

QString w303(const QString& record)
{
    return u"W303"_s + record;
}

// The four-answer records of kTwoCustomers, in the order they go out.
QStringList fourAnswerRecords()
{
    // K-2's customer record is repeated in front of each of its three fireplaces, so 16 records go
    // out and the instrument ends up counting 4 customer entries, one per installation.
    return {kCustomer1, kInstallation11, kBoiler11,    kBurner11,    //
            kCustomer2, kInstallation21, kBoiler21,    kBurner21,    //
            kCustomer2, kInstallation22, kEmptyBoiler, kEmptyBurner, //
            kCustomer2, kInstallation23, kEmptyBoiler, kEmptyBurner};
}

QStringList shortRecords()
{
    // One line per installation: K-2 appears three times, each time with its customer name, and
    // fireplace 123 is cut to "23" by the two-digit rule.
    return {fit(u"K-1"_s, 16) + u"01"_s + fit(u"Jürgen Müller"_s, 24),
            fit(u"K-2"_s, 16) + u"01"_s + fit(u"Anna Schmidt"_s, 24),
            fit(u"K-2"_s, 16) + u"02"_s + fit(u"Anna Schmidt"_s, 24),
            fit(u"K-2"_s, 16) + u"23"_s + fit(u"Anna Schmidt"_s, 24)};
}

QStringList commands(const QStringList& records)
{
    QStringList out;
    for (const QString& r : records)
        out.append(w303(r));
    return out;
}

// Commands sent before any record. keysComeFromTheSettings shows their sources: the first W line
// is built from the unlock code and the last from the clear code. The older family adds a SERVICE
// command with the service code, plus a W3071 line.
const QStringList kNx41Opening{u"R001"_s, u"R001"_s, u"R004"_s, u"W3141592653"_s, u"W271828182"_s};
const QStringList kLegacyOpening{u"R001"_s,        u"SERVICE417"_s, u"R001"_s,      u"R004"_s,
                                 u"W3141592653"_s, u"W3071"_s,      u"W271828182"_s};

// Result expected for kTwoCustomers: the transmission id is echoed and the seven children of the
// Instrument element are copied. The Version element is not among them.
QByteArray okResultOfTwoCustomers()
{
    return resultDocument(
        u"TX-42"_s,
        {u"<Manufacturer>Corvana</Manufacturer>"_s, u"<Type>NX41</Type>"_s,
         u"<SerialNumber>2021030042</SerialNumber>"_s, u"<Certifications>TÜV</Certifications>"_s,
         u"<LastCheckDate>01.05.2023</LastCheckDate>"_s,
         u"<TestCenter>Prüfstelle Süd</TestCenter>"_s, u"<Properties>PROP_CUST_DB</Properties>"_s},
        true);
}

// Wraps customer elements in a document with TransmissionId TX-7 and no Instrument element, which
// is why tests using it expect okResultWithoutInstrument("TX-7").
QByteArray document(const QByteArray& customers)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-7\">\n" +
           customers + "</PcToInstrument>\n";
}

QByteArray okResultWithoutInstrument(const QString& transmissionId)
{
    return resultDocument(transmissionId, emptyInstrument(), true);
}

} // namespace

class TestTransfer : public QObject
{
    Q_OBJECT

private slots:
    void fourAnswerForm_data();
    void fourAnswerForm();
    void shortForm();
    void customerWithoutFireplacesSendsNothing();
    void fireplaceWithEmptyCustomerIdIsNotSent();
    void sameCustomerIdSendsTheFirstCustomer();
    void customerNumbersCompareExactly();
    void documentWithoutFireplacesOnlyErases();
    void controlCharactersCannotSplitACommand();
    void installationWithoutCustomerRow();
    void readBackGivesWhatWasSent_data();
    void readBackGivesWhatWasSent();
    void resultCannotBeWritten();
    void keysComeFromTheSettings();
};

void TestTransfer::fourAnswerForm_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    QTest::addColumn<QStringList>("opening");
    QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41 << kNx41Opening;
    QTest::newRow("older, probe OK")
        << sim::legacyProfile() << link::Protocol::legacy << kLegacyOpening;
}

void TestTransfer::fourAnswerForm()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QStringList, opening);
    TransferRig rig(profile, protocol);
    QVERIFY(rig.writeFile(u"send.xml"_s, kTwoCustomers));

    const TransferResult r = rig.send(u"send.xml"_s);

    // The log must be exactly the opening followed by the 16 W303 commands, with nothing in
    // between. bs_plus reports true afterwards.
    QVERIFY(sameLines(rig.instrument->wireLog(), opening + commands(fourAnswerRecords())));
    QVERIFY(r.stateOk);
    QVERIFY(r.documentWritten);
    QVERIFY(r.succeeded());
    QCOMPARE(r.errorText, QString());
    QVERIFY(rig.transfer.bs_plus());
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), okResultOfTwoCustomers()));
    // Progress texts count installations over the whole job, not per customer: four installations
    // give Sende Anlage:1 to 4, each preceded by a customer line.
    QCOMPARE(rig.status.texts,
             (QStringList{u"Lese aus Datei."_s, u"Sende Daten zum Geraet."_s,
                          u"Sende Kundendaten."_s, u"Sende Anlage:1"_s, u"Sende Kundendaten."_s,
                          u"Sende Anlage:2"_s, u"Sende Kundendaten."_s, u"Sende Anlage:3"_s,
                          u"Sende Kundendaten."_s, u"Sende Anlage:4"_s, u"Fertig."_s}));
    QVERIFY(rig.messages.entries().isEmpty());
    // The job ends with the line closed and the customer table unfiltered.
    QVERIFY(!rig.link.Rs232().ComOpen);
    QVERIFY(!rig.tables.TableKunden.filtered());
    // 4 customer entries from 16 records, and the send leaves no measurements behind.
    QCOMPARE(rig.instrument->memory().customerCount(), 4);
    QCOMPARE(rig.instrument->memory().measurementCount(), 0);
}

void TestTransfer::shortForm()
{
    TransferRig rig(legacyWithoutProbe(), link::Protocol::legacy);
    QVERIFY(rig.writeFile(u"send.xml"_s, kTwoCustomers));

    const TransferResult r = rig.send(u"send.xml"_s);

    // Same document, four lines instead of sixteen records, and the result document matches the
    // four-answer one. bs_plus reports false, which readBackGivesWhatWasSent uses to pick the
    // record form.
    QVERIFY(sameLines(rig.instrument->wireLog(), kLegacyOpening + commands(shortRecords())));
    QVERIFY(r.succeeded());
    QVERIFY(!rig.transfer.bs_plus());
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), okResultOfTwoCustomers()));
    // The short form gives no per-installation progress texts.
    QCOMPARE(rig.status.texts,
             (QStringList{u"Lese aus Datei."_s, u"Sende Daten zum Geraet."_s, u"Fertig."_s}));
}

void TestTransfer::customerWithoutFireplacesSendsNothing()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    const QByteArray doc = document(R"(<Customer CustomerId="K-0"><Address><Name>Ohne Anlage</Name>
  </Address></Customer>
<Customer CustomerId="K-9"><Address><Name>Mit Anlage</Name></Address>
  <Fireplace FireplaceNumber="4"/></Customer>
)");
    QVERIFY(rig.writeFile(u"send.xml"_s, doc));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());

    // K-0 has no fireplace and puts nothing on the wire, yet both customers are copied into
    // TableKunden. K-9's blanks(75) are the empty street, postcode, city and telephone: 30 + 5 +
    // 25 + 15.
    const QString customer =
        u"1  0\\"_s + fit(u"K-9"_s, 16) + fit(u"Mit Anlage"_s, 30) + blanks(75);
    QVERIFY(sameLines(rig.instrument->wireLog(),
                      kNx41Opening + commands({customer, u"2  0\\"_s + fit(u"4"_s, 8) + blanks(115),
                                               kEmptyBoiler, kEmptyBurner})));
    // Copied all the same.
    QCOMPARE(rig.tables.TableKunden.rowCount(), 2);
    QVERIFY(sameBytes(rig.readFile(u"result.xml"_s), okResultWithoutInstrument(u"TX-7"_s)));
}

void TestTransfer::fireplaceWithEmptyCustomerIdIsNotSent()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    const QByteArray doc = document(R"(<Customer CustomerId=""><Address><Name>Leer</Name></Address>
  <Fireplace FireplaceNumber="1"/></Customer>
<Customer><Address><Name>Ohne</Name></Address><Fireplace FireplaceNumber="2"/></Customer>
)");
    QVERIFY(rig.writeFile(u"send.xml"_s, doc));
    const TransferResult r = rig.send(u"send.xml"_s);
    QVERIFY(r.succeeded());
    // An empty CustomerId and a missing one are treated alike: neither customer nor its fireplace
    // enters the tables, and only the opening is sent. The instrument's memory ends empty.
    QVERIFY(sameLines(rig.instrument->wireLog(), kNx41Opening));
    QCOMPARE(rig.tables.TableKunden.rowCount(), 0);
    QCOMPARE(rig.tables.TableAnlagen.rowCount(), 0);
    QCOMPARE(rig.instrument->memory().customerCount(), 0);
}

void TestTransfer::sameCustomerIdSendsTheFirstCustomer()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    const QByteArray doc =
        document(R"(<Customer CustomerId="K-5"><Address><Name>Erste</Name></Address>
  <Fireplace FireplaceNumber="1"/></Customer>
<Customer CustomerId="K-5"><Address><Name>Zweite</Name></Address>
  <Fireplace FireplaceNumber="2"/></Customer>
)");
    QVERIFY(rig.writeFile(u"send.xml"_s, doc));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    // Both fireplaces go out, each behind the first K-5 customer's record; the second customer's
    // name never reaches the wire.
    const QString first = u"1  0\\"_s + fit(u"K-5"_s, 16) + fit(u"Erste"_s, 30) + blanks(75);
    QVERIFY(sameLines(rig.instrument->wireLog(),
                      kNx41Opening +
                          commands({first, u"2  0\\"_s + fit(u"1"_s, 8) + blanks(115), kEmptyBoiler,
                                    kEmptyBurner, first, u"2  0\\"_s + fit(u"2"_s, 8) + blanks(115),
                                    kEmptyBoiler, kEmptyBurner})));
}

// Customer numbers are looked up as values: a quote is a character like any
// other, and letter case counts.
void TestTransfer::customerNumbersCompareExactly()
{
    TransferRig rig(legacyWithoutProbe(), link::Protocol::legacy);
    const QByteArray doc =
        document(R"(<Customer CustomerId="k&quot;1' OR '1'='1"><Address><Name>Klein</Name></Address>
  <Fireplace FireplaceNumber="1"/></Customer>
<Customer CustomerId="K&quot;1' OR '1'='1"><Address><Name>Gross</Name></Address>
  <Fireplace FireplaceNumber="2"/></Customer>
)");
    QVERIFY(rig.writeFile(u"send.xml"_s, doc));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    // The two ids differ only in the case of the first letter, and each fireplace still goes out
    // with its own customer's name. &quot; arrives as a quote, and the 15-character id is padded
    // to 16.
    QVERIFY(
        sameLines(rig.instrument->wireLog(),
                  kLegacyOpening +
                      commands({fit(u"k\"1' OR '1'='1"_s, 16) + u"01"_s + fit(u"Klein"_s, 24),
                                fit(u"K\"1' OR '1'='1"_s, 16) + u"02"_s + fit(u"Gross"_s, 24)})));
}

// An empty customer list still empties the instrument's customer memory.
void TestTransfer::documentWithoutFireplacesOnlyErases()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    // The simulated instrument starts with customers in memory. Only the opening is sent, so one
    // of its commands empties the memory.
    QVERIFY(rig.instrument->memory().customerCount() > 0);
    QVERIFY(rig.writeFile(u"send.xml"_s, document({})));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    QVERIFY(sameLines(rig.instrument->wireLog(), kNx41Opening));
    QCOMPARE(rig.instrument->memory().customerCount(), 0);
}

// A carriage return inside a value would end the command line there and
// hand the rest to the instrument as a command of its own.
void TestTransfer::controlCharactersCannotSplitACommand()
{
    TransferRig rig(legacyWithoutProbe(), link::Protocol::legacy);
    const QByteArray doc = document(R"(<Customer CustomerId="K-1&#13;R001">
  <Address><Name>A&#13;W271828182&#10;B</Name></Address>
  <Fireplace FireplaceNumber="1"/></Customer>
)");
    QVERIFY(rig.writeFile(u"send.xml"_s, doc));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    // The CR inside the id and the CR and LF inside the name each go out as a blank, so no R001 or
    // W line of their own shows up in the log.
    QVERIFY(sameLines(rig.instrument->wireLog(),
                      kLegacyOpening + commands({fit(u"K-1 R001"_s, 16) + u"01"_s +
                                                 fit(u"A W271828182 B"_s, 24)})));
}

// Not reachable from a document (every installation brings its customer),
// but the tables may hold anything: the installation still goes out.
void TestTransfer::installationWithoutCustomerRow()
{
    // Runs both forms with a fresh rig each time. The tables are emptied, then one installation is
    // appended whose customer number K-77 has no customer row.
    for (const bool fourAnswer : {true, false}) {
        TransferRig rig(fourAnswer ? sim::defaultProfile() : legacyWithoutProbe(),
                        fourAnswer ? link::Protocol::nx41 : link::Protocol::legacy);
        rig.tables.xziv_cleardb();
        auto& anlagen = rig.tables.TableAnlagen;
        anlagen.append();
        anlagen.field(acquisition::store::schema::Anlagen::Kundennr).setText(u"K-77"_s);
        anlagen.field(acquisition::store::schema::Anlagen::Anlagennr).setText(u"5"_s);
        anlagen.field(acquisition::store::schema::Anlagen::Name).setText(u"Lager"_s);
        anlagen.post();
        // xziv_sende_kunden_zum_geraet is called directly instead of send, so the line is opened
        // here and closed at the end of each pass.
        rig.link.OpenRs232();
        QVERIFY(!rig.link.TdaError());

        QVERIFY(rig.transfer.xziv_sende_kunden_zum_geraet());
        QVERIFY(!rig.link.TdaError());
        // Four-answer: there is no customer record, and boiler and burner come out as pure blanks
        // (100 and 120) because the table row holds no ", " separator. Short form: the customer
        // number comes from the installation row, the name is blank, and 5 becomes "05".
        const QStringList expected =
            fourAnswer
                ? kNx41Opening +
                      commands({u"2  0\\"_s + fit(u"5"_s, 8) + fit(u"Lager"_s, 30) + blanks(85),
                                u"3  0\\"_s + blanks(100), u"4  0\\"_s + blanks(120)})
                : kLegacyOpening + commands({fit(u"K-77"_s, 16) + u"05"_s + blanks(24)});
        QVERIFY(sameLines(rig.instrument->wireLog(), expected));
        QVERIFY(!rig.tables.TableKunden.filtered());
        rig.link.CloseRs232();
    }
}

void TestTransfer::readBackGivesWhatWasSent_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    QTest::addColumn<QString>("afterTag"); // in front of the fields of a read answer
    QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41 << QString();
    QTest::newRow("older, probe OK") << sim::legacyProfile() << link::Protocol::legacy << u" "_s;
    QTest::newRow("older, short form")
        << legacyWithoutProbe() << link::Protocol::legacy << QString();
}

// What a later fetch reads with "R301" and the customer-record commands.
void TestTransfer::readBackGivesWhatWasSent()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QString, afterTag);
    TransferRig rig(profile, protocol);
    QVERIFY(rig.writeFile(u"send.xml"_s, kTwoCustomers));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());

    rig.link.OpenRs232();
    rig.link.Tda(u"R301"_s);
    QVERIFY(!rig.link.TdaError());
    // R301's answer carries the record count at offsets 5 to 9; four installations were sent in
    // every case.
    QCOMPARE(rig.link.Answer().mid(5, 5), u"00004"_s);

    if (!rig.transfer.bs_plus()) {
        const QStringList sent = shortRecords();
        for (int i = 0; i < 4; ++i) {
            // Short form: R303 followed by a five-digit index returns the record exactly as sent.
            rig.link.Tda(u"R303"_s + QString::number(i).rightJustified(5, u'0'));
            QVERIFY(!rig.link.TdaError());
            QCOMPARE(rig.link.Answer(), sent.at(i));
        }
    } else {
        // Record i is customer part i * 4 and the three parts behind it.
        const QStringList sent = fourAnswerRecords();
        for (int i = 0; i < 4; ++i) {
            for (int part = 1; part <= 4; ++part) {
                // Four-answer: the part digit, then a four-digit index. For example, i = 2 and
                // part = 3 give R30330002 and sent.at(2 * 4 + 3 - 1 = 10), the empty boiler of
                // K-2's fireplace 2.
                rig.link.Tda(u"R303"_s + QString::number(part) +
                             QString::number(i).rightJustified(4, u'0'));
                QVERIFY(!rig.link.TdaError());
                const QString record = sent.at(i * 4 + part - 1);
                // Answers repeat the record with afterTag inserted after its five-character tag:
                // one blank for the older family with probe, nothing for NX41 and the short form.
                QCOMPARE(rig.link.Answer(), record.left(5) + afterTag + record.mid(5));
            }
        }
    }
    rig.link.CloseRs232();
}

void TestTransfer::resultCannotBeWritten()
{
    TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
    QVERIFY(rig.writeFile(u"send.xml"_s, kTwoCustomers));
    // The result path lies in a directory that does not exist. The instrument part still succeeds
    // (stateOk) and the memory holds all 4 entries, but succeeded() stays false because the
    // document was not written, and an Info message names the full path.
    const TransferResult r = rig.send(u"send.xml"_s, u"missing/result.xml"_s);
    QVERIFY(r.stateOk);
    QVERIFY(!r.documentWritten);
    QVERIFY(!r.succeeded());
    QCOMPARE(rig.messages.texts(common::RecordingMessageSink::Kind::Info),
             QStringList{u"Kann Datei nicht schreiben: "_s + rig.path(u"missing/result.xml"_s)});
    QCOMPARE(rig.instrument->memory().customerCount(), 4);
}

// The service-mode, unlock and erase commands are the product's settings.
void TestTransfer::keysComeFromTheSettings()
{
    // Each code replaces one part of the legacy opening: SERVICE plus the service code, W plus the
    // unlock code before W3071, and W plus the clear code last.
    common::InstrumentCodes codes;
    codes.serviceCode = u"123"_s;
    codes.unlockCode = u"0123456789"_s;
    codes.clearCode = u"987654321"_s;
    TransferRig rig(legacyWithoutProbe(), link::Protocol::legacy, codes);
    QVERIFY(rig.writeFile(u"send.xml"_s, kTwoCustomers));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());
    QVERIFY(sameLines(rig.instrument->wireLog(),
                      QStringList{u"R001"_s, u"SERVICE123"_s, u"R001"_s, u"R004"_s,
                                  u"W0123456789"_s, u"W3071"_s, u"W987654321"_s} +
                          commands(shortRecords())));
}

FLUXPORT_TEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
