// The instrument's command set at the command level: identification,
// counts, fuels, testers, customer records in both forms, the keys, the
// customer-memory writes and the erase, error answers, and the built-in
// profiles against their files.

#include "simulator/BuiltinProfiles.h"
#include "simulator/Instrument.h"
#include "simulator/ProfileJson.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace fluxport::sim;
using namespace Qt::StringLiterals;

namespace {

// Builds the n blanks that pad each fixed-width field in the expected answers; b(0) gives an empty
// string.
QString b(int n)
{
    return QString(n, u' ');
}

// Turns an inline JSON profile into a Profile for tests that expect it to be valid. qFatal ends
// the whole test run with the reader's message, so a broken fixture shows up at once rather than
// as a later mismatch.
Profile parse(const QByteArray& json)
{
    QString error;
    const auto profile = profileFromJson(json, &error);
    if (!profile)
        qFatal("test profile: %s", qPrintable(error));
    return *profile;
}

// Answers of `commands` in order; "<none>" for a line that gets no answer.
QStringList run(Instrument& instrument, const QStringList& commands)
{
    QStringList answers;
    for (const QString& command : commands) {
        const auto answer = instrument.respond(command);
        answers.append(answer ? QString::fromLatin1(*answer) : u"<none>"_s);
    }
    return answers;
}

// This is a JSON fragment, not a whole object: customerRecords wraps it with a generation key. It
// holds one customer with two installations, and the second installation fills only its number and
// name, so its other parts come back blank.
const char* const kCustomers = R"("customers": [
    {"number": "10001", "name": "Müller & Söhne GmbH", "street": "Hauptstraße 12",
     "postcode": "70173", "city": "Stuttgart", "phone": "0711 1234560",
     "installations": [
       {"number": "1", "name": "Werk", "street": "Hafenstraße 3", "postcode": "70327",
        "city": "Stuttgart", "location": "Keller", "boilerMaker": "Thermotec",
        "boilerTypeYear": "Vitalon 300 2015", "boilerPower": "24 kW", "burnerMaker": "Brenntec",
        "burnerTypeYear": "BT 2.1 2015", "burnerDesign": "Gebläsebrenner", "fuel": "Heizöl EL",
        "kind": "Öl-Brennwertkessel"},
       {"number": "12", "name": "Lager"}]}])";

// The customer part of 10001 as typed: 16 + 30 + 30 + 5 + 25 + 15 characters.
QString mullerCustomerFields()
{
    // The fields add up to 121 characters. The four-answer tests put a part prefix such as "1  0\"
    // in front of them.
    return QString(u"10001"_s + b(11) + u"Müller & Söhne GmbH" + b(11) + u"Hauptstraße 12" + b(16) +
                   u"70173" + u"Stuttgart" + b(16) + u"0711 1234560" + b(3));
}

} // namespace

class TestSimProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one command against the default profile together with its whole expected answer.
    // Record indices are exactly five digits: four or six digits, letters and a negative index all
    // get "?", and so do a command in lower case and an empty line.
    void identityAndTables_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("type") << u"R001"_s << u"NX41"_s;
        QTest::newRow("manufacturer") << u"R007"_s << u"VKM"_s;
        QTest::newRow("serial number") << u"R004"_s << u"2021030042"_s;
        QTest::newRow("ziv identifier") << u"R212"_s << u"DE-ZIV-4711-0042"_s;
        QTest::newRow("counts") << u"R301"_s << u"00012000080001200003"_s;
        QTest::newRow("fuel count") << u"R402"_s << u"16"_s;
        QTest::newRow("first fuel")
            << u"R40101"_s << u"01;0;Heizöl EL;15,4;0,68;0,007;3,0;10,45;11,15;11,86;0"_s;
        QTest::newRow("last fuel")
            << u"R40116"_s << u"16;0;Holzhackschnitzel;20,3;0,65;0,000;13,0;3,42;4,63;3,80;1"_s;
        // Fuels are numbered 01 to 16 in the default profile, so both 00 and 17 fall outside that
        // range and get "?".
        QTest::newRow("fuel 17") << u"R40117"_s << u"?"_s;
        QTest::newRow("fuel 00") << u"R40100"_s << u"?"_s;
        // A tester record is 108 characters: 3 for the number, then 30 + 30 + 5 + 25 + 15; the
        // first name field is 17 characters plus 13 blanks. Indices count from 00000, so 00002 is
        // the third of three testers and 00003 is past the end.
        QTest::newRow("first tester")
            << u"R30600000"_s
            << QString(u"001Hans-Jürgen Bauer"_s + b(13) + u"Schornsteinfegerweg 3" + b(9) +
                       u"70469Stuttgart" + b(16) + u"0711 8090101" + b(3));
        QTest::newRow("third tester")
            << u"R30600002"_s
            << QString(u"017Jörg Schäfer"_s + b(18) + u"Am Rußbach 5" + b(18) + u"73728Esslingen" +
                       b(16) + u"0711 3101717" + b(3));
        QTest::newRow("tester beyond the list") << u"R30600003"_s << u"?"_s;
        QTest::newRow("probe") << u"W3071"_s << u"OK"_s;
        QTest::newRow("measurement beyond the memory") << u"R30200012"_s << u"?"_s;
        QTest::newRow("extension of a measurement without one") << u"R305000-1"_s << u"?"_s;
        QTest::newRow("extension beyond the memory") << u"R30500012"_s << u"?"_s;
        QTest::newRow("four digits") << u"R3020000"_s << u"?"_s;
        QTest::newRow("six digits") << u"R302000001"_s << u"?"_s;
        QTest::newRow("letters") << u"R3020000A"_s << u"?"_s;
        QTest::newRow("unknown") << u"XYZ"_s << u"?"_s;
        QTest::newRow("empty line") << QString() << u"?"_s;
        QTest::newRow("lower case") << u"r001"_s << u"?"_s;
        // This is the only row where respond gives no answer at all rather than "?".
        QTest::newRow("link control") << u"OPENBTTDA"_s << u"<none>"_s;
    }

    void identityAndTables()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        // Each row gets a fresh instrument, so no row sees state left behind by another.
        Instrument instrument(defaultProfile());
        QCOMPARE(run(instrument, {command}), QStringList{answer});
    }

    void emptyZivIdentifier()
    {
        // The profile has only a generation and a type. The missing identifier is answered with an
        // empty answer, which differs from no answer, and R301 reports zeros because there are no
        // customers and no measurements.
        Instrument instrument(parse(R"({"generation": "nx41", "identity": {"type": "NX43"}})"));
        const auto answer = instrument.respond(u"R212"_s);
        QVERIFY(answer);
        QCOMPARE(*answer, QByteArray());
        QCOMPARE(run(instrument, {u"R001"_s, u"R301"_s}),
                 (QStringList{u"NX43"_s, u"00000000000000000000"_s}));
    }

    // The same customer fixture is read under three header forms. In the four-answer form each
    // installation is one record index, so index 00001 repeats the customer part alongside the
    // second installation; only parts 1 to 4 exist.
    void customerRecords_data()
    {
        QTest::addColumn<QString>("generation");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        const QString nx41 = u"\"nx41\""_s;
        const QString extended = u"\"legacy\", \"testerProbe\": true"_s;
        const QString basic = u"\"legacy\", \"testerProbe\": false"_s;

        // In nx41 form the part digit is followed by two blanks, "0" and a backslash, and then the
        // fields.
        QTest::newRow("nx41 customer")
            << nx41 << u"R30310000"_s << QString(u"1  0\\"_s + mullerCustomerFields());
        QTest::newRow("nx41 installation")
            << nx41 << u"R30320000"_s
            << QString(u"2  0\\1"_s + b(7) + u"Werk" + b(26) + u"Hafenstraße 3" + b(17) +
                       u"70327Stuttgart" + b(16) + u"Keller" + b(19));
        QTest::newRow("nx41 boiler") << nx41 << u"R30330000"_s
                                     << QString(u"3  0\\Thermotec"_s + b(21) + u"Vitalon 300 2015" +
                                                b(14) + u"24 kW" + b(5) + u"Brenntec" + b(22));
        QTest::newRow("nx41 burner")
            << nx41 << u"R30340000"_s
            << QString(u"4  0\\BT 2.1 2015"_s + b(19) + u"Gebläsebrenner" + b(16) + u"Heizöl EL" +
                       b(21) + u"Öl-Brennwertkessel" + b(12));
        // The installation part is 123 characters: "12" + 6 blanks, then "Lager" + 110 blanks.
        QTest::newRow("nx41 second installation")
            << nx41 << u"R30320001"_s << QString(u"2  0\\12"_s + b(6) + u"Lager" + b(110));
        QTest::newRow("nx41 same customer again")
            << nx41 << u"R30310001"_s << QString(u"1  0\\"_s + mullerCustomerFields());
        QTest::newRow("nx41 beyond the memory") << nx41 << u"R30310002"_s << u"?"_s;
        QTest::newRow("nx41 part 5") << nx41 << u"R30350000"_s << u"?"_s;
        // The older extended form puts one more blank after the backslash. The fields therefore
        // start at position 7, and the answer is one character longer than in nx41 form.
        QTest::newRow("older, fields from position 7")
            << extended << u"R30310000"_s << QString(u"1  0\\ "_s + mullerCustomerFields());
        // Installation 12 has no burner data, so its burner part is 120 blanks after the prefix.
        QTest::newRow("older burner")
            << extended << u"R30340001"_s << QString(u"4  0\\ "_s + b(120));
        // The short form has one 42-character record per installation. It holds 16 characters of
        // customer number, the installation number in two digits ("1" becomes "01") and a
        // 24-character name.
        QTest::newRow("short form")
            << basic << u"R30300000"_s
            << QString(u"10001"_s + b(11) + u"01" + u"Müller & Söhne GmbH" + b(5));
        QTest::newRow("short form, second record")
            << basic << u"R30300001"_s
            << QString(u"10001"_s + b(11) + u"12" + u"Müller & Söhne GmbH" + b(5));
        QTest::newRow("short form beyond the memory") << basic << u"R30300002"_s << u"?"_s;
        // Without the tester probe the instrument knows neither the four-answer read form nor the
        // probe command.
        QTest::newRow("no four-answer form without the probe") << basic << u"R30310000"_s << u"?"_s;
        QTest::newRow("no probe") << basic << u"W3071"_s << u"?"_s;
    }

    void customerRecords()
    {
        QFETCH(QString, generation);
        QFETCH(QString, command);
        QFETCH(QString, answer);
        // Splices the generation text (which carries testerProbe for the older forms) and the
        // customer fragment into one JSON object.
        const QByteArray json =
            "{\"generation\": " + generation.toUtf8() + ", " + QByteArray(kCustomers) + "}";
        Instrument instrument(parse(json));
        // A fixture the instrument cannot encode shows up here, before any answers are compared.
        QCOMPARE(instrument.profileErrors(), QStringList());
        QCOMPARE(run(instrument, {command}), QStringList{answer});
    }

    // What the PC sends into the customer memory comes back unchanged.
    void sendThenFetchFourAnswerForm()
    {
        // Runs a full write sequence: unlock, erase, then three records of four parts each. Each
        // W3031 begins a new record, and the 2, 3 and 4 parts that follow go into it.
        Instrument instrument(defaultProfile());
        const QString customerA = mullerCustomerFields();
        // Each part is written at its full width: 123 characters for an installation, 100 for the
        // boiler, 120 for the burner and 121 for the customer. Because nothing is cut or padded,
        // every part comes back unchanged.
        const QString installation1 = u"1"_s + b(7) + u"Werk" + b(111);
        const QString installation2 = u"2"_s + b(7) + u"Lager" + b(110);
        const QString boiler = u"Thermotec"_s + b(91);
        const QString burner = b(60) + u"Erdgas E" + b(22) + u"Gastherme" + b(21);
        const QString customerB =
            u"K-2"_s + b(13) + u"Weiß, Jörg" + b(20) + b(30) + u"72764" + u"Reutlingen" + b(30);

        QCOMPARE(run(instrument, {u"R001"_s, u"R004"_s, u"W3141592653"_s, u"W271828182"_s,
                                  u"W3031  0\\"_s + customerA, u"W3032  0\\"_s + installation1,
                                  u"W3033  0\\"_s + boiler, u"W3034  0\\"_s + burner,
                                  u"W3031  0\\"_s + customerA, u"W3032  0\\"_s + installation2,
                                  u"W3033  0\\"_s + boiler, u"W3034  0\\"_s + burner,
                                  u"W3031  0\\"_s + customerB, u"W3032  0\\"_s + installation1,
                                  u"W3033  0\\"_s + boiler, u"W3034  0\\"_s + burner}),
                 (QStringList{u"NX41"_s, u"2021030042"_s, u"OK"_s, u"OK"_s, u"OK"_s, u"OK"_s,
                              u"OK"_s, u"OK"_s, u"OK"_s, u"OK"_s, u"OK"_s, u"OK"_s, u"OK"_s,
                              u"OK"_s, u"OK"_s, u"OK"_s}));
        // Measurements and their extension records are gone, the testers stay.
        QCOMPARE(run(instrument, {u"R301"_s}), QStringList{u"00000000030000000003"_s});
        // Reads the three written records back by index. Index 00003 is past the last record, and
        // the measurement memory is empty after the erase, so both of those reads get "?".
        QCOMPARE(
            run(instrument,
                {u"R30310000"_s, u"R30320000"_s, u"R30330000"_s, u"R30340000"_s, u"R30310001"_s,
                 u"R30320001"_s, u"R30310002"_s, u"R30340002"_s, u"R30310003"_s, u"R30200000"_s}),
            (QStringList{u"1  0\\"_s + customerA, u"2  0\\"_s + installation1, u"3  0\\"_s + boiler,
                         u"4  0\\"_s + burner, u"1  0\\"_s + customerA, u"2  0\\"_s + installation2,
                         u"1  0\\"_s + customerB, u"4  0\\"_s + burner, u"?"_s, u"?"_s}));
    }

    void sendThenFetchShortForm()
    {
        // Uses the legacy built-in with the probe switched off, which the instrument must still
        // accept without profile errors.
        Profile profile = legacyProfile();
        profile.testerProbe = false;
        Instrument instrument(profile);
        QCOMPARE(instrument.profileErrors(), QStringList());
        const QString first = u"10001"_s + b(11) + u"07" + u"Müller & Söhne GmbH" + b(5);
        const QString second = u"K-2"_s + b(13) + u"00" + u"Weiß, Jörg" + b(14);
        // SERVICE417 comes first because this profile takes the unlock code only in service mode.
        // W3071 then fails since there is no probe, yet the erase and short-form writes after it
        // still work. Each W303 record is 42 characters and comes back as sent, keeping its
        // installation number "07" or "00".
        QCOMPARE(run(instrument, {u"SERVICE417"_s, u"W3141592653"_s, u"W3071"_s, u"W271828182"_s,
                                  u"W303"_s + first, u"W303"_s + second, u"R301"_s, u"R30300000"_s,
                                  u"R30300001"_s, u"R30300002"_s}),
                 (QStringList{u"OK"_s, u"OK"_s, u"?"_s, u"OK"_s, u"OK"_s, u"OK"_s,
                              u"00000000020000000002"_s, first, second, u"?"_s}));
    }

    // A record longer than its part is cut, a shorter one filled with blanks.
    void writtenPartsAreBroughtToWidth()
    {
        // An nx41 profile with an empty memory, so the record written here becomes index 00000.
        Instrument instrument(parse(R"({"generation": "nx41"})"));
        // "K-9" fills 3 of the 121 customer characters and gets 118 blanks. 100 blanks plus "zu
        // lang" are cut back to the boiler width of 100. The installation part was never written,
        // so it reads as 123 blanks.
        QCOMPARE(run(instrument,
                     {u"W3141592653"_s, u"W3031  0\\K-9"_s, u"W3033  0\\"_s + b(100) + u"zu lang",
                      u"R30310000"_s, u"R30330000"_s, u"R30320000"_s}),
                 (QStringList{u"OK"_s, u"OK"_s, u"OK"_s, u"1  0\\K-9"_s + b(118),
                              u"3  0\\"_s + b(100), u"2  0\\"_s + b(123)}));
    }

    void keys_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("answers");
        // With one customer and one measurement, `untouched` is what R301 answers for this memory.
        // Any change made by a refused write or erase would show up as a difference from it.
        const QByteArray nx41 = R"({"generation": "nx41", "customers": [{"number": "K1"}],
            "measurements": [{"kind": 2, "dateTime": "2024-01-01T00:00"}]})";
        const QByteArray older = R"({"generation": "legacy", "customers": [{"number": "K1"}]})";
        const QString untouched = u"00001000010000000000"_s;

        QTest::newRow("write before the unlock")
            << nx41 << QStringList{u"W3031  0\\K2"_s, u"R301"_s} << QStringList{u"?"_s, untouched};
        QTest::newRow("wrong unlock code")
            << nx41 << QStringList{u"W1234567890"_s, u"W3031  0\\K2"_s, u"R301"_s}
            << QStringList{u"?"_s, u"?"_s, untouched};
        QTest::newRow("erase before the unlock")
            << nx41 << QStringList{u"W271828182"_s, u"R301"_s} << QStringList{u"?"_s, untouched};
        QTest::newRow("wrong erase code")
            << nx41 << QStringList{u"W3141592653"_s, u"W999999999"_s, u"R301"_s}
            << QStringList{u"OK"_s, u"?"_s, untouched};
        QTest::newRow("erase") << nx41
                               << QStringList{u"W3141592653"_s, u"W271828182"_s, u"R301"_s,
                                              u"R30200000"_s, u"R30310000"_s}
                               << QStringList{u"OK"_s, u"OK"_s, u"00000000000000000000"_s, u"?"_s,
                                              u"?"_s};
        // An nx41 write needs the tag after the part number, so W303K2 is refused even after the
        // unlock.
        QTest::newRow("write without a tag")
            << nx41 << QStringList{u"W3141592653"_s, u"W303K2"_s, u"R301"_s}
            << QStringList{u"OK"_s, u"?"_s, untouched};
        // In the older generation the unlock code is refused until SERVICE417 has switched on
        // service mode. A wrong service code leaves the unlock refused.
        QTest::newRow("older: unlock needs service mode")
            << older << QStringList{u"W3141592653"_s, u"SERVICE417"_s, u"W3141592653"_s}
            << QStringList{u"?"_s, u"OK"_s, u"OK"_s};
        QTest::newRow("older: wrong service code")
            << older << QStringList{u"SERVICE418"_s, u"W3141592653"_s}
            << QStringList{u"?"_s, u"?"_s};
        // Codes in the profile replace the built-in ones, so the default unlock and erase commands
        // get "?". The custom clear code starts with 303, yet it is taken as the erase rather than
        // as a customer write, as the OK and the zeroed counts show.
        QTest::newRow("codes of the profile")
            << QByteArray(R"({"generation": "nx41", "customers": [{"number": "K1"}],
                   "codes": {"service": "123", "unlock": "0123456789", "clear": "303000111"}})")
            << QStringList{u"W3141592653"_s, u"W0123456789"_s, u"W271828182"_s, u"W303000111"_s,
                           u"R301"_s}
            << QStringList{u"?"_s, u"OK"_s, u"?"_s, u"OK"_s, u"00000000000000000000"_s};
    }

    void keys()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, answers);
        Instrument instrument(parse(profile));
        QCOMPARE(run(instrument, commands), answers);
    }

    void builtinProfilesMatchTheirFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("default") << u"default"_s;
        QTest::newRow("legacy") << u"legacy"_s;
    }

    void builtinProfilesMatchTheirFiles()
    {
        QFETCH(QString, name);
        // The profile files are found through FLUXPORT_SOURCE_DIR, which the test run must set.
        QFile file(qEnvironmentVariable("FLUXPORT_SOURCE_DIR") + u"/tools/simulator/profiles/" +
                   name + u".json");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray text = file.readAll();
        const auto builtin = builtinProfile(name);
        QVERIFY(builtin);
        QString error;
        const auto fromFile = profileFromJson(text, &error);
        QVERIFY2(fromFile, qPrintable(error));
        // Checks equality in both directions: the file parses to the built-in, and writing the
        // built-in reproduces the file byte for byte. Any change in the file's formatting or key
        // order therefore fails the second check.
        QVERIFY(*fromFile == *builtin);
        QCOMPARE(profileToJson(*builtin), text);
        Instrument instrument(*builtin);
        // The built-in must also encode without errors.
        QCOMPARE(instrument.profileErrors(), QStringList());
    }

    void legacyWithoutProbeIsSound()
    {
        // Same setup as sendThenFetchShortForm, but reading the legacy profile's own first record:
        // 16 characters, then "01", then a name padded to 24.
        Profile profile = legacyProfile();
        profile.testerProbe = false;
        Instrument instrument(profile);
        QCOMPARE(instrument.profileErrors(), QStringList());
        QCOMPARE(run(instrument, {u"W3071"_s, u"R30300000"_s}),
                 (QStringList{u"?"_s, u"4711" + b(12) + u"01Schäfer & Co. KG" + b(8)}));
    }

    // Each row is a profile the reader must refuse, paired with the start of its message. The path
    // before the colon names the offending key.
    void strictReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("misspelt key") << QByteArray(R"({"generation": "nx41", "fules": []})")
                                      << u"profile: unknown key \"fules\""_s;
        QTest::newRow("no generation") << QByteArray(R"({"name": "x"})")
                                       << u"profile.generation: must be \"nx41\" or \"legacy\""_s;
        // Dates are checked as calendar dates, so April 31 fails even though its format is right.
        QTest::newRow("31 April")
            << QByteArray(R"({"generation": "nx41", "measurements": [
                   {"kind": 2, "dateTime": "2023-04-31T10:00"}]})")
            << u"measurements[0].dateTime: \"2023-04-31T10:00\" is no date and time "
               u"YYYY-MM-DDTHH:MM from 2000 to 2099"_s;
        // A number written as a JSON string is not converted; it is refused.
        QTest::newRow("number as text") << QByteArray(R"({"generation": "nx41", "measurements": [
                   {"kind": "2", "dateTime": "2023-04-30T10:00"}]})")
                                        << u"measurements[0].kind: must be a whole number"_s;
        QTest::newRow("short unlock code")
            << QByteArray(R"({"generation": "nx41", "codes": {"unlock": "123"}})")
            << u"profile.codes.unlock: must be 10 digits"_s;
        // Text that is not JSON fails before any key is checked.
        QTest::newRow("not json") << QByteArray("{") << u"not JSON"_s;
    }

    void strictReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QString reason;
        QVERIFY(!profileFromJson(json, &reason));
        // Only the start of the message is compared, so details after the given prefix may change.
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
    }
};

FLUXPORT_TEST_MAIN(TestSimProtocol)
#include "tst_sim_protocol.moc"
