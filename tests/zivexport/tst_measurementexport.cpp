// Measurement records of every kind, the tester's place among them, the
// annular-gap merge, and records with more values than the office software's
// usual capacity. Documents are compared byte for byte with files written by
// hand under tests/data/ziv/export.

#include "ExportTestSupport.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::acquisition::tfuel;

namespace {

Wert w(const char16_t* name, const char16_t* value, qint32 dez = 0)
{
    return {QString::fromUtf16(name), QString::fromUtf16(value), dez};
}

// One customer with the given installations, all on fuel 1.
void addCustomer(ExportFixture& f, const QString& nr, const QString& name, const QString& strasse,
                 const QString& plz, const QString& ort, const QStringList& places)
{
    f.state.identity.InstrumentID = QStringLiteral("ZIV0815");
    f.state.br[1] =
        tfuel{QStringLiteral("Erdgas E"), QStringLiteral("11,9"), QStringLiteral("0,37"),
              QStringLiteral("0,009"),    QStringLiteral("3,0"),  QStringLiteral("8,4"),
              QStringLiteral("10,2"),     QStringLiteral("36,0"), QString()};
    f.addKunde({.kid = 0, .nr = nr, .name = name, .strasse = strasse, .plz = plz, .ort = ort});
    for (qsizetype i = 0; i < places.size(); ++i)
        f.addAnlage({.kid = 0,
                     .aid = static_cast<qint32>(i),
                     .kundennr = nr,
                     .anlagennr = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                     .name = name,
                     .strasse = strasse,
                     .plz = plz,
                     .ort = ort,
                     .aufstellort = places.at(i),
                     .brennstoff = QStringLiteral("Erdgas E"),
                     .brennstoffId = QStringLiteral("1")});
}

} // namespace

class TestMeasurementExport : public QObject
{
    Q_OBJECT

private slots:
    void everyRecordKind();
    void annularGapMergedIntoEmissionOrdinanceRecord();
    void moreValuesThanTheUsualRecordAreAllWritten();
    void moreReadingsThanTheUsualPressureTestAreAllWritten();
    void pressureReadingBeforeTheFirstPlaceIsCountedOnly();
    void shutdownDuringTheExportStopsTheRecords();
};

void TestMeasurementExport::everyRecordKind()
{
    ExportFixture f;
    const QString k = QStringLiteral("2001");
    const QString a = QStringLiteral("01");
    addCustomer(f, k, QStringLiteral("Huber"), QStringLiteral("Weg 1"), QStringLiteral("80331"),
                QStringLiteral("München"), {QStringLiteral("Keller")});
    f.addPruefer({.nr = QStringLiteral("1"),
                  .name = QStringLiteral("Anna Schmidt"),
                  .strasse = QStringLiteral("Ring 2"),
                  .plz = QStringLiteral("10115"),
                  .ort = QStringLiteral("Berlin"),
                  .tel = QStringLiteral("030 1"),
                  .email = QStringLiteral("a@b.de")});
    f.addPruefer({.nr = QStringLiteral("2"), .name = QStringLiteral("Bert")});

    // Flue gas with averaging: the tester (9) is unknown, so none yet.
    f.addMessung(2, at(2024, 3, 1, 9, 15), k, a,
                 {w(u"MITTELWERTMESSUNG", u"AVG_30"), w(u"BRENNSTOFF", u"Erdgas E"),
                  w(u"T-VL", u"21,5", 1), w(u"T-G", u"123,4", 1), w(u"O2", u"3,5", 1),
                  w(u"CO", u"12"), w(u"qA", u"5,1", 1), w(u"TKESSEL", u"60"), w(u"TTAU", u"---", 1),
                  w(u"OELDERIV", u"JA"), w(u"MESSZEIT", u"2,5", 1), w(u"LAMBDA", u"1,20", 2)},
                 QStringLiteral("9"));
    // Tester 1 is known: its Tester goes in front of this record.
    f.addMessung(2, at(2024, 3, 1, 10, 0, 5), k, a, {w(u"T-G", u"98,0", 1), w(u"qA", u"4,0", 1)},
                 QStringLiteral("1"));
    // A later tester number adds no second Tester; solid fuel is never
    // averaged and its measuring time goes out as stored.
    f.addMessung(4, at(2024, 3, 2, 11, 0), k, a,
                 {w(u"MITTELWERTMESSUNG", u"AVG_30"), w(u"BRENNSTOFF", u"FBRNHOLZ"),
                  w(u"T-G", u"180"), w(u"CO", u"250"), w(u"QA", u"8,0", 1),
                  w(u"MESSZEIT", u"2,5", 1)},
                 QStringLiteral("2"));
    // CO of an older instrument: its own spelling goes out under the CO
    // table's rows.
    f.addMessung(5, at(2024, 3, 3, 12, 0), k, a,
                 {w(u"O2", u"20,9", 1), w(u"CO", u"3"), w(u"CO-0", u"3")});
    f.addMessung(5, at(2024, 3, 3, 12, 30), k, a,
                 {w(u"CO_O2", u"20,1", 1), w(u"CO_CO", u"12"), w(u"CO_CO-0", u"14")});
    // Kinds 3 and 7 have no record.
    f.addMessung(3, at(2024, 3, 3, 13, 0), k, a, {w(u"T-G", u"1,0", 1)});
    f.addMessung(7, at(2024, 3, 3, 13, 5), k, a, {w(u"T-G", u"2,0", 1)});
    // Both spellings of the boiler-sizing points: each goes out, the decoder's
    // under the row meant for it, the table's under its own.
    f.addMessung(15, at(2024, 3, 4, 13, 0), k, a,
                 {w(u"qA", u"10,0", 1), w(u"qA Punkte", u"12"), w(u"Brennwert", u"3, ja"),
                  w(u"Kesseldim.", u"4, gut"), w(u"Kesseldim.Punkte", u"0"),
                  w(u"Kesseldim. Punkte", u"5"), w(u"Kesselreg.", u"5, Aussentemp./Zeit"),
                  w(u"Kesselreg Punkte", u"0"), w(u"Pumpe", u"7, geregelt, korrekt"),
                  w(u"Rohrdämm.", u"8, mäßig"), w(u"Fussb.Reg.", u"10, -"),
                  w(u"Zusatzp.Kessel", u"1")});
    f.addMessung(20, at(2024, 3, 5, 8, 0), k, a, {w(u"BEWERTUNG", u"NEIN")});
    f.addMessung(20, at(2024, 3, 5, 8, 10), k, a, {});
    f.addMessung(20, at(2024, 3, 5, 8, 20), k, a,
                 {w(u"BEWERTUNG", u"JA"), w(u"KOMMENTAR1", u"Russ am Rohr"),
                  w(u"KOMMENTAR2", u"Tür undicht")});
    f.addMessung(20, at(2024, 3, 5, 8, 30), k, a, {w(u"KOMMENTAR2", u"nur zwei")});
    f.addMessung(14, at(2024, 3, 6, 9, 0), k, a,
                 {w(u"MESSDAUER", u"38"), w(u"BEWERTUNG", u"OK"), w(u"P 2", u"4,1", 1),
                  w(u"P 3", u"4,0", 1), w(u"P 4", u"3,9", 1)});
    f.addMessung(9, at(2024, 3, 6, 9, 30), k, a,
                 {w(u"MESSDAUER", u"-2"), w(u"BEWERTUNG", u"NICHTOK")});
    // Variant 44: the decoder's "CO_044" and "Zug44" as "CO-044" and "ZUG44";
    // a stored "ZUG44" keeps its own row.
    f.addMessung(
        23, at(2024, 3, 7, 10, 0), k, a,
        {w(u"T-G44", u"150,0", 1), w(u"CO_044", u"5"), w(u"Zug44", u"5"), w(u"ZUG44", u"-5,0", 1)});

    f.runExport();
    QCOMPARE(f.exporter.counts().customers, 1);
    QCOMPARE(f.exporter.counts().fireplaces, 1);
    QCOMPARE(f.exporter.counts().testers, 1);
    QVERIFY(
        sameBytes(f.written(), readBytes(expectedPath(QStringLiteral("export/measurements.xml")))));
}

void TestMeasurementExport::annularGapMergedIntoEmissionOrdinanceRecord()
{
    ExportFixture f;
    const QString k = QStringLiteral("3001");
    addCustomer(f, k, QStringLiteral("Ring"), QStringLiteral("Gasse 4"), QStringLiteral("01067"),
                QStringLiteral("Dresden"), {QStringLiteral("Keller"), QStringLiteral("Dach")});
    const QString a1 = QStringLiteral("01");
    const QString a2 = QStringLiteral("02");
    f.addMessung(1, at(2024, 4, 10, 8, 0), k, a1,
                 {w(u"MITTELWERTMESSUNG", u"AVG_30"), w(u"T-G", u"110,0", 1), w(u"TKessel", u"55"),
                  w(u"Lambda", u"1,20", 2)});
    // Same day, other installation: stays out of the record above.
    f.addMessung(6, at(2024, 4, 10, 15, 0), k, a2, {w(u"O2-Diff", u"0,9", 1)});
    // Same day and installation, later in the day: merged.
    f.addMessung(6, at(2024, 4, 10, 14, 0), k, a1,
                 {w(u"O2", u"20,5", 1), w(u"O2-Diff", u"0,5", 1), w(u"CO-VL", u"3"),
                  w(u"P-Ring", u"0,05", 2)});
    // No annular gap on that day at installation 02.
    f.addMessung(1, at(2024, 4, 12, 9, 0), k, a2, {w(u"T-G", u"100,0", 1)});
    // Next day: not merged.
    f.addMessung(6, at(2024, 4, 11, 8, 0), k, a1, {w(u"O2-Diff", u"0,7", 1)});

    f.runExport();
    QVERIFY(
        sameBytes(f.written(), readBytes(expectedPath(QStringLiteral("export/ringspalt.xml")))));
}

void TestMeasurementExport::moreValuesThanTheUsualRecordAreAllWritten()
{
    ExportFixture f;
    addCustomer(f, QStringLiteral("8001"), QString(), QString(), QString(), QString(), {QString()});
    QList<Wert> values;
    for (int i = 0; i < 60; ++i)
        values.append({QStringLiteral("T-G"), QString::number(100 + i), 0});
    f.addMessung(2, at(2024, 7, 1, 9, 0), QStringLiteral("8001"), QStringLiteral("01"), values);
    f.runExport();
    const XmlElement* record = f.root()
                                   ->firstChild(QStringLiteral("Customer"))
                                   ->firstChild(QStringLiteral("Fireplace"))
                                   ->firstChild(QStringLiteral("OilGasMeasurement"));
    QVERIFY(record);
    const QList<XmlElement*> flue = childrenNamed(record, QStringLiteral("T_Flue"));
    QCOMPARE(flue.size(), 60);
    QCOMPARE(flue.at(50)->text(), QStringLiteral("150"));
    QCOMPARE(flue.at(59)->text(), QStringLiteral("159"));
}

void TestMeasurementExport::moreReadingsThanTheUsualPressureTestAreAllWritten()
{
    ExportFixture f;
    addCustomer(f, QStringLiteral("8002"), QString(), QString(), QString(), QString(), {QString()});
    // 250 readings: more than the office software's usual 201. Their names
    // ("P 2" to "P99", then again) give 98 places; a later reading of a place
    // replaces the earlier one. Every reading is counted.
    QList<Wert> values;
    for (int i = 0; i < 250; ++i)
        values.append(
            {QStringLiteral("P%1").arg(2 + i % 98, 2), QStringLiteral("%1,0").arg(1 + i / 98), 1});
    f.addMessung(14, at(2024, 7, 1, 9, 0), QStringLiteral("8002"), QStringLiteral("01"), values);
    f.runExport();
    const XmlElement* record = f.root()
                                   ->firstChild(QStringLiteral("Customer"))
                                   ->firstChild(QStringLiteral("Fireplace"))
                                   ->firstChild(QStringLiteral("FourPaMeasurement"));
    QVERIFY(record);
    // The 250 counted entries are written; the 152 behind the named places
    // are empty, and the builder's trimming drops the blanks between them.
    const QString text = record->firstChild(QStringLiteral("Values"))->text();
    const QStringList written = text.split(u' ');
    QCOMPARE(written.size(), 98);
    QCOMPARE(written.at(0), QStringLiteral("3.00"));
    QCOMPARE(written.at(53), QStringLiteral("3.00"));
    QCOMPARE(written.at(54), QStringLiteral("2.00"));
    QCOMPARE(written.at(97), QStringLiteral("2.00"));
    QCOMPARE(record->firstChild(QStringLiteral("Result"))->text(), QString());
}

void TestMeasurementExport::pressureReadingBeforeTheFirstPlaceIsCountedOnly()
{
    ExportFixture f;
    addCustomer(f, QStringLiteral("8003"), QString(), QString(), QString(), QString(), {QString()});
    f.addMessung(14, at(2024, 7, 1, 9, 0), QStringLiteral("8003"), QStringLiteral("01"),
                 {w(u"P 2", u"4,1", 1), w(u"P-5", u"9,9", 1), w(u"P 3", u"4,0", 1)});
    f.runExport();
    const XmlElement* record = f.root()
                                   ->firstChild(QStringLiteral("Customer"))
                                   ->firstChild(QStringLiteral("Fireplace"))
                                   ->firstChild(QStringLiteral("FourPaMeasurement"));
    QVERIFY(record);
    // Three readings counted; "P-5" names no place, so the third stays empty.
    QCOMPARE(record->firstChild(QStringLiteral("Values"))->text(), QStringLiteral("4.10 4.00"));
}

void TestMeasurementExport::shutdownDuringTheExportStopsTheRecords()
{
    ExportFixture f;
    addCustomer(f, QStringLiteral("8004"), QString(), QString(), QString(), QString(), {QString()});
    f.addMessung(2, at(2024, 7, 1, 9, 0), QStringLiteral("8004"), QStringLiteral("01"),
                 {w(u"T-G", u"1,0", 1)});
    MeasurementExport measurements(f.tables, f.state, f.builder, f.cancel);
    XmlElement* fireplace = f.root();
    f.tables.TableMess.first();
    f.cancel.request();
    for (qint32 kind : {1, 2, 4, 5, 6, 9, 14, 15, 20, 23})
        measurements.xziv_add_xml_messung(
            QStringLiteral("01"), QStringLiteral("8004"), kind, fireplace,
            f.tables.TableMess.field(fluxport::acquisition::store::schema::Messung::MID)
                .asInteger());
    QCOMPARE(childNames(f.root()),
             (QStringList{QStringLiteral("Version"), QStringLiteral("Instrument")}));
}

FLUXPORT_TEST_MAIN(TestMeasurementExport)
#include "tst_measurementexport.moc"
