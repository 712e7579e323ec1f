// Record layouts of every measurement kind the simulator encodes, in the
// three header forms, compared with records typed by hand.

#include "simulator/Instrument.h"
#include "simulator/ProfileJson.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::sim;
using namespace Qt::StringLiterals;

namespace {

// Builds n blanks for the padding of the expected records.
QString b(int n)
{
    return QString(n, u' ');
}

// NX41 instrument: three customer records, three testers; eleven raw
// extension records come first so the flue gas gets extension record 12.
const char* const kNx41 = R"({
  "generation": "nx41",
  "testers": [{"number": "001"}, {"number": "002"}, {"number": "003"}],
  "customers": [{"number": "K1"}, {"number": "K2"}, {"number": "K3"}],
  "measurements": [
    {"raw": "X", "rawExtensions": ["e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10"]},
    {"kind": 2, "dateTime": "2024-02-29T15:30", "customer": 3, "tester": 2, "fuel": 1,
     "averaging": "AVG_1800", "massMode": "mg/kWh",
     "values": {"O2BEZUG": 3, "T-VL": 21.5, "O2-VL": 20.9, "T-G": 123.4, "O2": 3.5, "CO": 12,
                "CO-0": 15, "CO_Norm_MgkWh": 20, "CO2": 9.5, "qA": 5.2, "Eta": 94.8,
                "TTAU": 47.1, "LAMBDA": 1.2, "P": -0.012, "TKESSEL": 62, "RUSSZ": 0.5,
                "RUSSZ.2": 0.4, "RUSSZ.3": null, "RUSSZ.MW": 0.45, "OELDERIV": true,
                "NO": 40, "NO_Norm": 82},
     "extension": {"annularGap": {"O2-Diff": 0.5, "T_Ring": 35.2, "P-Ring": 0.05},
                   "co": {"CO_O2": 20.7, "CO_CO": 3, "CO_CO-0": 5},
                   "visualCheck": {"rating": true, "comment": "Abgasweg frei"}}},
    {"kind": 9, "dateTime": "2024-03-01T10:05", "customer": 1, "tester": 1, "rating": false,
     "pressures": [-4.0, -4.1, null, 12.3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                   16, -0.5, 99.9, -99.9]},
    {"kind": 23, "dateTime": "2024-05-02T10:40", "customer": 2, "tester": 3, "fuel": 1,
     "variant": "A", "averaging": "AVG_180", "massMode": "mg/MJ", "pressureUnit": "hPa",
     "values": {"O2BEZUG44": 13.0, "T-VL44": 19.8, "T-G44": 145.2, "O244": 9.6, "CO44": 180,
                "CO_044": 340, "CO44[mass]": 160, "CO244": 11.2, "qA44": 8.4, "Eta44": 91.6,
                "LAMBDA44": 1.84, "Zug44": -8.5, "P44": 0.08}}
  ]})";

// Older instrument with the tester probe: extended headers.
const char* const kExtended = R"({
  "generation": "legacy", "testerProbe": true,
  "testers": [{"number": "001"}, {"number": "002"}],
  "customers": [{"number": "K1"}, {"number": "K2"}, {"number": "K3"}],
  "measurements": [
    {"kind": 1, "dateTime": "2023-11-02T09:12", "customer": 3, "tester": 2, "fuel": 1,
     "values": {"T-VL": 20.5, "T-G": 148.3, "O2": 4.1, "CO": 8, "NO": 52, "P": 0.09,
                "CO2": 12.4, "NOx": 55, "qA": 6.2, "Eta": 93.8, "TKessel": 58, "Russz.1": 0.4,
                "Russz.2": 0.5, "Russz.3": 0.4, "Russz.MW": 0.4, "Ölderiv.": false, "CO-0": 10,
                "TTau": 46.9, "O2-VL": 20.8, "O2-Diff": 0.2, "CO-Ring": 2, "P-Ring": 0.05,
                "qA-B": 6.0, "Eta-B": 94.0}},
    {"kind": 2, "dateTime": "2023-11-03T14:40", "customer": 1, "tester": 1,
     "averaging": "AVG_1800",
     "values": {"O2BEZUG": 3.0, "T-VL": 19.8, "T-G": 171.2, "O2": 5.2, "CO": 24, "NO": 38,
                "P": 0.11, "CO2": 11.5, "NOx": 40, "qA": 7.9, "Eta": 92.1, "TKESSEL": 64,
                "RUSSZ": 1.0, "RUSSZ.2": 0.9, "RUSSZ.3": null, "RUSSZ.MW": 1.0,
                "OELDERIV": true, "TTAU": 45.2, "O2-VL": 20.9, "QA-B": 7.5, "ETA-B": 92.5}},
    {"kind": 4, "dateTime": "2023-12-01T10:00", "solidFuel": "FBRNBRAUNKOHLE",
     "moisture": "FFEUCHT",
     "values": {"T-VL": 21.0, "T-G": 142, "O2": 11.8, "CO": 420, "P": 0.12, "CO2": 8.9,
                "QA": 9.8, "ETA": 90.2, "CO[mass]": 525, "COREF": 610, "O2REF": 13.0,
                "MESSZEIT": 15}},
    {"kind": 5, "dateTime": "2023-12-04T08:05", "customer": 2, "tester": 1,
     "values": {"O2": 6.1, "CO": 35, "CO-0": 49}},
    {"kind": 6, "dateTime": "2023-12-04T08:20", "customer": 3,
     "values": {"O2": 20.6, "O2-Diff": 0.3, "CO-VL": 4, "P-Ring": 0.04}},
    {"kind": 14, "dateTime": "2024-01-09T11:30", "customer": 1, "tester": 2, "rating": true,
     "pressures": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                   22, 23, 24, 25, 26, 27, 28, 29, 30, 31]},
    {"kind": 15, "dateTime": "2024-02-12T13:00", "customer": 1, "tester": 1,
     "values": {"qA": 10.0, "qA Punkte": 12, "Oberfl.Verl.": 2.5, "Oberfl.Verl.Punkte": 4,
                "Vent.Verl.": 3.0, "Vent.Verl.Punkte": 3, "Brennwert": 1, "Brennwert Punkte": 5,
                "Kesseldim.": 2, "Kesseldim.Punkte": 0, "Kesselreg.": 3, "Kesselreg Punkte": 5,
                "Hydr.Abgl.": 2, "Hydr.Abgl.Punkte": 3, "Pumpe": 1, "Pumpe Punkte": 10,
                "Rohrdämm.": 2, "Rohrdämm.Punkte": 10, "Heizk.Reg.": 4, "Heizk.Reg.Punkte": 2,
                "Fussb.Reg.": 0, "Fussb.Reg.Punkte": 0, "Zusatzp.Kessel": 1,
                "Zusatzp.Ventil": 0, "Ofv.Flächen": 12, "P Kessel": 24, "Ofv.Delta T": 4.5,
                "Ofv.Verlust": 1.25, "Rohrquerschn.": 154, "Abgasstrom": 2.4,
                "Abgastemp.": 168.5, "Außentemp.": -5, "Vent.Verlust": 2.8}},
    {"kind": 20, "dateTime": "2024-02-12T13:25", "customer": 2, "tester": 2, "rating": true,
     "comments": ["Abgasanlage frei, keine Mängel", "Verbindungsstück dicht"]}
  ]})";

// Older instrument without the probe: basic headers.
const char* const kBasic = R"({
  "generation": "legacy", "testerProbe": false,
  "customers": [{"number": "K1"}, {"number": "K2"}, {"number": "K3"}, {"number": "K4"},
                {"number": "K5"}, {"number": "K6"}, {"number": "K7"}],
  "measurements": [
    {"kind": 5, "dateTime": "2023-12-04T08:05", "customer": 7,
     "values": {"O2": 6.1, "CO": 35, "CO-0": 49}}
  ]})";

} // namespace

class TestSimRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a profile, one read command and the whole expected answer. In the older forms a
    // main record is a header plus 200 characters and an extension record is 120, so a missing or
    // extra blank shows up as a length mismatch.
    void records_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");

        const QByteArray nx41 = kNx41;
        const QByteArray extended = kExtended;
        const QByteArray basic = kBasic;

        // A raw measurement and its raw extensions are answered exactly as written in the profile,
        // with no layout applied.
        QTest::newRow("raw record") << nx41 << u"R30200000"_s << u"X"_s;
        // Extension records are numbered across all measurements starting from 0. So "e10" is
        // index 10, and the flue gas that follows gets index 11.
        QTest::newRow("raw extension") << nx41 << u"R30500010"_s << u"e10"_s;

        // The header is compared as typed. Next come the kind "02" and the date and time as
        // YYMMDDHHMM: "2402291530" for the leap day 2024-02-29 15:30. Values are fixed width with
        // implied decimals: O2 3.5 as "035", T-G 123.4 as "01234", P -0.012 as "-00012", and the
        // null RUSSZ.3 as "---".
        QTest::newRow("nx41 flue gas")
            << nx41 << u"R30200001"_s
            << QString(u"0003020001201 "_s + u"0212402291530" + u"01" + b(1) + u"030" + b(1) +
                       u"0215" + u"209" + u"01234" + u"035" + u"00012" + u"00015" + u"00020" +
                       u"095" + u"0052" + u"0948" + b(1) + u"0471" + u"0120" + u"-00012" + u"062" +
                       u"005" + u"004" + u"---" + u"005" + u"1" + u"1" + b(13) + u"2" + u"5" +
                       u"00040" + u"00082" + b(82));
        // The extension is 120 characters. The comment "Abgasweg frei" is padded to 40 (13 + 27
        // blanks), CO_CO 3 reads "00003" and T_Ring 35.2 reads "0352".
        const QString flueExtension =
            QString(u" 1 "_s + u"Abgasweg frei" + b(27) + u"1" + u"207" + u"00003" + u"00005" +
                    u"1" + u"205" + u"0352" + u"000050" + b(49));
        // The index may be zero-padded or blank-padded to five characters; both forms read the
        // same record.
        QTest::newRow("nx41 extension, zero-padded index")
            << nx41 << u"R30500011"_s << flueExtension;
        QTest::newRow("nx41 extension, blank-padded index")
            << nx41 << u"R305   11"_s << flueExtension;

        // The 23 readings take four characters each with one decimal: -4.0 as "-040", null as
        // "----", 12.3 as "0123". The main record holds the first 20.
        QTest::newRow("nx41 pressure test")
            << nx41 << u"R30200002"_s
            << QString(u"0001010001303 "_s + u"0912403011005" + u"0" + b(2) + u"23" + b(1) +
                       u"-040-041----0123" +
                       u"0010002000300040005000600070008000900100011001200130014001500160" +
                       b(101));
        // Readings 21 to 23 go to the next extension record, 12, since 11 belongs to the flue gas:
        // -0.5 as "-005", 99.9 as "0999", -99.9 as "-999".
        QTest::newRow("nx41 pressure readings 21 to 23")
            << nx41 << u"R305   12"_s << QString(u"-0050999-999"_s + b(108));
        // The pressure test owns three extension records, 12 to 14, even though only the first
        // holds readings. The emission measurement after it therefore gets 15.
        QTest::newRow("nx41 pressure, second extension") << nx41 << u"R30500013"_s << b(120);
        QTest::newRow("nx41 pressure, third extension") << nx41 << u"R305   14"_s << b(120);

        // The date field "2312405021040" is kind 23 on 2024-05-02 at 10:40; the variant "A"
        // appears as its own field near the end of the record.
        QTest::newRow("nx41 emission 44 variant A")
            << nx41 << u"R30200003"_s
            << QString(u"0002030001601 "_s + u"2312405021040" + u"01" + b(2) + u"130" + u"0198" +
                       b(3) + u"01452" + u"096" + u"00180" + u"00340" + u"00160" + u"112" +
                       u"0084" + u"0916" + b(1) + u"----" + u"0184" + u"-00085" + b(16) + u"1" +
                       b(13) + u"1" + u"9" + b(10) + u"A" + b(1) + u"2" + b(79));
        // P44 0.08 is written in the extension record as "00008" at position 113, and the rest of
        // the record is blank.
        QTest::newRow("nx41 emission 44 pressure extension")
            << nx41 << u"R30500015"_s << b(112) + u"00008" + b(3);

        // The extended header is six characters ending in a backslash. Kind 01 with 2023-11-02
        // 09:12 follows, as "0112311020912".
        QTest::newRow("emission, extended header")
            << extended << u"R30200000"_s
            << QString(u"08195\\"_s + u"0112311020912" + u"01" + b(3) + u"0205" + u"1483" + u"041" +
                       u"00008" + u"0052" + u"00009" + u"124" + u"0055" + u"0062" + u"0938" +
                       u"058" + u"04" + u"05" + u"04" + u"04" + u"0" + u"0010" + u"0469" + b(5) +
                       u"208" + u"002" + u"0002" + u"00005" + u"0060" + u"0940" + b(94));
        // The soot values take two characters here: RUSSZ 1.0 reads "10", and the null RUSSZ.3
        // reads "--".
        QTest::newRow("flue gas, extended header")
            << extended << u"R30200001"_s
            << QString(u"04097\\"_s + u"0212311031440" + u"00" + u"030" + u"0198" + u"1712" +
                       u"052" + u"00024" + u"0038" + u"00011" + u"115" + u"0040" + u"0079" +
                       u"0921" + u"064" + u"10" + u"09" + u"--" + u"10" + u"1" + b(4) + u"0452" +
                       b(29) + u"209" + u"4" + b(4) + u"0075" + u"0925" + b(77));
        // This profile entry has no customer or tester. The date 2023-12-01 10:00 with kind 04
        // gives "0412312011000".
        QTest::newRow("solid fuel")
            << extended << u"R30200002"_s
            << QString(u"00000\\"_s + u"0412312011000" + u"06" + u"2" + u"0210" + u"0142" + u"118" +
                       u"00420" + u"00012" + u"089" + u"0098" + u"0902" + u"00525" + u"00610" +
                       b(2) + u"130" + u"0015" + b(133));
        // O2 6.1 reads "061", CO 35 reads "00035" and CO-0 49 reads "00049"; 13 + 3 + 5 + 5 + 174
        // blanks make 200.
        QTest::newRow("co") << extended << u"R30200003"_s
                            << QString(u"04098\\"_s + u"0512312040805" + u"061" + u"00035" +
                                       u"00049" + b(174));
        QTest::newRow("annular gap") << extended << u"R30200004"_s
                                     << QString(u"00003\\"_s + u"0612312040820" + u"206" + u"003" +
                                                u"0004" + u"00004" + b(172));
        // The older form also keeps 20 readings in the main record, after the count "31".
        QTest::newRow("pressure test 31 readings")
            << extended << u"R30200005"_s
            << QString(u"08193\\"_s + u"1412401091130" + u"000" + u"31" + u"1" +
                       u"00100020003000400050006000700080009001000110012001300140015001600170018"
                       u"001900200" +
                       b(101));
        // No earlier measurement in this profile has extensions, so the pressure test's first
        // extension is index 0. Readings 21 to 31 fill it, and the index here is blank-padded.
        QTest::newRow("pressure readings 21 to 31")
            << extended << u"R305    0"_s
            << QString(u"02100220023002400250026002700280029003000310"_s + b(76));
        // The two further extension records of the pressure test are blank.
        QTest::newRow("pressure, zd+1") << extended << u"R305    1"_s << b(120);
        QTest::newRow("pressure, zd+2") << extended << u"R305    2"_s << b(120);
        // Values are joined with no separators. For example, Abgastemp. 168.5 reads "1685",
        // Ofv.Verlust 1.25 reads "125" and Außentemp. -5 reads "-05".
        QTest::newRow("heating check")
            << extended << u"R30200006"_s
            << QString(u"04097\\"_s + u"1512402121300" + u"100" + u"12" + u"025" + u"04" + u"030" +
                       u"03" + u"001" + u"05" + u"002" + u"00" + u"003" + u"05" + u"002" + u"03" +
                       u"001" + u"10" + u"002" + u"10" + u"004" + u"02" + u"000" + u"00" + u"1" +
                       u"0" + u"12" + u"24" + u"45" + b(1) + u"125" + b(2) + u"154" + u"024" +
                       u"1685" + u"-05" + u"28" + b(103));
        // Each of the two comment lines takes 40 characters; the second is 22 characters of text
        // and 18 blanks. The ü and ä are single Latin-1 bytes in the answer.
        QTest::newRow("visual check")
            << extended << u"R30200007"_s
            << QString(u"08194\\"_s + u"2012402121325" + u"1" + u"Abgasanlage frei, keine Mängel" +
                       b(10) + u"Verbindungsstück dicht" + b(18) + b(106));

        // The basic header is five characters. The 200 characters after it are the same as the
        // body of the extended "co" row.
        QTest::newRow("co, basic header")
            << basic << u"R30200000"_s
            << QString(u"0007\\"_s + u"0512312040805" + u"061" + u"00035" + u"00049" + b(174));
    }

    void records()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, command);
        QFETCH(QString, expected);

        QString error;
        const auto parsed = profileFromJson(profile, &error);
        // The profile must parse and the instrument must report no encoding errors, so a layout
        // failure is not mistaken for a wrong answer.
        QVERIFY2(parsed, qPrintable(error));
        Instrument instrument(*parsed);
        QCOMPARE(instrument.profileErrors(), QStringList());
        const auto answer = instrument.respond(command);
        // A read command must get some answer, so an empty optional fails here before the text is
        // compared.
        QVERIFY(answer);
        QCOMPARE(QString::fromLatin1(*answer), expected);
    }

    // What the encoders refuse is reported, never silently dropped.
    void profileErrors_data()
    {
        // Each row is one measurement in an nx41 profile with one customer. The reader accepts the
        // JSON, and the instrument reports exactly one error, numbering measurements from 1.
        QTest::addColumn<QByteArray>("measurement");
        QTest::addColumn<QString>("error");
        // O2 has 3 characters with one implied decimal: 3.5 fits as "035", but 123.4 would need
        // four.
        QTest::newRow("value too wide")
            << QByteArray(R"({"kind": 2, "dateTime": "2024-01-01T00:00", "values": {"O2": 123.4}})")
            << u"measurement 1: O2 = 123.4 does not fit its 3 characters"_s;
        QTest::newRow("unknown value name")
            << QByteArray(R"({"kind": 2, "dateTime": "2024-01-01T00:00", "values": {"T-Gas": 1}})")
            << u"measurement 1: unknown value name \"T-Gas\""_s;
        // Customer numbers count from 1, and the profile holds only one customer.
        QTest::newRow("customer beyond the memory")
            << QByteArray(R"({"kind": 2, "dateTime": "2024-01-01T00:00", "customer": 2})")
            << u"measurement 1: customer record 2 does not exist"_s;
        // Kind 14 has a layout in the older generation, as kExtended shows, but not in nx41.
        QTest::newRow("kind without layout")
            << QByteArray(R"({"kind": 14, "dateTime": "2024-01-01T00:00"})")
            << u"measurement 1: no record layout for kind 14 in this generation"_s;
        // A field that a kind does not store is reported as an error rather than ignored.
        QTest::newRow("setting the kind does not store")
            << QByteArray(R"({"kind": 23, "dateTime": "2024-01-01T00:00", "pressures": [1, 2]})")
            << u"measurement 1: kind 23 stores no pressures"_s;
    }

    void profileErrors()
    {
        QFETCH(QByteArray, measurement);
        QFETCH(QString, error);
        const QByteArray json = R"({"generation": "nx41", "customers": [{"number": "K1"}],
                                    "measurements": [)" +
                                measurement + "]}";
        QString parseError;
        const auto parsed = profileFromJson(json, &parseError);
        QVERIFY2(parsed, qPrintable(parseError));
        Instrument instrument(*parsed);
        // The whole list is compared, so any extra error also fails.
        QCOMPARE(instrument.profileErrors(), QStringList{error});
    }
};

FLUXPORT_TEST_MAIN(TestSimRecords)
#include "tst_sim_records.moc"
