// The installation number as the fetch stores it, and the year split off a
// type-and-year field.
#include "acquisition/InstallationNumber.h"
#include "acquisition/TypeYear.h"
#include "support/TestMain.h"

#include <QTest>

using namespace fluxport::acquisition;

// Table-driven checks of two text helpers: normaliseAnr, which returns the stored form of an
// installation number, and xziv_xtract_year_str, which moves a year off the end of a type field.
class TestCustomerText : public QObject
{
    Q_OBJECT

private slots:
    void installationNumber_data();
    void installationNumber();
    void yearSplit_data();
    void yearSplit();
};

// Each row pairs raw field text with its expected stored form: the digits lose their leading zeros
// and are padded to two, three digits are kept whole, and any text that yields no number above
// zero becomes "01".
void TestCustomerText::installationNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("one digit with blank") << " 3"
                                          << "03";
    QTest::newRow("seven") << "7"
                           << "07";
    // Zero counts as no number, so "0" and "00" fall back to "01" just like empty, blank and
    // letter input.
    QTest::newRow("zero") << "0"
                          << "01";
    QTest::newRow("double zero") << "00"
                                 << "01";
    QTest::newRow("empty") << ""
                           << "01";
    QTest::newRow("blanks") << "   "
                            << "01";
    QTest::newRow("unreadable") << "ab"
                                << "01";
    QTest::newRow("two digits") << "12"
                                << "12";
    QTest::newRow("three digits stay") << "123"
                                       << "123";
    // Leading zeros go before padding: "0004" is 4, which is padded to "04" rather than kept as
    // four characters.
    QTest::newRow("leading zeros") << "0004"
                                   << "04";
    QTest::newRow("trailing text") << "5 "
                                   << "05";
}

// Runs once per row above; QFETCH binds the row's columns to locals of the same names.
void TestCustomerText::installationNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(normaliseAnr(text), stored);
}

// Rows give the field text, the year variable before the call, and both after it. A trailing
// four-digit number above 1900 is cut off the text, with the blank before it kept, and replaces
// the year. In every other row both stay untouched, which the non-empty yearBefore values make
// visible.
void TestCustomerText::yearSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yearBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("yearAfter");
    QTest::newRow("type and year") << "Vitola 2015"
                                   << ""
                                   << "Vitola "
                                   << "2015";
    QTest::newRow("no blank") << "Logano2001"
                              << "x"
                              << "Logano"
                              << "2001";
    QTest::newRow("type with digits") << "Typ B12"
                                      << "keep"
                                      << "Typ B12"
                                      << "keep";
    // The bounds: 1899 and 1900 are left in the text, and 1901 is the first number split off.
    QTest::newRow("1899 is no year") << "Kessel 1899"
                                     << "1990"
                                     << "Kessel 1899"
                                     << "1990";
    QTest::newRow("1900 is no year") << "Kessel 1900"
                                     << ""
                                     << "Kessel 1900"
                                     << "";
    QTest::newRow("1901 is a year") << "Kessel 1901"
                                    << ""
                                    << "Kessel "
                                    << "1901";
    // A year with nothing before it leaves the text empty.
    QTest::newRow("year alone") << "2020"
                                << ""
                                << ""
                                << "2020";
    QTest::newRow("short text") << "99"
                                << "y"
                                << "99"
                                << "y";
    QTest::newRow("empty") << ""
                           << "2000"
                           << ""
                           << "2000";
}

// The helper changes both arguments in place, so year starts as the row's prior value and text is
// compared after the call.
void TestCustomerText::yearSplit()
{
    QFETCH(QString, text);
    QFETCH(QString, yearBefore);
    QFETCH(QString, textAfter);
    QFETCH(QString, yearAfter);
    QString year = yearBefore;
    xziv_xtract_year_str(text, year);
    QCOMPARE(text, textAfter);
    QCOMPARE(year, yearAfter);
}

FLUXPORT_TEST_MAIN(TestCustomerText)
#include "tst_customer_text.moc"
