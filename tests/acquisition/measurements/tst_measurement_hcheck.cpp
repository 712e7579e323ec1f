// The heating check: its value rows, its "Hcheck" row and the scoring that
// recomputes the points.
#include "MeasurementTestSupport.h"
#include "acquisition/measurements/Hcheck.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;
using namespace fluxport::acquisition::test;

namespace {

// A heating check (kind 15, version `version`) of 6 November 2023 09:15.
QString hcheckRecord(const QString& version, std::initializer_list<Placed> extra = {})
{
    // Builds a version-`version` record whose fields sit at fixed 1-based positions. The values
    // are picked so allRows can check every row: "100" at 14 reads as qA 10,0 %, "025" at 19 as
    // 2,5 %, and "005" at 49 is a pump answer with no text. Field 17 holds the instrument's own qA
    // points, which the scoring does not use.
    QString r = placeFields({{1, QStringLiteral("15")},         {3, version},
                             {4, QStringLiteral("2311060915")}, {14, QStringLiteral("100")},
                             {17, QStringLiteral("12")},        {19, QStringLiteral("025")},
                             {22, QStringLiteral("04")},        {24, QStringLiteral("030")},
                             {27, QStringLiteral("03")},        {29, QStringLiteral("001")},
                             {32, QStringLiteral("05")},        {34, QStringLiteral("002")},
                             {37, QStringLiteral("00")},        {39, QStringLiteral("001")},
                             {42, QStringLiteral("10")},        {44, QStringLiteral("002")},
                             {47, QStringLiteral("03")},        {49, QStringLiteral("005")},
                             {52, QStringLiteral("00")},        {54, QStringLiteral("003")},
                             {57, QStringLiteral("00")},        {59, QStringLiteral("001")},
                             {62, QStringLiteral("15")},        {64, QStringLiteral("001")},
                             {67, QStringLiteral("15")},        {69, QStringLiteral("1")},
                             {70, QStringLiteral("1")},         {71, QStringLiteral("12")},
                             {73, QStringLiteral("24")},        {75, QStringLiteral("15")},
                             {78, QStringLiteral("125")},       {83, QStringLiteral("150")},
                             {86, QStringLiteral("035")},       {89, QStringLiteral("1450")},
                             {93, QStringLiteral("-05")},       {96, QStringLiteral("12")}});
    // Each overlay replaces a span exactly as long as its own text, so the record keeps its length
    // and every later field stays at its position.
    for (const Placed& p : extra)
        r.replace(p.pos - 1, p.text.size(), p.text);
    return r;
}

// Flattens every field of the row into one line, so a whole decode is checked with a single
// comparison. The expected texts show doubles in QString::arg's default form (2.5, 10) and the
// booleans as 1 or 0.
QString hcheckText(const HcheckRow& h)
{
    return QStringLiteral("MID %1 datum %2 values %3 | sums %4 %5 %6 %7 | p %8 %9 %10 %11 %12 "
                          "%13 %14 %15 %16 %17 %18 | res %19 %20 %21 | %22 %23 %24 %25 %26 %27 "
                          "%28 %29 | z %30 %31")
        .arg(h.MID)
        .arg(h.datum.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(h.hasValues)
        .arg(h.psumme1)
        .arg(h.psumme2)
        .arg(h.psumme3)
        .arg(h.psumme)
        .arg(h.pqa)
        .arg(h.pof)
        .arg(h.pvl)
        .arg(h.pbrennwert)
        .arg(h.pkesseldim)
        .arg(h.pkesselregelung)
        .arg(h.phydrab)
        .arg(h.ppumpe)
        .arg(h.prohrdaemm)
        .arg(h.pheizventil)
        .arg(h.pfussb)
        .arg(h.resqa)
        .arg(h.resof)
        .arg(h.resvl)
        .arg(h.resbrennwert)
        .arg(h.reskessldim)
        .arg(h.reskesselregelung)
        .arg(h.resphdrab)
        .arg(h.respumpe)
        .arg(h.resrohrdaemm)
        .arg(h.resheizventil)
        .arg(h.resfussb)
        .arg(h.zregelung)
        .arg(h.zheizventil);
}

// Returns a default-constructed row unless the record decodes into exactly one measurement that
// carries a heating-check part. Callers then check hasValues, so any of these failures makes that
// check fail.
HcheckRow decodeHcheck(const QString& record)
{
    Instrument in;
    if (!in.decode(record) || in.measurements().size() != 1 || !in.measurements()[0].hcheck)
        return {};
    return *in.measurements()[0].hcheck;
}

} // namespace

// Registers the overlay list with the meta-type system, so QTest can use it as a data column type
// in scoring_data.
Q_DECLARE_METATYPE(QList<Placed>)

class TestMeasurementHcheck : public QObject
{
    Q_OBJECT

private slots:
    void allRows();
    void scoring_data();
    void scoring();
    void answerIndexOutsideTheGroup_data();
    void answerIndexOutsideTheGroup();
    void worstInstallationScoresOneHundred();
    void otherVersionKeepsOnlyKeyAndDate();
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void scoringRoundsHalvesToEven_data();
    void scoringRoundsHalvesToEven();
    void scoringCapsTheSums();
};

void TestMeasurementHcheck::allRows()
{
    Instrument in;
    // The expected measurement number is 10 with mid set to 9, one past it, as both the messung
    // text and the MID field show.
    in.mid = 9;
    QVERIFY(in.decode(hcheckRecord(QStringLiteral("1"))));
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("10|15|1|Heizungscheck|06.11.2023 09:15:00|___|___|"));
    // The value rows read the record directly, and the "Punkte" rows show the instrument's own
    // points from fields such as 17 and 22. Each answer row shows a leading number and the
    // answer's text. Pump answer 5 at 49 has no text, which gives "7, ".
    const QStringList expected{
        QStringLiteral("1|qA|10,0|%|1|1"),
        QStringLiteral("2|qA Punkte|12||0|1"),
        QStringLiteral("3|Oberfl.Verl.|2,5|%|1|1"),
        QStringLiteral("4|Oberfl.Verl.Punkte|4||0|1"),
        QStringLiteral("5|Vent.Verl.|3,0|%|1|1"),
        QStringLiteral("6|Vent.Verl.Punkte|3||0|1"),
        QStringLiteral("7|Brennwert|3, nein||0|1"),
        QStringLiteral("8|Brennwert Punkte|5||0|1"),
        QStringLiteral("9|Kesseldim.|4, gut||0|1"),
        QStringLiteral("10|Kesseldim.Punkte|0||0|1"),
        QStringLiteral("11|Kesselreg.|5, ohne||0|1"),
        QStringLiteral("12|Kesselreg Punkte|10||0|1"),
        QStringLiteral("13|Hydr.Abgl.|6, annähernd||0|1"),
        QStringLiteral("14|Hydr.Abgl.Punkte|3||0|1"),
        QStringLiteral("15|Pumpe|7, ||0|1"),
        QStringLiteral("16|Pumpe Punkte|0||0|1"),
        QStringLiteral("17|Rohrdämm.|8, nach EnEV||0|1"),
        QStringLiteral("18|Rohrdämm.Punkte|0||0|1"),
        QStringLiteral("19|Heizk.Reg.|9, Handrad||0|1"),
        QStringLiteral("20|Heizk.Reg.Punkte|15||0|1"),
        QStringLiteral("21|Fussb.Reg.|10, Handventil||0|1"),
        QStringLiteral("22|Fussb.Reg.Punkte|15||0|1"),
        QStringLiteral("23|Zusatzp.Kessel|1||0|1"),
        QStringLiteral("24|Zusatzp.Ventil|1||0|1"),
        QStringLiteral("25|Ofv.Flächen|12||0|1"),
        QStringLiteral("26|P Kessel|24|kW|0|1"),
        QStringLiteral("27|Ofv.Delta T|1,5|°C|1|1"),
        QStringLiteral("28|Ofv.Verlust|1,25|qm|2|1"),
        QStringLiteral("29|Rohrquerschn.|150|cm2|0|1"),
        QStringLiteral("30|Abgasstrom|3,5|m/s|1|1"),
        QStringLiteral("31|Abgastemp.|145,0|°C|1|1"),
        QStringLiteral("32|Außentemp.|-5|°C|0|1"),
        QStringLiteral("33|Vent.Verlust|1,2|%|1|1"),
    };
    QCOMPARE(rowTexts(m), expected);
    // The res fields hold the answers after clamping, so pump answer 5 is stored as 4. For this
    // record, the recomputed points 12 4 3 5 0 10 3 0 0 15 15 match the instrument's Punkte rows.
    QVERIFY(m.hcheck);
    // Sums: 4 + 3 + 12 + 5 + 10 + 0 = 34; 3 + 0 + 0 = 3; 15 + 15 capped at 15.
    QCOMPARE(hcheckText(*m.hcheck),
             QStringLiteral("MID 10 datum 06.11.2023 values 1 | sums 34 3 15 52 | p 12 4 3 5 0 10 "
                            "3 0 0 15 15 | res 10 2.5 3 | 1 2 1 2 4 3 1 1 | z 1 1"));
}

// Each row overlays fields on the version-1 record and names one scored field with its expected
// value. The rows pin single points of the scoring: qA 1,0 % gives 0, 10,0 % gives 12, 15,0 %
// gives 15, and an unreadable "---" gives 0.
void TestMeasurementHcheck::scoring_data()
{
    QTest::addColumn<QList<Placed>>("fields");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("qA 10,0 %") << QList<Placed>{{14, u"100"_qs}} << "pqa" << 12;
    QTest::newRow("qA 1,0 %") << QList<Placed>{{14, u"010"_qs}} << "pqa" << 0;
    QTest::newRow("qA 15,0 %") << QList<Placed>{{14, u"150"_qs}} << "pqa" << 15;
    QTest::newRow("qA missing") << QList<Placed>{{14, u"---"_qs}} << "pqa" << 0;
    QTest::newRow("surface 2,5 %") << QList<Placed>{{19, u"025"_qs}} << "pof" << 4;
    QTest::newRow("surface 9,9 %") << QList<Placed>{{19, u"099"_qs}} << "pof" << 8;
    QTest::newRow("ventilation 3,0 %") << QList<Placed>{{24, u"030"_qs}} << "pvl" << 3;
    QTest::newRow("ventilation 0,5 %") << QList<Placed>{{24, u"005"_qs}} << "pvl" << 0;
    QTest::newRow("balancing 2") << QList<Placed>{{44, u"002"_qs}} << "phydrab" << 3;
    // One answer can change two fields. Pump 5 is stored as 4 in respumpe and scores 0, while
    // answer 1 scores 10.
    QTest::newRow("pump 5 clamped to 4") << QList<Placed>{{49, u"005"_qs}} << "respumpe" << 4;
    QTest::newRow("pump 5 scores 0") << QList<Placed>{{49, u"005"_qs}} << "ppumpe" << 0;
    QTest::newRow("pump 1") << QList<Placed>{{49, u"001"_qs}} << "ppumpe" << 10;
    // Field 69 is the extra boiler flag. With answer 2 it raises 7 to 9, while answer 1 gives 10
    // with it.
    QTest::newRow("boiler control 1 + extra")
        << QList<Placed>{{39, u"001"_qs}, {69, u"1"_qs}} << "pkesselregelung" << 10;
    QTest::newRow("boiler control 2 + extra")
        << QList<Placed>{{39, u"002"_qs}, {69, u"1"_qs}} << "pkesselregelung" << 9;
    QTest::newRow("boiler control 2")
        << QList<Placed>{{39, u"002"_qs}, {69, u"0"_qs}} << "pkesselregelung" << 7;
    QTest::newRow("radiator control 3 + extra")
        << QList<Placed>{{59, u"003"_qs}, {70, u"1"_qs}} << "pheizventil" << 8;
    // Radiator answer 3 with the flag at 70 gives 8, and floor answer 1 gives 15 (as in allRows).
    // So 8 + 15 = 23 stops at the cap of 15, while radiator 4 with floor 2 adds up to 5.
    QTest::newRow("radiator 3 + extra, floor 1")
        << QList<Placed>{{59, u"003"_qs}, {70, u"1"_qs}, {64, u"001"_qs}} << "psumme3" << 15;
    QTest::newRow("radiator 4, floor 2")
        << QList<Placed>{{59, u"004"_qs}, {70, u"0"_qs}, {64, u"002"_qs}} << "psumme3" << 5;
    // Answers outside their group are clamped into it: condensing 9 becomes 2 and a negative
    // answer becomes 0.
    QTest::newRow("condensing 9 clamped") << QList<Placed>{{29, u"009"_qs}} << "resbrennwert" << 2;
    QTest::newRow("negative answer") << QList<Placed>{{34, u"-01"_qs}} << "reskessldim" << 0;
    // The instrument's own points do not count.
    QTest::newRow("instrument points ignored")
        << QList<Placed>{{17, u"99"_qs}, {14, u"010"_qs}} << "pqa" << 0;
}

void TestMeasurementHcheck::scoring()
{
    QFETCH(QList<Placed>, fields);
    QFETCH(QString, field);
    QFETCH(int, value);
    QString record = hcheckRecord(QStringLiteral("1"));
    for (const Placed& p : fields)
        record.replace(p.pos - 1, p.text.size(), p.text);
    // decodeHcheck gives a default row on any decode failure, so the hasValues check also catches
    // an overlay that breaks the record.
    const HcheckRow h = decodeHcheck(record);
    QVERIFY(h.hasValues);
    // The table copies the decoded values by name. The contains check stops a misspelt field name
    // from comparing QHash's default of 0 and passing by chance.
    const QHash<QString, qint32> fieldsByName{
        {u"pqa"_qs, h.pqa},
        {u"pof"_qs, h.pof},
        {u"pvl"_qs, h.pvl},
        {u"phydrab"_qs, h.phydrab},
        {u"respumpe"_qs, h.respumpe},
        {u"ppumpe"_qs, h.ppumpe},
        {u"pkesselregelung"_qs, h.pkesselregelung},
        {u"pheizventil"_qs, h.pheizventil},
        {u"psumme3"_qs, h.psumme3},
        {u"resbrennwert"_qs, h.resbrennwert},
        {u"reskessldim"_qs, h.reskessldim},
    };
    QVERIFY(fieldsByName.contains(field));
    QCOMPARE(fieldsByName.value(field), value);
}

// Answers beyond their group show an empty text after the number, while condensing 0 or blank
// shows "-". Radiator 5 still has a text; 99 does not.
void TestMeasurementHcheck::answerIndexOutsideTheGroup_data()
{
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("row");
    QTest::newRow("pump 5") << 49 << "005"
                            << "15|Pumpe|7, ||0|1";
    QTest::newRow("pump 6") << 49 << "006"
                            << "15|Pumpe|7, ||0|1";
    QTest::newRow("radiator 5") << 59 << "005"
                                << "19|Heizk.Reg.|9, Zeitprogramm||0|1";
    QTest::newRow("radiator 99") << 59 << "099"
                                 << "19|Heizk.Reg.|9, ||0|1";
    QTest::newRow("floor -1") << 64 << "-01"
                              << "21|Fussb.Reg.|10, ||0|1";
    QTest::newRow("condensing 0") << 29 << "000"
                                  << "7|Brennwert|3, -||0|1";
    QTest::newRow("condensing blank") << 29 << "   "
                                      << "7|Brennwert|3, -||0|1";
}

void TestMeasurementHcheck::answerIndexOutsideTheGroup()
{
    QFETCH(int, pos);
    QFETCH(QString, answer);
    QFETCH(QString, row);
    Instrument in;
    // The second argument overlays one answer at its position, leaving the rest of the version-1
    // record as it is.
    QVERIFY(in.decode(hcheckRecord(QStringLiteral("1"), {{pos, answer}})));
    QVERIFY(rowTexts(in.measurements()[0]).contains(row));
}

void TestMeasurementHcheck::worstInstallationScoresOneHundred()
{
    // Every feature at its worst answer, every loss above its cap.
    const HcheckRow h = decodeHcheck(hcheckRecord(QStringLiteral("1"), {{14, u"150"_qs},
                                                                        {19, u"045"_qs},
                                                                        {24, u"060"_qs},
                                                                        {29, u"001"_qs},
                                                                        {34, u"001"_qs},
                                                                        {39, u"001"_qs},
                                                                        {44, u"001"_qs},
                                                                        {49, u"001"_qs},
                                                                        {54, u"001"_qs},
                                                                        {59, u"001"_qs},
                                                                        {64, u"001"_qs},
                                                                        {69, u"1"_qs},
                                                                        {70, u"1"_qs}}));
    // Each loss lies where its points stop rising (qA 15, surface 8, ventilation 5), every answer
    // is 1 and both extra flags are set. So the sums are 15+8+5+5+5+10 = 48 and 7+10+20 = 37, plus
    // 15 for the capped control pair, which makes 100.
    QCOMPARE(hcheckText(h),
             QStringLiteral("MID 1 datum 06.11.2023 values 1 | sums 48 37 15 100 | p 15 8 5 5 5 "
                            "10 7 10 20 15 15 | res 15 4.5 6 | 1 1 1 1 1 1 1 1 | z 1 1"));
}

void TestMeasurementHcheck::otherVersionKeepsOnlyKeyAndDate()
{
    Instrument in;
    // A version other than 1 still yields the measurement with a heating-check part. It has no
    // value rows, hasValues is false and every score is zero; only the number and the date are
    // filled.
    QVERIFY(in.decode(hcheckRecord(QStringLiteral("2"))));
    QCOMPARE(in.measurements().size(), 1u);
    const DecodedMeasurement& m = in.measurements()[0];
    QCOMPARE(messungText(m.messung),
             QStringLiteral("1|15|2|Heizungscheck|06.11.2023 09:15:00|___|___|"));
    QVERIFY(m.messwerte.empty());
    QVERIFY(m.hcheck);
    QCOMPARE(hcheckText(*m.hcheck),
             QStringLiteral("MID 1 datum 06.11.2023 values 0 | sums 0 0 0 0 | p 0 0 0 0 0 0 0 0 0 "
                            "0 0 | res 0 0 0 | 0 0 0 0 0 0 0 0 | z 0 0"));
}

void TestMeasurementHcheck::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5") << 0.5 << 0;
    QTest::newRow("1.5") << 1.5 << 2;
    QTest::newRow("2.5") << 2.5 << 2;
    QTest::newRow("3.5") << 3.5 << 4;
    QTest::newRow("2.49") << 2.49 << 2;
    QTest::newRow("2.51") << 2.51 << 3;
    QTest::newRow("18.67") << 18.67 << 19;
    QTest::newRow("-0.5") << -0.5 << 0;
    QTest::newRow("-1.5") << -1.5 << -2;
    QTest::newRow("-2.5") << -2.5 << -2;
    QTest::newRow("-1.33") << -1.33 << -1;
}

void TestMeasurementHcheck::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(hcheck_round(value), rounded);
}

void TestMeasurementHcheck::scoringRoundsHalvesToEven_data()
{
    // Surface losses whose points come out exactly halfway.
    QTest::addColumn<double>("resof");
    QTest::addColumn<int>("pof");
    // The losses rise by 0.375 % per row and the raw points by one, so 0.5, 1.5 and 2.5 points
    // land on the even results 0, 2 and 2.
    QTest::newRow("0.5 points") << 1.1875 << 0;
    QTest::newRow("1.5 points") << 1.5625 << 2;
    QTest::newRow("2.5 points") << 1.9375 << 2;
}

void TestMeasurementHcheck::scoringRoundsHalvesToEven()
{
    QFETCH(double, resof);
    QFETCH(int, pof);
    // Only resof is set, so the rounding of pof is checked through hcheck_scoring alone, without
    // decoding a record.
    HcheckRow h;
    h.resof = resof;
    hcheck_scoring(h);
    QCOMPARE(h.pof, pof);
}

void TestMeasurementHcheck::scoringCapsTheSums()
{
    // Losses of 50 and answer 1 everywhere, with both extra flags, push every part past its cap.
    // pheizventil and pfussb each reach 15 by themselves, yet psumme3 stays at 15 and the three
    // sums add up to exactly 100.
    HcheckRow h;
    h.resqa = 50;
    h.resof = 50;
    h.resvl = 50;
    h.resbrennwert = 1;
    h.reskessldim = 1;
    h.reskesselregelung = 1;
    h.resphdrab = 1;
    h.respumpe = 1;
    h.resrohrdaemm = 1;
    h.resheizventil = 1;
    h.resfussb = 1;
    h.zregelung = true;
    h.zheizventil = true;
    hcheck_scoring(h);
    QCOMPARE(h.pheizventil, 15);
    QCOMPARE(h.pfussb, 15);
    QCOMPARE(h.psumme3, 15);
    QCOMPARE(h.psumme1 + h.psumme2 + h.psumme3, 100);
    QCOMPARE(h.psumme, 100);

    // Result fields outside their range are clamped and stored back.
    HcheckRow c;
    // hcheck_scoring writes the clamped answers back into the row: 5 becomes 4, -3 becomes 0 and 7
    // becomes 3. With every other field left at its default, the total is 0.
    c.respumpe = 5;
    c.resheizventil = -3;
    c.resfussb = 7;
    hcheck_scoring(c);
    QCOMPARE(c.respumpe, 4);
    QCOMPARE(c.resheizventil, 0);
    QCOMPARE(c.resfussb, 3);
    QCOMPARE(c.psumme, 0);
}

FLUXPORT_TEST_MAIN(TestMeasurementHcheck)
#include "tst_measurement_hcheck.moc"
