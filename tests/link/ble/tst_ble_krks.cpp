// Serial numbers of the analysers: advertised name -> numeric serial number
// -> label, and which advertised names count as analysers.
#include "link/ble/KrKs.h"
#include "support/TestMain.h"

using namespace fluxport::link::ble;

// Checks the name-to-serial-number functions against fixed expectations, with no module or
// instrument involved.
class TestKrKs : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives an advertised name with its expected result text, numeric value, message and
    // label; a rejected name expects "FEHLER" in both texts and the label "KRP.-0000", while the
    // number still holds whatever was computed.
    void serialNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint32>("sernrInt");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("label");

        // Worked example: T is the fourth letter of the year table, so 2003; A is the first month
        // letter, so 01; the running number 0042 follows, giving 2003010042.
        QTest::newRow("TA0042") << "TA0042"
                                << "2003010042" << 2003010042 << ""
                                << "KRTA-0042";
        QTest::newRow("August 2020") << "NJ0001"
                                     << "2020080001" << 2020080001 << ""
                                     << "KRNJ-0001";
        // The label prefix changes from KR to KS between the August 2020 and September 2020 rows.
        QTest::newRow("September 2020") << "NK0001"
                                        << "2020090001" << 2020090001 << ""
                                        << "KSNK-0001";
        QTest::newRow("December 2020") << "NN9999"
                                       << "2020129999" << 2020129999 << ""
                                       << "KSNN-9999";
        QTest::newRow("year A is 2009") << "AA0001"
                                        << "2009010001" << 2009010001 << ""
                                        << "KRAA-0001";
        QTest::newRow("July is H") << "PH0100"
                                   << "2000070100" << 2000070100 << ""
                                   << "KRPH-0100";
        // G is in neither table: the expected 10000 + 1234 shows that the year and month add
        // nothing, while the running number is still counted.
        QTest::newRow("G is no year") << "GA1234"
                                      << "FEHLER" << 10000 + 1234 << "FEHLER"
                                      << "KRP.-0000";
        // A running number of 0 is rejected even though the year and month letters are valid.
        QTest::newRow("running number 0") << "PA0000"
                                          << "FEHLER" << 2000010000 << "FEHLER"
                                          << "KRP.-0000";
        QTest::newRow("G is no month") << "TG0042"
                                       << "FEHLER" << 2003000042 << "FEHLER"
                                       << "KRP.-0000";
        QTest::newRow("short name padded, number read leniently")
            << "TA42"
            << "2003010042" << 2003010042 << ""
            << "KRTA-0042";
        // "-042" is read as -42, so 2003010000 − 42 = 2003009958, and the name is then rejected.
        QTest::newRow("running number negative") << "TA-042"
                                                 << "FEHLER" << 2003009958 << "FEHLER"
                                                 << "KRP.-0000";
        QTest::newRow("long name cut") << "TA0042X"
                                       << "2003010042" << 2003010042 << ""
                                       << "KRTA-0042";
        QTest::newRow("empty") << ""
                               << "FEHLER" << 0 << "FEHLER"
                               << "KRP.-0000";
    }
    void serialNumber()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(qint32, sernrInt);
        QFETCH(QString, msg);
        QFETCH(QString, label);

        // Both functions are fed the same name, so the label must agree with the number it stands
        // for.
        const SerienNrInt result = CalcSerienNrInt(name);
        QCOMPARE(result.result, number);
        QCOMPARE(result.SernrInt, sernrInt);
        QCOMPARE(result.sMsgString, msg);
        QCOMPARE(deviceLabel(name), label);
    }

    // Converts numbers back to labels; a year or month outside its table is printed as '.'.
    void labelFromNumber_data()
    {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("2003010042") << 2003010042 << "KRTA-0042";
        QTest::newRow("zero") << 0 << "KRP.-0000";
        // Year 21 falls one past the 21-letter year table, whose indices run from 0 to 20, that
        // is, 2000 to 2020.
        QTest::newRow("year 21 is no letter") << 2021010001 << "KS.A-0001";
        QTest::newRow("month 13 is no letter") << 2003130001 << "KRT.-0001";
        // Zero and negative numbers give the same fallback label as rejected names.
        QTest::newRow("negative") << -5 << "KRP.-0000";
        QTest::newRow("first KS month") << 2020090000 << "KSNK-0000";
    }
    void labelFromNumber()
    {
        QFETCH(qint32, number);
        QFETCH(QString, label);
        QCOMPARE(CalcSerienNrStr(number), label);
    }

    // The year table leaves out G, I, O, Q and V; the month table leaves out G and I, which is why
    // those letters fail above.
    void tables()
    {
        QCOMPARE(QString::fromStdU16String(std::u16string(jahrchar)),
                 QStringLiteral("PRSTUWXYZABCDEFHJKLMN"));
        QCOMPARE(QString::fromStdU16String(std::u16string(monatchar)),
                 QStringLiteral("ABCDEFHJKLMN"));
    }

    // The rows expect two upper-case ASCII letters followed by four digits; GA1234 passes this
    // shape check even though it yields no valid serial number.
    void checkname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("analyser");
        QTest::newRow("TA0042") << "TA0042" << true;
        QTest::newRow("GA1234 has the form") << "GA1234" << true;
        QTest::newRow("lower case") << "ta0042" << false;
        QTest::newRow("one lower") << "Ta0042" << false;
        QTest::newRow("7 characters") << "TA00421" << false;
        QTest::newRow("5 characters") << "TA004" << false;
        QTest::newRow("letter in position 3") << "TAB042" << false;
        QTest::newRow("digit in position 1") << "1A0042" << false;
        QTest::newRow("umlaut") << QStringLiteral("ÄA0042") << false;
        QTest::newRow("blank") << "TA 042" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("module default name") << "RN4020_1C2D" << false;
    }
    void checkname()
    {
        QFETCH(QString, name);
        QFETCH(bool, analyser);
        QCOMPARE(Checkname(name), analyser);
    }
};

FLUXPORT_TEST_MAIN(TestKrKs)
#include "tst_ble_krks.moc"
