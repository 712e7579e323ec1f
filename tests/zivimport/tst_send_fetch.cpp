// A send followed by a fetch in the same run against the same simulated
// instrument: what the fetch reads back into the scratch tables is what the
// send wrote, as far as the fixed-width records carry it (fields come back
// trimmed, installation numbers normalised, the short form carries only
// number and name).

#include "TransferRig.h"
#include "acquisition/FetchSequence.h"
#include "support/FieldNamed.h"
#include "support/TestMain.h"

using namespace fluxport;
using namespace fluxport::zivimport;
using namespace fluxport::zivimport::testing;

// Runs one send and then, on the same rig, a fetch alone, and compares the customer, installation
// and fuel scratch tables row by row with what the records can carry back. It does this for NX41,
// for the older family with a working probe, and for the older family without it. The rig's link,
// tables, status, codes and cancel flag are shared by both steps, so the fetch reads the same
// simulated instrument memory that the send filled. Rows are flattened to '|'-joined text so each
// case can be listed as plain strings.
Q_DECLARE_METATYPE(fluxport::sim::Profile)
Q_DECLARE_METATYPE(fluxport::link::Protocol)

namespace {

const QByteArray kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<PcToInstrument xmlns="urn:ZIV-schema" TransmissionId="TX-42">
  <Customer CustomerId="K-1">
    <Address><Name>Jürgen Müller</Name><Street>Hauptstraße 1</Street><Postcode>50667</Postcode>
      <City>Köln</City><Telephone>0221 123456</Telephone></Address>
    <Fireplace FireplaceNumber="1">
      <Address><Name>Heizraum</Name><Street>Hinterhof 2</Street><Postcode>50668</Postcode>
        <City>Köln-Nord</City></Address>
      <InstallPlace>Keller</InstallPlace>
      <Boiler><BoilerManufacturer>Kesselbau Nord</BoilerManufacturer><BoilerType>KB 24</BoilerType>
        <BoilerYear>2010</BoilerYear><BoilerPower>24.5</BoilerPower>
        <BurnerMaufacturer>Brenner AG</BurnerMaufacturer><BurnerType>BX</BurnerType>
        <BurnerYear>2011</BurnerYear><BurnerDesign>Gebläse</BurnerDesign>
        <InstallationType>raumluftabhängig</InstallationType></Boiler>
      <Fuel FuelId="FUEL_NAT_GAS"><Name>Erdgas E</Name></Fuel>
    </Fireplace>
  </Customer>
  <Customer CustomerId="K-2">
    <Address><Name>Anna Schmidt</Name><Street>Ring 5</Street><Postcode>10115</Postcode>
      <City>Berlin</City></Address>
    <Fireplace FireplaceNumber="1"><InstallPlace>Dach</InstallPlace>
      <Boiler><BoilerType>X</BoilerType></Boiler><Fuel><Name>Heizöl EL</Name></Fuel></Fireplace>
    <Fireplace FireplaceNumber="2"/>
    <Fireplace FireplaceNumber="123"><Address><Name>Werkstatt</Name></Address></Fireplace>
  </Customer>
</PcToInstrument>
)";

// Flattens a table into one string per row, with the values in the order of columns joined by '|'.
// The table is opened and walked from first() until eof(), so a table with no rows gives an empty
// list.
QStringList rows(acquisition::store::Table& table, const QStringList& columns)
{
    QStringList out;
    table.open();
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const QString& c : columns)
            values.append(fluxport::test::fieldNamed(table, c).asText());
        out.append(values.join(u'|'));
    }
    return out;
}

const QStringList kKundenColumns{u"Kundennr"_s, u"Name1"_s, u"Strasse"_s,
                                 u"Plz"_s,      u"Ort"_s,   u"Tel"_s};
// Brennstoff is left out of the installation columns; the fuel comes back in its own table and is
// compared through the fuels column.
const QStringList kAnlagenColumns{
    u"Kundennr"_s,     u"Anlagennr"_s,   u"Name"_s,         u"Strasse"_s,   u"Plz"_s,
    u"Ort"_s,          u"Aufstellort"_s, u"KsHersteller"_s, u"KsTypJahr"_s, u"KsLeistung"_s,
    u"BrHersteller"_s, u"BrTypJahr"_s,   u"BrBauart"_s,     u"AnlagenArt"_s};

} // namespace

class TestSendFetch : public QObject
{
    Q_OBJECT

private slots:
    void fetchGivesBackWhatWasSent_data();
    void fetchGivesBackWhatWasSent();
};

void TestSendFetch::fetchGivesBackWhatWasSent_data()
{
    QTest::addColumn<sim::Profile>("profile");
    QTest::addColumn<link::Protocol>("protocol");
    QTest::addColumn<QStringList>("kunden");
    QTest::addColumn<QStringList>("anlagen");
    QTest::addColumn<QStringList>("fuels"); // "Kundenin": customer, installation, fuel

    const QStringList fourAnswerKunden{u"K-1|Jürgen Müller|Hauptstraße 1|50667|Köln|0221 123456"_s,
                                       u"K-2|Anna Schmidt|Ring 5|10115|Berlin|"_s};
    // Fields come back trimmed: the boiler type sent as "X, " reads back as "X,", and the empty
    // type and year pair ", " as ",". Installation number 1 reads back as "01", while 123 stays
    // 123.
    const QStringList fourAnswerAnlagen{
        u"K-1|01|Heizraum|Hinterhof 2|50668|Köln-Nord|Keller|Kesselbau Nord|KB 24, 2010|24.5|"
        u"Brenner AG|BX, 2011|Gebläse|raumluftabhängig"_s,
        u"K-2|01|||||Dach||X,|||,||"_s, u"K-2|02|||||||,|||,||"_s,
        u"K-2|123|Werkstatt||||||,|||,||"_s};
    const QStringList fourAnswerFuels{u"K-1|01|Erdgas E"_s, u"K-2|01|Heizöl EL"_s, u"K-2|02|"_s,
                                      u"K-2|123|"_s};
    QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41 << fourAnswerKunden
                          << fourAnswerAnlagen << fourAnswerFuels;
    QTest::newRow("older, probe OK") << sim::legacyProfile() << link::Protocol::legacy
                                     << fourAnswerKunden << fourAnswerAnlagen << fourAnswerFuels;
    // Without the probe the short form goes out, carrying only customer number, two-digit
    // installation number and name. Street and the other fields come back empty, 123 comes back as
    // 23, and the three K-2 short records are expected as a single customer row.
    QTest::newRow("older, short form")
        << legacyWithoutProbe() << link::Protocol::legacy
        << QStringList{u"K-1|Jürgen Müller||||"_s, u"K-2|Anna Schmidt||||"_s}
        << QStringList{u"K-1|01||||||||||||"_s, u"K-2|01||||||||||||"_s, u"K-2|02||||||||||||"_s,
                       u"K-2|23||||||||||||"_s}
        << QStringList{u"K-1|01|"_s, u"K-2|01|"_s, u"K-2|02|"_s, u"K-2|23|"_s};
}

void TestSendFetch::fetchGivesBackWhatWasSent()
{
    QFETCH(sim::Profile, profile);
    QFETCH(link::Protocol, protocol);
    QFETCH(QStringList, kunden);
    QFETCH(QStringList, anlagen);
    QFETCH(QStringList, fuels);
    TransferRig rig(profile, protocol);
    QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
    QVERIFY(rig.send(u"send.xml"_s).succeeded());

    // The fetch alone: no document is made here.
    acquisition::FetchSequence fetch(rig.link, rig.tables, rig.status, rig.codes, rig.cancel);
    // The fetch gets a directory of its own under the rig's directory, created before read is
    // called.
    QVERIFY(QDir(rig.dir.path()).mkpath(u"fetch"_s));
    // The transfer tests check that a send leaves the line closed, so it is opened again here
    // before the fetch talks to the instrument.
    rig.link.OpenRs232();
    QVERIFY(!rig.link.TdaError());
    fetch.begin();
    QVERIFY(fetch.read(rig.path(u"fetch"_s), false).has_value());

    // The short-form rows lack the street that the document held. What is compared is therefore
    // the fetch's reading, not the copy of the document the send put into these tables.
    QVERIFY(sameLines(rows(rig.tables.TableKunden, kKundenColumns), kunden));
    QVERIFY(sameLines(rows(rig.tables.TableAnlagen, kAnlagenColumns), anlagen));
    QVERIFY(sameLines(rows(rig.tables.TableKin, {u"KndNr"_s, u"ANr"_s, u"Brennstoff"_s}), fuels));
}

FLUXPORT_TEST_MAIN(TestSendFetch)
#include "tst_send_fetch.moc"
