// The read-back after a send: the comparison of what was written with the
// answers of the customer-record commands (field widths, blanks, the field
// start of each family, the first difference, a failed transaction), and the
// send job with it switched on against the simulated instrument: the
// commands it adds, a clean result, a difference and a lost answer. Off,
// the send's line traffic stays as it was.

#include "TransferRig.h"
#include "support/TestMain.h"
#include "zivimport/ReadBack.h"
#include "zivimport/records/BoilerRecord.h"
#include "zivimport/records/BurnerRecord.h"
#include "zivimport/records/CustomerRecord.h"
#include "zivimport/records/InstallationRecord.h"
#include "zivimport/records/ShortRecord.h"

#include <QTest>

using namespace fluxport;
using namespace fluxport::zivimport;
using namespace fluxport::zivimport::testing;

Q_DECLARE_METATYPE(fluxport::sim::Profile)
Q_DECLARE_METATYPE(fluxport::link::Protocol)

namespace {

records::KundenRow customer(const QString& number, const QString& name)
{
    records::KundenRow k;
    k.Kundennr = number;
    k.Name1 = name;
    k.Strasse = u"Ring 5"_s;
    k.Plz = u"10115"_s;
    k.Ort = u"Berlin"_s;
    k.Tel = u"030 1234"_s;
    return k;
}

records::AnlagenRow installation(const QString& number)
{
    records::AnlagenRow a;
    a.Kundennr = u"K-1"_s;
    a.Anlagennr = number;
    a.Aufstellort = u"Keller"_s;
    a.KsHersteller = u"Kesselbau"_s;
    a.KsTypJahr = u"KB 24, 2010"_s;
    a.KsLeistung = u"24.5"_s;
    a.Brennstoff = u"Heizöl EL"_s;
    return a;
}

WrittenRecord fourParts(const records::KundenRow& k, const records::AnlagenRow& a)
{
    WrittenRecord w;
    w.parts = {records::customerRecord(k), records::installationRecord(a), records::boilerRecord(a),
               records::burnerRecord(a)};
    return w;
}

// An instrument that answers from `answers` by command and logs what it
// was asked; a command without an answer fails the transaction.
struct FakeInstrument
{
    QMap<QString, QString> answers;
    QStringList asked;
    std::optional<QString> operator()(const QString& command)
    {
        asked << command;
        if (!answers.contains(command))
            return std::nullopt;
        return answers.value(command);
    }
};

// The answers of an instrument that kept `written` as it was sent: the
// record's tag, `afterTag`, then the fields.
FakeInstrument keeping(const std::vector<WrittenRecord>& written, const QString& afterTag)
{
    FakeInstrument fake;
    for (std::size_t i = 0; i < written.size(); ++i)
        for (int part = 0; part < 4; ++part) {
            const QString& sent = written[i].parts[static_cast<std::size_t>(part)];
            fake.answers[u"R303"_s + QString::number(part + 1) +
                         QString::number(i).rightJustified(4, u'0')] =
                sent.left(5) + afterTag + sent.mid(5);
        }
    return fake;
}

QStringList fourAnswerCommands(int records)
{
    QStringList out;
    for (int i = 0; i < records; ++i)
        for (int part = 1; part <= 4; ++part)
            out << u"R303"_s + QString::number(part) + QString::number(i).rightJustified(4, u'0');
    return out;
}

const QByteArray kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<PcToInstrument xmlns="urn:ZIV-schema" TransmissionId="TX-9">
  <Customer CustomerId="K-1">
    <Address><Name>Jürgen Müller</Name><Street>Hauptstraße 1</Street><City>Köln</City></Address>
    <Fireplace FireplaceNumber="1"><InstallPlace>Keller</InstallPlace></Fireplace>
    <Fireplace FireplaceNumber="2"><InstallPlace>Dach</InstallPlace></Fireplace>
  </Customer>
</PcToInstrument>
)";

const QStringList kNx41Opening{u"R001"_s, u"R001"_s, u"R004"_s, u"W3141592653"_s, u"W271828182"_s};

} // namespace

class TestReadBack : public QObject
{
    Q_OBJECT

private slots:
    void sameRecordsPass_data()
    {
        QTest::addColumn<bool>("nx41");
        QTest::addColumn<QString>("afterTag");
        QTest::newRow("NX41: fields from position 6") << true << QString();
        QTest::newRow("older: fields from position 7") << false << u" "_s;
    }
    void sameRecordsPass()
    {
        QFETCH(bool, nx41);
        QFETCH(QString, afterTag);
        const std::vector<WrittenRecord> written{
            fourParts(customer(u"K-1"_s, u"Jürgen Müller"_s), installation(u"1"_s)),
            fourParts(customer(u"K-1"_s, u"Jürgen Müller"_s), installation(u"2"_s))};
        FakeInstrument fake = keeping(written, afterTag);
        QList<int> progress;
        const ReadBackFinding f = readBackRecords(written, true, nx41, std::ref(fake),
                                                  [&progress](int n) { progress << n; });
        QVERIFY(!f.linkFailed);
        QVERIFY(!f.differs());
        QCOMPARE(fake.asked, fourAnswerCommands(2));
        QCOMPARE(progress, (QList<int>{1, 2}));
    }

    // The instrument may keep a field without its trailing blanks (or the
    // answer may end early); only the text within the width counts.
    void blanksAndShortAnswersPass()
    {
        const std::vector<WrittenRecord> written{
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"1"_s))};
        FakeInstrument fake = keeping(written, {});
        for (QString& answer : fake.answers)
            while (answer.endsWith(u' '))
                answer.chop(1);
        const QString first = u"R30310000"_s;
        // "Anna" a blank further right within its 30 characters.
        fake.answers[first] = fake.answers[first].replace(u"Anna "_s, u" Anna"_s);
        QVERIFY(!readBackRecords(written, true, true, std::ref(fake)).differs());
    }

    void theFirstDifferenceIsNamed()
    {
        const std::vector<WrittenRecord> written{
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"1"_s)),
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"2"_s)),
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"3"_s))};
        FakeInstrument fake = keeping(written, {});
        // Record 2: the boiler's power and the burner maker both differ.
        QString& boiler = fake.answers[u"R30330001"_s];
        boiler.replace(u"24.5"_s, u"24.6"_s).replace(u"Kesselbau"_s, u"Kesselbaw"_s);
        const ReadBackFinding f = readBackRecords(written, true, true, std::ref(fake));
        QVERIFY(!f.linkFailed);
        QCOMPARE(f.record, 2);
        QCOMPARE(f.field, u"KsHersteller"_s);
        QCOMPARE(f.sent, u"Kesselbau"_s);
        QCOMPARE(f.read, u"Kesselbaw"_s);
        // The check stops there.
        QCOMPARE(fake.asked, fourAnswerCommands(2).mid(0, 7));
        QCOMPARE(readBackDifferenceText(f),
                 u"Kontrolle nach dem Senden: Datensatz 2, Feld KsHersteller weicht ab "
                 u"(gesendet \"Kesselbau\", gelesen \"Kesselbaw\")!"_s);
    }

    // Installations whose customer was not found start a record with a blank
    // customer part in the instrument.
    void aRecordWithoutCustomerPart()
    {
        WrittenRecord w = fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"1"_s));
        w.parts[0].clear();
        FakeInstrument fake = keeping({w}, {});
        fake.answers[u"R30310000"_s] = u"1  0\\"_s + QString(126 - 5, u' ');
        QVERIFY(!readBackRecords({w}, true, true, std::ref(fake)).differs());
        fake.answers[u"R30310000"_s] = u"1  0\\K-9"_s;
        const ReadBackFinding f = readBackRecords({w}, true, true, std::ref(fake));
        QCOMPARE(f.record, 1);
        QCOMPARE(f.field, u"Kundennr"_s);
        QCOMPARE(f.read, u"K-9"_s);
    }

    void shortForm()
    {
        std::vector<WrittenRecord> written(2);
        written[0].shortRecord = records::shortCustomerRecord(u"K-1"_s, u"1"_s, u"Anna"_s);
        written[1].shortRecord = records::shortCustomerRecord(u"K-1"_s, u"2"_s, u"Anna"_s);
        FakeInstrument fake;
        fake.answers[u"R30300000"_s] = written[0].shortRecord;
        fake.answers[u"R30300001"_s] = records::shortCustomerRecord(u"K-1"_s, u"2"_s, u"Anne"_s);
        const ReadBackFinding f = readBackRecords(written, false, false, std::ref(fake));
        QCOMPARE(fake.asked, (QStringList{u"R30300000"_s, u"R30300001"_s}));
        QCOMPARE(f.record, 2);
        QCOMPARE(f.field, u"Name1"_s);
        QCOMPARE(f.sent, u"Anna"_s);
        QCOMPARE(f.read, u"Anne"_s);
    }

    // A character beyond Latin-1 leaves the PC as its low 8 bits and comes
    // back as that character: not a difference.
    void charactersAsTheLineCarriesThem()
    {
        const std::vector<WrittenRecord> written{
            fourParts(customer(u"K-1"_s, u"\u0141ukasz"_s), installation(u"1"_s))};
        FakeInstrument fake = keeping(written, {});
        fake.answers[u"R30310000"_s].replace(u"\u0141ukasz"_s, u"Aukasz"_s);
        QVERIFY(!readBackRecords(written, true, true, std::ref(fake)).differs());
    }

    void aFailedTransactionEndsTheCheck()
    {
        const std::vector<WrittenRecord> written{
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"1"_s)),
            fourParts(customer(u"K-1"_s, u"Anna"_s), installation(u"2"_s))};
        FakeInstrument fake = keeping(written, {});
        fake.answers.remove(u"R30320000"_s);
        const ReadBackFinding f = readBackRecords(written, true, true, std::ref(fake));
        QVERIFY(f.linkFailed);
        QVERIFY(!f.differs());
        QCOMPARE(fake.asked, fourAnswerCommands(1).mid(0, 2));
    }

    // --- the send job with the read-back -----------------------------------

    void offByDefaultTheLineIsUnchanged()
    {
        TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
        QVERIFY(!rig.transfer.readBackOn());
        QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
        QVERIFY(rig.send(u"send.xml"_s).succeeded());
        const QStringList wire = rig.instrument->wireLog();
        QCOMPARE(wire.mid(0, kNx41Opening.size()), kNx41Opening);
        QCOMPARE(wire.size(), kNx41Opening.size() + 8);
        for (const QString& line : wire.mid(kNx41Opening.size()))
            QVERIFY2(line.startsWith(u"W303"_s), qPrintable(line));
    }

    void sendWithReadBack_data()
    {
        QTest::addColumn<sim::Profile>("profile");
        QTest::addColumn<link::Protocol>("protocol");
        QTest::addColumn<QStringList>("reads");
        QTest::newRow("NX41") << sim::defaultProfile() << link::Protocol::nx41
                              << fourAnswerCommands(2);
        QTest::newRow("older, four-answer form")
            << sim::legacyProfile() << link::Protocol::legacy << fourAnswerCommands(2);
        QTest::newRow("older, short form") << legacyWithoutProbe() << link::Protocol::legacy
                                           << QStringList{u"R30300000"_s, u"R30300001"_s};
    }
    void sendWithReadBack()
    {
        QFETCH(sim::Profile, profile);
        QFETCH(link::Protocol, protocol);
        QFETCH(QStringList, reads);
        TransferRig rig(profile, protocol);
        rig.transfer.setReadBack(true);
        QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
        const TransferResult r = rig.send(u"send.xml"_s);
        QVERIFY(r.succeeded());
        QCOMPARE(r.errorText, QString());
        const QStringList wire = rig.instrument->wireLog();
        QCOMPARE(wire.mid(wire.size() - reads.size()), reads);
        QVERIFY(rig.status.texts.contains(u"Kontrolle Anlage:2"_s));
        QCOMPARE(rig.status.texts.last(), u"Fertig."_s);
        QVERIFY(rig.readFile(u"result.xml"_s).contains("STATE_OK"));
    }

    // An answer that comes back other than sent (here: garbled on the way,
    // as a failing memory would give it) ends the send with STATE_ERROR and
    // the record and field in the text; nothing after it is read.
    void aDifferenceFailsTheSend()
    {
        TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
        rig.transfer.setReadBack(true);
        sim::Faults faults;
        faults.garble = {true, 11, 120, {u"R30320001"_s}};
        rig.instrument->setFaults(faults);
        QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
        const TransferResult r = rig.send(u"send.xml"_s);
        QVERIFY(!r.stateOk);
        QVERIFY(r.documentWritten);
        QVERIFY2(r.errorText.startsWith(u"Kontrolle nach dem Senden: Datensatz 2, Feld "_s),
                 qPrintable(r.errorText));
        const QByteArray doc = rig.readFile(u"result.xml"_s);
        QVERIFY(doc.contains("<TransmissionState>STATE_ERROR</TransmissionState>"));
        QVERIFY(doc.contains("<ErrorText>Kontrolle nach dem Senden: Datensatz 2, Feld "));
        QCOMPARE(rig.instrument->wireLog().last(), u"R30320001"_s);
        QCOMPARE(rig.status.texts.last(), u"Fertig."_s);
    }

    void aLostAnswerDuringTheCheckIsALinkFailure()
    {
        TransferRig rig(sim::defaultProfile(), link::Protocol::nx41);
        rig.transfer.setReadBack(true);
        sim::Faults faults;
        faults.silent.on = {u"R30330000"_s};
        rig.instrument->setFaults(faults);
        QVERIFY(rig.writeFile(u"send.xml"_s, kDocument));
        const TransferResult r = rig.send(u"send.xml"_s);
        QVERIFY(!r.stateOk);
        QCOMPARE(r.errorText, u"Kommunikationsfehler 3 mit Geraet!"_s);
        QCOMPARE(rig.instrument->wireLog().last(), u"R30330000"_s);
    }
};

FLUXPORT_TEST_MAIN(TestReadBack)
#include "tst_readback.moc"
