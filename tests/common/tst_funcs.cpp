// The text and number rules of the wire and document formats, as tables of
// the cases that can break them.
#include "common/Funcs.h"
#include "common/TbTools.h"
#include "support/TestMain.h"

#include <cmath>
#include <limits>

using namespace fluxport::common;

class TestFuncs : public QObject
{
    Q_OBJECT
private slots:
    void sfix_data();
    void sfix();
    void intstr_data();
    void intstr();
    void realStr_data();
    void realStr();
    void strInt_data();
    void strInt();
    void strReal_data();
    void strReal();
    void upStrTl();
    void testString();
    void clip();
    void lrTrim();
    void dateTexts();
    void documentTextHelpers();
    void posR_data();
    void posR();
    void copyAndCharAt();
};

// SFix pads with blanks on the right or cuts to exactly `width` characters; a width of 0 leaves
// the text as it is.
void TestFuncs::sfix_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("out");
    QTest::newRow("pad") << "AB" << 4 << "AB  ";
    QTest::newRow("cut") << "ABCDEF" << 4 << "ABCD";
    QTest::newRow("empty padded") << "" << 3 << "   ";
    QTest::newRow("width 0 unchanged") << "ABC" << 0 << "ABC";
    QTest::newRow("exact") << "ABCD" << 4 << "ABCD";
}

void TestFuncs::sfix()
{
    QFETCH(QString, in);
    QFETCH(int, width);
    QFETCH(QString, out);
    QCOMPARE(SFix(in, width), out);
}

// Intstr pads with blanks on the left, Int0str with zeros; neither cuts a number wider than
// `width`. The zeros go in front of the sign, so -5 at width 4 gives "00-5", not "-005".
void TestFuncs::intstr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("zero");
    QTest::newRow("7/3") << 7 << 3 << "  7"
                         << "007";
    QTest::newRow("never cut") << 1234 << 2 << "1234"
                               << "1234";
    QTest::newRow("42/5") << 42 << 5 << "   42"
                          << "00042";
    QTest::newRow("zeros in front of the sign") << -5 << 4 << "  -5"
                                                << "00-5";
    QTest::newRow("0/2") << 0 << 2 << " 0"
                         << "00";
    QTest::newRow("width 0") << 123 << 0 << "123"
                             << "123";
    QTest::newRow("-1 as extension index") << -1 << 5 << "   -1"
                                           << "000-1";
    // The lowest 32-bit value is the one number whose negation does not fit in the type, so it
    // must still come out whole.
    QTest::newRow("lowest") << std::numeric_limits<qint32>::min() << 0 << "-2147483648"
                            << "-2147483648";
}

void TestFuncs::intstr()
{
    QFETCH(int, value);
    QFETCH(int, width);
    QFETCH(QString, plain);
    QFETCH(QString, zero);
    QCOMPARE(Intstr(value, width), plain);
    QCOMPARE(Int0str(value, width), zero);
}

// RealStr writes a comma as the decimal separator and rounds halves away from zero: 2.5 gives "3",
// -2.5 gives "-3", and 12.25 at one decimal gives "12,3".
void TestFuncs::realStr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("out");
    QTest::newRow("12.25 halves up") << 12.25 << 0 << 1 << "12,3";
    QTest::newRow("-0.5 padded") << -0.5 << 6 << 1 << "  -0,5";
    QTest::newRow("2.5 -> 3") << 2.5 << 0 << 0 << "3";
    QTest::newRow("-2.5 -> -3") << -2.5 << 0 << 0 << "-3";
    QTest::newRow("zero with decimals") << 0.0 << 0 << 2 << "0,00";
    // 1.005 is 1.00499999999999989... in binary: 18 digits still round down.
    QTest::newRow("binary below the half") << 1.005 << 0 << 2 << "1,00";
    // 0.15 is 0.1499999999999999944...: the 18-digit expansion ends ...99994 -> rounds down.
    QTest::newRow("0.15") << 0.15 << 0 << 1 << "0,1";
    // 21.5 is exact in binary, so it keeps its last digit: "21,5".
    QTest::newRow("21.5 (0215 / 10)") << 21.5 << 0 << 1 << "21,5";
    QTest::newRow("-1.2") << -1.2 << 0 << 1 << "-1,2";
    // 9.96 at one decimal rounds to 10.0, so the carry adds a digit in front of the comma.
    QTest::newRow("carry into new digit") << 9.96 << 0 << 1 << "10,0";
    // 21 / 17.5 is 1.2, written with the two decimals asked for as "1,20".
    QTest::newRow("lambda 21/(21-3.5)") << 21.0 / 17.5 << 0 << 2 << "1,20";
    QTest::newRow("large") << 123456789.0 << 0 << 0 << "123456789";
    // 0.004 at two decimals gives "0,00", with no sign in front.
    QTest::newRow("small value rounds to zero") << 0.004 << 0 << 2 << "0,00";
    // 1e25 is 10000000000000000905969664 in binary; only 18 significant digits are kept ("...9"
    // followed by zeros), and the text is limited to 30 characters, so of the ten decimals asked
    // for only three remain (26 + 4 = 30).
    QTest::newRow("cut at 30") << 1e25 << 0 << 10 << "10000000000000000900000000,000";
}

void TestFuncs::realStr()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(QString, out);
    QCOMPARE(RealStr(value, width, decimals), out);
}

// StrInt skips text until the first digit, takes one minus directly in front of it and stops at
// the first non-digit: "T=-12.7" gives -12 and "12 34" gives 12. A '$' starts a hex run ("abc$FF"
// gives 255, because "abc" before the '$' is skipped). Results that do not fit in 32 bits, and a
// doubled minus, give 0.
void TestFuncs::strInt_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("unit behind") << "  123 kg" << 123;
    QTest::newRow("sign in text") << "T=-12.7" << -12;
    QTest::newRow("double minus") << "--5" << 0;
    QTest::newRow("plus ignored") << "+5" << 5;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("hex") << "x$1a;" << 26;
    QTest::newRow("hex after text") << "abc$FF" << 255;
    QTest::newRow("lone dollar") << "$" << 0;
    QTest::newRow("overflow") << "2147483648" << 0;
    QTest::newRow("lowest") << "-2147483648" << std::numeric_limits<qint32>::min();
    QTest::newRow("lone minus") << "-" << 0;
    QTest::newRow("blank inside") << "12 34" << 12;
    QTest::newRow("zero padded") << "0042" << 42;
    QTest::newRow("dashes") << "----" << 0;
    QTest::newRow("very long digit run") << "123456789012345678901234567890" << 0;
}

void TestFuncs::strInt()
{
    QFETCH(QString, in);
    QFETCH(int, out);
    QCOMPARE(StrInt(in), out);
}

// StrReal takes a comma or a point as the decimal separator, but only one of them ("1,234.5" gives
// 0). It reads no exponent ("1E3" gives 1), ignores text after the number ("5-" gives 5) and
// accepts a separator with no digit before it (",5" gives 0.5).
void TestFuncs::strReal_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("point and unit") << " -3.25 mbar" << -3.25;
    QTest::newRow("two separators") << "1,234.5" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("trailing minus") << "5-" << 5.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("no exponent") << "1E3" << 1.0;
    QTest::newRow("leading comma") << ",5" << 0.5;
    QTest::newRow("zero padded") << "0215" << 215.0;
    QTest::newRow("trailing comma") << "7," << 7.0;
    QTest::newRow("minus comma") << "-,25" << -0.25;
    QTest::newRow("minus twice") << "--1" << 0.0;
    // Eighty nines do not overflow as they do in StrInt: the result equals 1e80 under QCOMPARE's
    // fuzzy comparison of doubles.
    QTest::newRow("many digits") << QString(u'9').repeated(80) << 1e80;
    // Only the ASCII digits count: Arabic-Indic digits read as 0.
    QTest::newRow("not ASCII digits") << QStringLiteral("\u0661\u0662") << 0.0;
}

void TestFuncs::strReal()
{
    QFETCH(QString, in);
    QFETCH(double, out);
    QCOMPARE(StrReal(in), out);
}

// UpStrTl changes a–z and äöü to capitals but leaves ß and é as they are.
void TestFuncs::upStrTl()
{
    QCOMPARE(UpStrTl(QStringLiteral("straße")), QStringLiteral("STRAßE"));
    QCOMPARE(UpStrTl(QStringLiteral("Müller äöü ÄÖÜ é")), QStringLiteral("MÜLLER ÄÖÜ ÄÖÜ é"));
}

// TestString is true once the text holds any character other than code 32; null and all-blank text
// are false.
void TestFuncs::testString()
{
    QVERIFY(!TestString(QString()));
    QVERIFY(!TestString(QStringLiteral("   ")));
    QVERIFY(TestString(QStringLiteral(" x ")));
    QVERIFY(TestString(QStringLiteral("\t"))); // only code 32 counts as blank
}

// With low above high, Clip returns low (3 in 5..0 gives 5). ClipDouble maps NaN and minus
// infinity to the lower bound.
void TestFuncs::clip()
{
    QCOMPARE(Clip(7, 0, 5), 5);
    QCOMPARE(Clip(-1, 0, 5), 0);
    QCOMPARE(Clip(3, 5, 0), 5);
    QCOMPARE(ClipDouble(12.0, 0, 10), 10.0);
    QCOMPARE(ClipDouble(std::nan(""), 2, 10), 2.0);
    QCOMPARE(ClipDouble(-std::numeric_limits<double>::infinity(), 0, 10), 0.0);
}

// LRTrim removes only code 32 from both ends, so tabs stay; all-blank text becomes empty.
void TestFuncs::lrTrim()
{
    QCOMPARE(LRTrim(QStringLiteral("  ab c  ")), QStringLiteral("ab c"));
    QCOMPARE(LRTrim(QStringLiteral("\tab\t ")), QStringLiteral("\tab\t"));
    QCOMPARE(LRTrim(QStringLiteral("   ")), QString());
}

// IsoDatetime writes the milliseconds with four digits after a colon.
// FormatDatumZeitmitMilisekunden writes them with at least two digits: 45 gives "45", 5 gives "05"
// and 123 gives "123".
void TestFuncs::dateTexts()
{
    const QDateTime a(QDate(2024, 3, 7), QTime(9, 5, 2, 45));
    QCOMPARE(IsoDatetime(a), QStringLiteral("2024-03-07 09:05:02:0045"));
    QCOMPARE(FormatDatumZeitmitMilisekunden(a), QStringLiteral("07.03.2024_09:05:02:45"));
    QCOMPARE(FormatDatumZeitmitMilisekunden(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2, 123))),
             QStringLiteral("07.03.2024_09:05:02:123"));
    QCOMPARE(FormatDatumZeitmitMilisekunden(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2, 5))),
             QStringLiteral("07.03.2024_09:05:02:05"));
    // GetGuid depends on the clock, so only its shape is checked: the same date-and-time pattern
    // with two or three millisecond digits.
    const QString guid = GetGuid();
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}_\\d\\d:\\d\\d:\\d\\d:\\d{2,3}$"))
                 .match(guid)
                 .hasMatch(),
             qPrintable(guid));
}

void TestFuncs::documentTextHelpers()
{
    // xml_conv_float turns each comma into a point, so lists joined with ';' keep their
    // separators.
    QCOMPARE(xml_conv_float(QStringLiteral("1,5;2,5")), QStringLiteral("1.5;2.5"));
    // RemoveRightCharacters drops blanks, tabs, '/', '.' and ',' anywhere in the text and keeps
    // digits and letters.
    QCOMPARE(RemoveRightCharacters(QStringLiteral(" 12/3.4, ")), QStringLiteral("1234"));
    QCOMPARE(RemoveRightCharacters(QStringLiteral("\tVitola ")), QStringLiteral("Vitola"));
    // ExtractNumbers keeps only the digits and gives empty text when there are none.
    QCOMPARE(ExtractNumbers(QStringLiteral("Nr. 4a-7")), QStringLiteral("47"));
    QCOMPARE(ExtractNumbers(QStringLiteral("kW")), QString());
}

// PosR gives the 1-based start of the last match, 0 when there is none or when sub is empty;
// matches may overlap, so "aa" in "aaa" is found at 2.
void TestFuncs::posR_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::newRow("last of two") << "ab"
                                 << "abcab" << 4;
    QTest::newRow("absent") << "x"
                            << "abc" << 0;
    QTest::newRow("empty sub") << ""
                               << "abc" << 0;
    QTest::newRow("overlapping") << "aa"
                                 << "aaa" << 2;
    QTest::newRow("path") << "/"
                          << "/InstrumentToPc/Instrument" << 16;
}

void TestFuncs::posR()
{
    QFETCH(QString, sub);
    QFETCH(QString, text);
    QFETCH(int, pos);
    QCOMPARE(PosR(sub, text), pos);
}

// Copy and CharAt count from 1. Copy cuts at the end of the text ("01" from 12), gives empty text
// when the start is past the end or the count is negative, and a start of 0 uses up one of the
// count ("0" from Copy(s, 0, 2)). CharAt gives a null QChar outside 1..length.
void TestFuncs::copyAndCharAt()
{
    const QString s = QStringLiteral("0003020001201");
    QCOMPARE(Copy(s, 1, 4), QStringLiteral("0003"));
    QCOMPARE(Copy(s, 12, 5), QStringLiteral("01"));
    QCOMPARE(Copy(s, 14, 3), QString());
    QCOMPARE(Copy(s, 0, 2), QStringLiteral("0"));
    QCOMPARE(Copy(s, 5, -1), QString());
    QCOMPARE(CharAt(s, 5), QChar(u'0'));
    QCOMPARE(CharAt(s, 14), QChar());
    QCOMPARE(CharAt(s, 0), QChar());
}

FLUXPORT_TEST_MAIN(TestFuncs)
#include "tst_funcs.moc"
