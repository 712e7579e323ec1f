// Instrument records through the decoders and the scratch store into the
// fetch document: the records whose decoders store values under a spelling of
// their own (older emission ordinance, variant 44, solid fuel, older CO,
// heating check). Each record is written field by field below, and its
// element in the written document is spelled out by hand from those fields:
// place among the values, text, unit, error and averaging code.

#include "ExportTestSupport.h"
#include "acquisition/measurements/MeasurementStoreSink.h"
#include "acquisition/measurements/MeasurementTestSupport.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::acquisition::MeasurementStoreSink;
using fluxport::acquisition::test::Instrument;
using fluxport::acquisition::test::placeFields;

namespace {

// The lines of the first element `tag` of the written document, from its
// start tag to its end tag, without the indentation.
QStringList elementLines(const QByteArray& document, const QString& tag)
{
    // The written document must use CRLF line ends: with bare LF the whole document would be one
    // entry and no tag would ever match. fromLatin1 turns each byte into one character, so only
    // ASCII text in the expected lines compares reliably.
    const QStringList lines = QString::fromLatin1(document).split(QStringLiteral("\r\n"));
    QStringList out;
    bool inside = false;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        // The start tag must match exactly, with no attributes. The start line is kept because the
        // append below runs after this switch.
        if (!inside && text == QStringLiteral("<%1>").arg(tag))
            inside = true;
        if (inside)
            out << text;
        // The end tag is checked after its line is appended, so it is included. The break keeps
        // only the first matching element. If no start tag is found, an empty list comes back and
        // QCOMPARE shows the whole expected list as missing.
        if (inside && text == QStringLiteral("</%1>").arg(tag))
            break;
    }
    return out;
}

// One measurement without customer: decoded from `record` (older form, or
// NX41 form when `in.nx41` is set), stored, exported, written.
QByteArray exportedDocument(Instrument& in, const QString& record)
{
    // A fresh fixture per call, so no stored records carry over between tests.
    ExportFixture f;
    // Records that carry no identifier of their own still yield an InstrumentId. The CO record in
    // olderCo shows that the decoder can leave it empty despite this setting.
    f.state.identity.InstrumentID = QStringLiteral("DE-ZIV-0001");
    // The sink writes the decoded values into the fixture's tables, which runExport then reads.
    MeasurementStoreSink sink(f.tables);
    // A record that fails to decode yields an empty document. elementLines then returns an empty
    // list and the comparison fails instead of exporting nothing silently.
    if (!in.decode(record, sink))
        return {};
    f.runExport();
    return f.written();
}

// A value element with its Unit and Error attributes, and Average when
// `avg` is not empty.
QString v(const char* name, const char* unit, const char* avg, const char* text)
{
    // An empty averaging code leaves the attribute out. The attribute text carries its own leading
    // space, so it sits directly after Error.
    const QString average =
        avg[0] == '\0' ? QString() : QStringLiteral(" Average=\"%1\"").arg(QLatin1String(avg));
    // For example, v("O2", "UNIT_VOL_PERCENT", "AVG_30", "4.1") gives <O2 Unit="UNIT_VOL_PERCENT"
    // Error="ERR_NONE" Average="AVG_30">4.1</O2>. The element text is taken as UTF-8.
    return QStringLiteral("<%1 Unit=\"%2\" Error=\"ERR_NONE\"%3>%4</%1>")
        .arg(QLatin1String(name), QLatin1String(unit), average, QString::fromUtf8(text));
}

// An element without attributes (unit code ">").
QString bare(const char* name, const char* text)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), QString::fromUtf8(text));
}

// Opening lines shared by every record element: the record tag, then Date and Time, then
// InstrumentId. The fixed 2024-03-15 and 10:45:00 match the "2403151045" that ends field 1 of
// every record in this file. An empty instrumentId gives <InstrumentId></InstrumentId>.
QStringList head(const char* tag, const char* instrumentId)
{
    return {QStringLiteral("<%1>").arg(QLatin1String(tag)),
            QStringLiteral("<Date>2024-03-15</Date>"), QStringLiteral("<Time>10:45:00</Time>"),
            QStringLiteral("<InstrumentId>%1</InstrumentId>").arg(QLatin1String(instrumentId))};
}

} // namespace

// Each slot builds one raw record, runs it through exportedDocument and compares the lines of a
// single record element against a list built from head, v and bare.
class TestDecodedRecords : public QObject
{
    Q_OBJECT

private slots:
    void olderEmissionOrdinance();
    void emissionOrdinanceVariant44();
    void solidFuel();
    void olderCo();
    void heatingCheck();
};

// Older emission-ordinance record. The expected order is the export's row order, not the field
// order: NOx (field 47) goes out after qA and Eta (fields 51 and 55).
void TestDecodedRecords::olderEmissionOrdinance()
{
    Instrument in;
    // Fuel 0 is the one field 14 selects. Its name does not reach the element, since "Brennstoff"
    // has no row.
    in.br[0].name = QStringLiteral("Heizöl EL");
    // Kind 1, version 1, 15.03.2024 10:45, fuel 0.
    const QString record = placeFields({{1, QStringLiteral("0112403151045")},
                                        {14, QStringLiteral("00")},
                                        {19, QStringLiteral("0205")},   // T-VL 20,5
                                        {23, QStringLiteral("1483")},   // T-G 148,3
                                        {27, QStringLiteral("041")},    // O2 4,1
                                        {30, QStringLiteral("00008")},  // CO 8
                                        {35, QStringLiteral("0052")},   // NO 52
                                        {39, QStringLiteral("00009")},  // P 0,09
                                        {44, QStringLiteral("124")},    // CO2 12,4
                                        {47, QStringLiteral("0055")},   // NOx 55
                                        {51, QStringLiteral("0062")},   // qA 6,2
                                        {55, QStringLiteral("0938")},   // Eta 93,8
                                        {59, QStringLiteral("058")},    // TKessel 58
                                        {62, QStringLiteral("04")},     // Russz.1 0,4
                                        {64, QStringLiteral("15")},     // Russz.2 1,5
                                        {66, QStringLiteral("06")},     // Russz.3 0,6
                                        {68, QStringLiteral("08")},     // Russz.MW 0,8
                                        {70, QStringLiteral("1")},      // Ölderiv. JA
                                        {71, QStringLiteral("0010")},   // CO-0 10
                                        {75, QStringLiteral("0469")},   // TTau 46,9
                                        {84, QStringLiteral("208")},    // O2-VL 20,8
                                        {87, QStringLiteral("002")},    // O2-Diff 0,2
                                        {90, QStringLiteral("0002")},   // CO-Ring 2
                                        {94, QStringLiteral("00005")},  // P-Ring 0,05
                                        {99, QStringLiteral("0060")},   // qA-B 6,0
                                        {103, QStringLiteral("0940")}}, // Eta-B 94,0
                                       110);
    // Always a 30-second mean value. "Brennstoff", "O2-VL", "CO-Ring",
    // "qA-B" and "Eta-B" have no row; Lambda = 21 / (21 - 4,1) = 1,24.
    QStringList expected = head("OilGasMeasurement", "DE-ZIV-0001");
    // Digit strings gain their implied decimal point, e.g. "0205" becomes 20.5. Q_Flue,
    // Efficiency, T_Boiler and O2_Diff_Ring go out without Average, although the record is a mean
    // value.
    expected << v("T_Air", "UNIT_DEG_C", "AVG_30", "20.5")
             << v("T_Flue", "UNIT_DEG_C", "AVG_30", "148.3")
             << v("O2", "UNIT_VOL_PERCENT", "AVG_30", "4.1")
             << v("CO_Dil", "UNIT_PPM", "AVG_30", "8") << v("NO_Dil", "UNIT_PPM", "AVG_30", "52")
             << v("P_Draft", "UNIT_HPA", "AVG_30", "0.09")
             << v("CO2", "UNIT_VOL_PERCENT", "AVG_30", "12.4")
             << v("Q_Flue", "UNIT_PERCENT", "", "6.2")
             << v("Efficiency", "UNIT_PERCENT", "", "93.8")
             << v("NOx_Dil", "UNIT_PPM", "AVG_30", "55") << v("CO_Norm", "UNIT_PPM", "AVG_30", "10")
             << v("T_Boiler", "UNIT_DEG_C", "", "58") << v("Soot_1", "UNIT_NONE", "AVG_30", "0.4")
             << v("Soot_2", "UNIT_NONE", "AVG_30", "1.5")
             << v("Soot_3", "UNIT_NONE", "AVG_30", "0.6")
             << v("SootAvg", "UNIT_NONE", "AVG_30", "0.8") << bare("OilDeriv", "true")
             << v("T_Dew", "UNIT_DEG_C", "AVG_30", "46.9")
             << v("O2_Diff_Ring", "UNIT_VOL_PERCENT", "", "0.2")
             << v("P_Ring", "UNIT_HPA", "AVG_30", "0.05")
             << v("Lambda", "UNIT_NONE", "AVG_30", "1.24")
             << QStringLiteral("</OilGasMeasurement>");
    // The document must contain exactly one OilGasMeasurement whose lines are all listed here.
    QCOMPARE(elementLines(exportedDocument(in, record), QStringLiteral("OilGasMeasurement")),
             expected);
}

void TestDecodedRecords::emissionOrdinanceVariant44()
{
    Instrument in;
    // Makes decode expect the NX41 header in front of the record body.
    in.nx41 = true;
    in.br[1].name = QStringLiteral("Erdgas E");
    // The pressure "P44" comes from extension record 5 (index 4).
    in.answer(QStringLiteral("R305    4"), placeFields({{113, QStringLiteral("00008")}}));
    // NX41 header: customer 0, tester 0, extension record 5, count 0.
    const QString header = QStringLiteral("000000 000500 ");
    // Kind 23 in field 1 selects the variant-44 decoder. Field 108 gives the averaging code, so
    // every averaged row carries AVG_900.
    const QString body = placeFields({{1, QStringLiteral("2312403151045")},
                                      {14, QStringLiteral("01")},
                                      {18, QStringLiteral("130")},    // O2BEZUG44 13
                                      {21, QStringLiteral("0201")},   // T-VL44 20,1
                                      {28, QStringLiteral("01389")},  // T-G44 138,9
                                      {33, QStringLiteral("089")},    // O244 8,9
                                      {36, QStringLiteral("00095")},  // CO44 95 ppm
                                      {41, QStringLiteral("00170")},  // CO_044 170
                                      {46, QStringLiteral("00085")},  // CO44 85 mass
                                      {51, QStringLiteral("118")},    // CO244 11,8
                                      {54, QStringLiteral("0079")},   // qA44 7,9
                                      {58, QStringLiteral("0921")},   // Eta44 92,1
                                      {63, QStringLiteral("0440")},   // TTAU44 44,0
                                      {67, QStringLiteral("0174")},   // LAMBDA44 1,74
                                      {71, QStringLiteral("-00118")}, // Zug44 -11,8 -> -12
                                      {93, QStringLiteral("1")},      // mean value
                                      {107, QStringLiteral("0")},     // mass mode mg/Nm3
                                      {108, QStringLiteral("3")},     // averaging AVG_900
                                      {109, QStringLiteral("00085")}, // NO44 85
                                      {114, QStringLiteral("00190")}, // NOx44 190
                                      {119, QStringLiteral("A")},     // variant 10
                                      {121, QStringLiteral("2")}});   // P44 in hPa
    // "U-CO44" (17), "U-NOx44" (38) and "P44" (0,08) have no row.
    QStringList expected = head("OilGasMeasurement", "DE-ZIV-0001");
    // Nearly every row carries the _44B suffix. The draft goes out as plain P_Draft in UNIT_PA,
    // with -11,8 rounded to -12. Both CO rows use UNIT_PPM, including the mass value 85 from field
    // 46.
    expected << v("T_Air_44B", "UNIT_DEG_C", "AVG_900", "20.1")
             << v("T_Flue_44B", "UNIT_DEG_C", "AVG_900", "138.9")
             << v("O2_44B", "UNIT_VOL_PERCENT", "AVG_900", "8.9")
             << v("CO_Dil_44B", "UNIT_PPM", "AVG_900", "95")
             << v("CO_Norm_44B", "UNIT_PPM", "AVG_900", "170")
             << v("CO_Dil_44B", "UNIT_PPM", "AVG_900", "85")
             << v("NO_Dil_44B", "UNIT_PPM", "AVG_900", "85")
             << v("NOx_Dil_44B", "UNIT_PPM", "AVG_900", "190")
             << v("CO2_44B", "UNIT_VOL_PERCENT", "AVG_900", "11.8")
             << v("Q_Flue_44B", "UNIT_PERCENT", "", "7.9")
             << v("Efficiency_44B", "UNIT_PERCENT", "", "92.1")
             << v("T_Dew_44B", "UNIT_DEG_C", "AVG_900", "44.0")
             << v("Lambda_44B", "UNIT_NONE", "AVG_900", "1.74")
             << v("P_Draft", "UNIT_PA", "AVG_900", "-12") << bare("O2Ref_44B", "13")
             << QStringLiteral("</OilGasMeasurement>");
    // The header is prepended here, not placed by placeFields, so the body keeps its own field
    // positions.
    QCOMPARE(elementLines(exportedDocument(in, header + body), QStringLiteral("OilGasMeasurement")),
             expected);
    // Exactly one command was sent, so the extension record is read once and no other request
    // reaches the instrument.
    QCOMPARE(in.commands, QStringList{QStringLiteral("R305    4")});
}

// Solid-fuel record. Every value element lacks Average.
void TestDecodedRecords::solidFuel()
{
    Instrument in;
    // Kind 04 with fuel code "00" and mode "1" in the fields after the date.
    const QString record = placeFields({{1, QStringLiteral("0412403151045")},
                                        {14, QStringLiteral("00")},     // FBRNHOLZ
                                        {16, QStringLiteral("1")},      // FMITTEL
                                        {17, QStringLiteral("0210")},   // T-VL 21,0
                                        {21, QStringLiteral("0142")},   // T-G 142
                                        {25, QStringLiteral("118")},    // O2 11,8
                                        {28, QStringLiteral("00420")},  // CO 420 ppm
                                        {33, QStringLiteral("00012")},  // P 0,12
                                        {38, QStringLiteral("089")},    // CO2 8,9
                                        {41, QStringLiteral("0098")},   // QA 9,8
                                        {45, QStringLiteral("0902")},   // ETA 90,2
                                        {49, QStringLiteral("00525")},  // CO 525 mg/Nm3
                                        {54, QStringLiteral("00610")},  // COREF 610
                                        {61, QStringLiteral("130")},    // O2REF 13,0
                                        {64, QStringLiteral("0015")}}); // MESSZEIT 15
    // Never averaged; "CO2", "QA" and "O2REF" have no row.
    QStringList expected = head("SolidMeasurement", "DE-ZIV-0001");
    // The CO in ppm (field 28) goes out in UNIT_MG_M3, the same unit as the mass CO of field 49.
    // T-G "0142" keeps no decimal, while T-VL "0210" gives 21.0.
    expected << v("T_Air", "UNIT_DEG_C", "", "21.0") << v("T_Flue", "UNIT_DEG_C", "", "142")
             << v("O2", "UNIT_VOL_PERCENT", "", "11.8") << v("CO_Dil", "UNIT_MG_M3", "", "420")
             << v("P_Draft", "UNIT_HPA", "", "0.12") << v("Efficiency", "UNIT_PERCENT", "", "90.2")
             << v("CO_Dil", "UNIT_MG_M3", "", "525") << v("CO_Norm", "UNIT_MG_M3", "", "610")
             << bare("Duration", "15.0") << QStringLiteral("</SolidMeasurement>");
    QCOMPARE(elementLines(exportedDocument(in, record), QStringLiteral("SolidMeasurement")),
             expected);
}

// Older CO record (kind 05). Its rows carry the _Exh suffix.
void TestDecodedRecords::olderCo()
{
    Instrument in;
    const QString record = placeFields({{1, QStringLiteral("0512403151045")},
                                        {14, QStringLiteral("061")},     // O2 6,1
                                        {17, QStringLiteral("00035")},   // CO 35
                                        {22, QStringLiteral("00049")}}); // CO-0 49
    // A CO record carries no instrument identifier and no averaging code.
    QStringList expected = head("OilGasMeasurement", "");
    // The InstrumentId stays empty even though exportedDocument sets an identifier in the fixture.
    expected << v("O2_Exh", "UNIT_VOL_PERCENT", "", "6.1") << v("CO_Dil_Exh", "UNIT_PPM", "", "35")
             << v("CO_Norm_Exh", "UNIT_PPM", "", "49") << QStringLiteral("</OilGasMeasurement>");
    QCOMPARE(elementLines(exportedDocument(in, record), QStringLiteral("OilGasMeasurement")),
             expected);
}

// Heating-check record (kind 15). Each assessed item is a three-digit code field followed by a
// two-digit points field. Points lose their leading zero ("04" becomes 4), and each code maps by
// item: 001 is false for CondHeat, DIM_TOO_HIGH for BoilerDim and PUMP_OVERDIM for PumpDim.
void TestDecodedRecords::heatingCheck()
{
    Instrument in;
    const QString record = placeFields({{1, QStringLiteral("1512403151045")},
                                        {14, QStringLiteral("100")}, // qA 10,0
                                        {17, QStringLiteral("12")},
                                        {19, QStringLiteral("025")}, // surface loss 2,5
                                        {22, QStringLiteral("04")},
                                        {24, QStringLiteral("030")}, // ventilation loss 3,0
                                        {27, QStringLiteral("03")},
                                        {29, QStringLiteral("001")}, // 3, nein
                                        {32, QStringLiteral("05")},
                                        {34, QStringLiteral("001")}, // 4, zu hoch
                                        {37, QStringLiteral("05")},  // Kesseldim.Punkte
                                        {39, QStringLiteral("003")}, // 5, Raumgef./Zeit
                                        {42, QStringLiteral("05")},
                                        {44, QStringLiteral("002")}, // 6, annähernd
                                        {47, QStringLiteral("03")},
                                        {49, QStringLiteral("001")}, // 7, überdimensioniert
                                        {52, QStringLiteral("10")},
                                        {54, QStringLiteral("002")}, // 8, mäßig
                                        {57, QStringLiteral("10")},
                                        {59, QStringLiteral("004")}, // 9, neu
                                        {62, QStringLiteral("02")},
                                        {64, QStringLiteral("000")}, // 10, -
                                        {67, QStringLiteral("00")}},
                                       97);
    // The three losses come first as percent and points pairs, from fields 14 to 27.
    QStringList expected = head("HeatingCheck", "DE-ZIV-0001");
    // FloorType code 000 gives an empty text, and its points "00" give 0.
    expected << v("FlueLoss", "UNIT_PERCENT", "", "10.0")
             << v("FlueLossPoints", "UNIT_NONE", "", "12")
             << v("SurfaceLoss", "UNIT_PERCENT", "", "2.5")
             << v("SurfaceLossPoints", "UNIT_NONE", "", "4")
             << v("VentilationLoss", "UNIT_PERCENT", "", "3.0")
             << v("VentilationLossPoints", "UNIT_NONE", "", "3") << bare("CondHeat", "false")
             << v("CondHeatPoints", "UNIT_NONE", "", "5") << bare("BoilerDim", "DIM_TOO_HIGH")
             << v("BoilerDimPoints", "UNIT_NONE", "", "5")
             << bare("BoilerThermType", "THERM_ROOM_TIME")
             << v("BoilerThermPoints", "UNIT_NONE", "", "5") << bare("HydBal", "HYD_ALMOST")
             << v("HydBalPoints", "UNIT_NONE", "", "3") << bare("PumpDim", "PUMP_OVERDIM")
             << v("PumpDimPoints", "UNIT_NONE", "", "10") << bare("TubeIns", "TUBE_MODEST")
             << v("TubeInsPoints", "UNIT_NONE", "", "10") << bare("RadThermType", "RAD_NEW")
             << v("RadThermPoints", "UNIT_NONE", "", "2") << bare("FloorType", "")
             << v("FloorPoints", "UNIT_NONE", "", "0") << QStringLiteral("</HeatingCheck>");
    // Only the HeatingCheck element is compared.
    QCOMPARE(elementLines(exportedDocument(in, record), QStringLiteral("HeatingCheck")), expected);
}

FLUXPORT_TEST_MAIN(TestDecodedRecords)
#include "tst_decodedrecords.moc"
