// German names, units, code words and titles the viewer shows.

#include "app/viewer/CodeWordTexts.h"
#include "app/viewer/DisplayFormat.h"
#include "app/viewer/FireplaceLabels.h"
#include "app/viewer/UnitTexts.h"
#include "app/viewer/ValueNames.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::app;

class TestViewerTexts : public QObject
{
    Q_OBJECT

private slots:
    // Rows pair a code name with its expected German text. The last two rows show that an unknown
    // name comes back unchanged and that matching is case-sensitive, so a lowercase spelling of a
    // known name is not translated.
    void valueNames_data()
    {
        QTest::addColumn<QString>("ziv");
        QTest::addColumn<QString>("german");
        QTest::newRow("T_Flue") << "T_Flue"
                                << "Abgastemperatur";
        QTest::newRow("T_Air") << "T_Air"
                               << "Verbrennungslufttemperatur";
        QTest::newRow("O2") << "O2"
                            << "Sauerstoff";
        QTest::newRow("CO2") << "CO2"
                             << "Kohlendioxid";
        QTest::newRow("CO_Dil") << "CO_Dil"
                                << "Kohlenmonoxid (verd\u00fcnnt)";
        QTest::newRow("CO_Norm") << "CO_Norm"
                                 << "CO unverd\u00fcnnt";
        QTest::newRow("Q_Flue") << "Q_Flue"
                                << "Abgasverlust";
        QTest::newRow("Efficiency") << "Efficiency"
                                    << "Wirkungsgrad";
        QTest::newRow("P_Draft") << "P_Draft"
                                 << "F\u00f6rderdruck";
        QTest::newRow("Lambda") << "Lambda"
                                << "Luftzahl";
        QTest::newRow("Soot_2") << "Soot_2"
                                << "Ru\u00dfzahl 2";
        QTest::newRow("P_Ring") << "P_Ring"
                                << "Druck Ringspalt";
        // A name with a suffix such as _44B gets its own text, distinct from the text of the base
        // name.
        QTest::newRow("44B") << "T_Flue_44B"
                             << "Abgastemperatur (44. BImSchV)";
        QTest::newRow("CO measurement") << "CO_Dil_Exh"
                                        << "Kohlenmonoxid verd\u00fcnnt (CO-Messung)";
        QTest::newRow("heating") << "PumpDim"
                                 << "Heizungspumpe";
        QTest::newRow("heating points") << "BoilerDimPoints"
                                        << "Kesseldimensionierung, Punkte";
        QTest::newRow("unknown") << "Foo_Bar"
                                 << "Foo_Bar";
        QTest::newRow("case counts") << "t_flue"
                                     << "t_flue";
    }

    void valueNames()
    {
        QFETCH(QString, ziv);
        QFETCH(QString, german);
        // Each row compares the lookup result exactly, so a trailing space or a differently
        // encoded umlaut fails the row.
        QCOMPARE(valueDisplayName(ziv), german);
    }

    // UNIT_NONE maps to an empty string, an unrecognised code passes through as itself, and an
    // empty code stays empty. The degree sign and the superscript three are compared as exact code
    // points.
    void units_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("german");
        QTest::newRow("deg C") << "UNIT_DEG_C"
                               << "\u00b0C";
        QTest::newRow("vol %") << "UNIT_VOL_PERCENT"
                               << "Vol.-%";
        QTest::newRow("ppm") << "UNIT_PPM"
                             << "ppm";
        QTest::newRow("hPa") << "UNIT_HPA"
                             << "hPa";
        QTest::newRow("Pa") << "UNIT_PA"
                            << "Pa";
        QTest::newRow("%") << "UNIT_PERCENT"
                           << "%";
        QTest::newRow("mg/m3") << "UNIT_MG_M3"
                               << "mg/m\u00b3";
        QTest::newRow("mg/kWh") << "UNIT_MG_KWH"
                                << "mg/kWh";
        QTest::newRow("none") << "UNIT_NONE"
                              << "";
        QTest::newRow("unknown") << "UNIT_G_M3"
                                 << "UNIT_G_M3";
        QTest::newRow("missing") << ""
                                 << "";
    }

    void units()
    {
        QFETCH(QString, code);
        QFETCH(QString, german);
        QCOMPARE(unitDisplayText(code), german);
    }

    // Only a number with a single dot becomes a comma decimal: "123.4" gives "123,4", while
    // "1.2.3" and a hyphenated date stay as given. Booleans become ja or nein, known code words
    // get German phrases, and other text passes through untouched.
    void valueTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("german");
        QTest::newRow("decimal") << "123.4"
                                 << "123,4";
        QTest::newRow("negative") << "-5.0"
                                  << "-5,0";
        QTest::newRow("whole") << "12"
                               << "12";
        QTest::newRow("two points") << "1.2.3"
                                    << "1.2.3";
        QTest::newRow("date") << "2024-03-01"
                              << "2024-03-01";
        // Only the lowercase words true and false are mapped; the "other" row shows that an
        // already German "Ja" is not treated as a boolean.
        QTest::newRow("true") << "true"
                              << "ja";
        QTest::newRow("false") << "false"
                               << "nein";
        QTest::newRow("boiler control") << "THERM_OUT_TIME"
                                        << "au\u00dfentemperaturgef\u00fchrt mit Zeitprogramm";
        QTest::newRow("pump") << "PUMP_REG_OK"
                              << "geregelt, korrekt";
        QTest::newRow("balancing") << "HYD_ALMOST"
                                   << "ann\u00e4hernd";
        QTest::newRow("floor") << "FLOOR_ROOM"
                               << "Einzelraumregelung";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("other") << "Ja"
                               << "Ja";
    }

    void valueTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, german);
        QCOMPARE(valueDisplayText(value), german);
    }

    // An empty rating shows an en dash as a placeholder, but an empty averaging code yields a null
    // QString, so the two functions handle missing input differently. Unknown ratings such as
    // PASSED pass through.
    void ratingsAndAverages()
    {
        QCOMPARE(ratingDisplayText(u"RES_OK"), QStringLiteral("in Ordnung"));
        QCOMPARE(ratingDisplayText(u"RES_NOT_OK"), QStringLiteral("nicht in Ordnung"));
        QCOMPARE(ratingDisplayText(u"RES_NOT_CHECKED"), QStringLiteral("nicht gepr\u00fcft"));
        QCOMPARE(ratingDisplayText(u""), QStringLiteral("\u2013"));
        QCOMPARE(ratingDisplayText(u"PASSED"), QStringLiteral("PASSED"));
        // Averaging codes carry seconds: 30 stays in seconds, while 180, 900 and 1800 are shown as
        // 3, 15 and 30 minutes.
        QCOMPARE(averageDisplayText(u"AVG_30"), QStringLiteral("30-s-Mittelwert"));
        QCOMPARE(averageDisplayText(u"AVG_180"), QStringLiteral("3-min-Mittelwert"));
        QCOMPARE(averageDisplayText(u"AVG_900"), QStringLiteral("15-min-Mittelwert"));
        QCOMPARE(averageDisplayText(u"AVG_1800"), QStringLiteral("30-min-Mittelwert"));
        QCOMPARE(averageDisplayText(u"AVG_NONE"), QStringLiteral("ohne Mittelung"));
        QCOMPARE(averageDisplayText(u""), QString());
    }

    // Unknown fuel codes and field names, such as FUEL_X and Colour, pass through unchanged.
    void fireplaceLabels()
    {
        QCOMPARE(fuelDisplayText(u"FUEL_NAT_GAS"), QStringLiteral("Erdgas"));
        QCOMPARE(fuelDisplayText(u"FUEL_BROWN_COAL"), QStringLiteral("Braunkohle"));
        QCOMPARE(fuelDisplayText(u"FUEL_X"), QStringLiteral("FUEL_X"));
        QCOMPARE(fuelFieldLabel(u"CO2Max"), QStringLiteral("CO2max"));
        QCOMPARE(boilerFieldLabel(u"BurnerMaufacturer"), QStringLiteral("Brennerhersteller"));
        QCOMPARE(boilerFieldLabel(u"Colour"), QStringLiteral("Colour"));
    }

    // Only a zero-padded year-month-day date is rewritten as day.month.year. Input already in
    // German form, or without padding, is returned as given.
    void datesAndTitles()
    {
        QCOMPARE(germanDate(QStringLiteral("2024-03-01")), QStringLiteral("01.03.2024"));
        QCOMPARE(germanDate(QStringLiteral("01.03.2024")), QStringLiteral("01.03.2024"));
        QCOMPARE(germanDate(QStringLiteral("2024-3-1")), QStringLiteral("2024-3-1"));

        // The title joins the German name of the kind, the German date and the time with spaces.
        // With the date cleared, the date and its separator drop out, leaving kind and time.
        FetchMeasurement m;
        m.kind = MeasurementKind::FourPa;
        m.date = QStringLiteral("2024-03-06");
        m.time = QStringLiteral("09:00:00");
        QCOMPARE(measurementTitle(m), QStringLiteral("4-Pa-Pr\u00fcfung 06.03.2024 09:00:00"));
        m.kind = MeasurementKind::VisualInspection;
        m.date.clear();
        QCOMPARE(measurementTitle(m), QStringLiteral("Sichtpr\u00fcfung 09:00:00"));

        // A default customer is titled "ohne Kunde", an id gives "Kunde <id>", and a name is
        // appended after an en dash only once it is set.
        FetchCustomer c;
        QCOMPARE(customerTitle(c), QStringLiteral("ohne Kunde"));
        c.id = QStringLiteral("2001");
        QCOMPARE(customerTitle(c), QStringLiteral("Kunde 2001"));
        c.address.name = QStringLiteral("Huber");
        QCOMPARE(customerTitle(c), QStringLiteral("Kunde 2001 \u2013 Huber"));

        // Fireplace titles follow the same pattern: the number first, then the install place after
        // an en dash once it is present.
        FetchFireplace f;
        f.number = QStringLiteral("01");
        QCOMPARE(fireplaceTitle(f), QStringLiteral("Feuerst\u00e4tte 01"));
        f.installPlace = QStringLiteral("Keller");
        QCOMPARE(fireplaceTitle(f), QStringLiteral("Feuerst\u00e4tte 01 \u2013 Keller"));
    }

    // With no values there is no total. Here the two ...Points entries are added, 12 + 5.5 = 17.5,
    // while FlueLoss at 10.0 does not count.
    void heatingPoints()
    {
        FetchMeasurement m;
        QVERIFY(!totalPoints(m).has_value());
        // Each value is an aggregate whose first two fields are the name and the text; the other
        // three are left default.
        m.values = {{QStringLiteral("FlueLoss"), QStringLiteral("10.0"), {}, {}, {}},
                    {QStringLiteral("FlueLossPoints"), QStringLiteral("12"), {}, {}, {}},
                    {QStringLiteral("BoilerDimPoints"), QStringLiteral("5.5"), {}, {}, {}}};
        QCOMPARE(totalPoints(m).value(), 17.5);
        // Decimals get a comma, a zero fraction is dropped, and there is no thousands grouping:
        // 1234.0 gives "1234".
        QCOMPARE(germanNumber(17.5), QStringLiteral("17,5"));
        QCOMPARE(germanNumber(1234.0), QStringLiteral("1234"));
    }
};

// Expands to the test entry point that runs this class.
FLUXPORT_TEST_MAIN(TestViewerTexts)
#include "tst_viewer_texts.moc"
