/*
 * Builds the simulator's two built-in profiles, "default" and "legacy", entirely from constant
 * data in code. Small helpers turn UTF-16 literals into QStrings, numbers and flags into
 * FieldValues, and literal pair lists into ValueMaps. Further helpers build installations and
 * measurements. Per-profile functions assemble customers and measurements, and defaultProfile and
 * legacyProfile join these with an identity, testers and one shared fuel table. builtinProfile
 * picks a profile by name and builtinProfileNames lists the names it accepts. Every call builds a
 * new Profile, so callers share no state.
 */
#include "simulator/BuiltinProfiles.h"

#include <initializer_list>
#include <utility>

namespace fluxport::sim {

namespace {

using Entry = std::pair<const char16_t*, FieldValue>;

// Shorthand so each table entry below fits in one pair: a plain number reading.
FieldValue n(double v)
{
    return FieldValue::ofNumber(v);
}

// Shorthand for a flag reading. OELDERIV and Ölderiv. are the only keys below that use it.
FieldValue yes(bool v)
{
    return FieldValue::ofFlag(v);
}

// Keeps the key in the map but gives it the value FieldValue::missingValue returns, which is not
// the same as leaving the key out. RUSSZ, NO, NO_Norm and TTAU44 below use it.
FieldValue none()
{
    return FieldValue::missingValue();
}

// Inserts the pairs in list order into a fresh ValueMap, converting each UTF-16 key to QString on
// the way.
ValueMap values(std::initializer_list<Entry> entries)
{
    ValueMap out;
    for (const Entry& e : entries)
        out.insert(QString::fromUtf16(e.first), e.second);
    return out;
}

// Fields go year, month, day, hour, minute, with no range check. The dates used below are all
// real; 2024-02-29 is a leap day.
Stamp at(int year, int month, int day, int hour, int minute)
{
    return {year, month, day, hour, minute};
}

// Reads the literal as UTF-16 up to its terminating null, which keeps umlauts and ß intact.
QString t(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Readings of a negative-pressure test in Pa, drifting between -3.8 and -4.6.
QList<std::optional<double>> pressureReadings(int count, int seed)
{
    // Each reading is -(38 + r)/10 with r = (7k + seed) mod 9, so r runs 0..8. Because 7 and 9
    // share no factor, any nine consecutive k give all nine values. Example with seed 0: k = 0, 1,
    // 2 give r = 0, 7, 5, that is -3.8, -4.5, -4.3. Every entry holds a value; the caller clears
    // any gaps it wants.
    QList<std::optional<double>> out;
    for (int k = 0; k < count; ++k)
        out.append(-(38 + (k * 7 + seed) % 9) / 10.0);
    return out;
}

// Sixteen fuels, shared by both profiles in this list order. Every field is text written with a
// decimal comma, so nothing is parsed or rounded on its way into Fuel. The last field is "0" for
// the first ten entries and "1" for the last six.
QList<Fuel> germanFuels()
{
    return {
        {t(u"Heizöl EL"), t(u"15,4"), t(u"0,68"), t(u"0,007"), t(u"3,0"), t(u"10,45"), t(u"11,15"),
         t(u"11,86"), t(u"0")},
        {t(u"Erdgas E"), t(u"11,8"), t(u"0,66"), t(u"0,009"), t(u"3,0"), t(u"9,52"), t(u"10,52"),
         t(u"10,35"), t(u"0")},
        {t(u"Erdgas LL"), t(u"11,6"), t(u"0,66"), t(u"0,009"), t(u"3,0"), t(u"8,26"), t(u"9,23"),
         t(u"8,83"), t(u"0")},
        {t(u"Stadtgas"), t(u"10,0"), t(u"0,63"), t(u"0,011"), t(u"3,0"), t(u"3,89"), t(u"4,63"),
         t(u"4,43"), t(u"0")},
        {t(u"Kokereigas"), t(u"10,3"), t(u"0,60"), t(u"0,011"), t(u"3,0"), t(u"4,31"), t(u"5,02"),
         t(u"4,79"), t(u"0")},
        {t(u"Propan"), t(u"13,7"), t(u"0,63"), t(u"0,008"), t(u"3,0"), t(u"23,80"), t(u"25,80"),
         t(u"25,89"), t(u"0")},
        {t(u"Butan"), t(u"14,1"), t(u"0,63"), t(u"0,008"), t(u"3,0"), t(u"30,94"), t(u"33,44"),
         t(u"34,39"), t(u"0")},
        {t(u"Flüssiggas"), t(u"13,9"), t(u"0,63"), t(u"0,008"), t(u"3,0"), t(u"27,37"), t(u"29,62"),
         t(u"30,14"), t(u"0")},
        {t(u"Heizöl S"), t(u"15,9"), t(u"0,70"), t(u"0,007"), t(u"3,0"), t(u"10,28"), t(u"10,87"),
         t(u"11,20"), t(u"0")},
        {t(u"Biogas"), t(u"17,6"), t(u"0,68"), t(u"0,009"), t(u"3,0"), t(u"5,71"), t(u"6,81"),
         t(u"6,00"), t(u"0")},
        {t(u"Braunkohle"), t(u"19,3"), t(u"0,90"), t(u"0,000"), t(u"13,0"), t(u"5,57"), t(u"6,34"),
         t(u"5,53"), t(u"1")},
        {t(u"Steinkohle"), t(u"18,7"), t(u"0,80"), t(u"0,000"), t(u"13,0"), t(u"7,95"), t(u"8,30"),
         t(u"8,33"), t(u"1")},
        {t(u"Koks"), t(u"20,5"), t(u"0,75"), t(u"0,000"), t(u"13,0"), t(u"7,37"), t(u"7,50"),
         t(u"7,98"), t(u"1")},
        {t(u"Holzpellets"), t(u"20,3"), t(u"0,65"), t(u"0,000"), t(u"13,0"), t(u"4,43"), t(u"5,41"),
         t(u"4,90"), t(u"1")},
        {t(u"Scheitholz"), t(u"20,3"), t(u"0,65"), t(u"0,000"), t(u"13,0"), t(u"3,79"), t(u"4,85"),
         t(u"4,15"), t(u"1")},
        {t(u"Holzhackschnitzel"), t(u"20,3"), t(u"0,65"), t(u"0,000"), t(u"13,0"), t(u"3,42"),
         t(u"4,63"), t(u"3,80"), t(u"1")},
    };
}

// Pads the texts with empty strings up to fourteen and hands the first fourteen, in order, to the
// Installation. A shorter list leaves the trailing fields empty, and any text past the fourteenth
// is dropped. Every call below passes all fourteen, some of them empty.
Installation installation(std::initializer_list<const char16_t*> fields)
{
    QStringList f;
    for (const char16_t* s : fields)
        f.append(t(s));
    while (f.size() < 14)
        f.append(QString());
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13]};
}

// Sets only kind, time, customer, tester and fuel. Everything else keeps Measurement's defaults
// until the caller fills in values, extensions, pressures or texts. Callers that omit fuel get 0.
Measurement measurement(int kind, Stamp time, int customer, int tester, int fuel = 0)
{
    Measurement m;
    m.kind = kind;
    m.time = time;
    m.customer = customer;
    m.tester = tester;
    m.fuel = fuel;
    return m;
}

// --- default (NX41) -----------------------------------------------------------

QList<Customer> nx41Customers()
{
    // Five customers with text numbers, not all of them digits ("A-20"). One customer has an empty
    // phone. Installation numbers include "01" and "02" with leading zeros, and one customer's
    // only installation is numbered "7". The second customer has three installations. One
    // installation leaves its three burner fields empty. Some names and texts contain commas and
    // an ampersand.
    return {
        {t(u"10001"),
         t(u"Müller & Söhne GmbH"),
         t(u"Hauptstraße 12"),
         t(u"70173"),
         t(u"Stuttgart"),
         t(u"0711 1234560"),
         {installation({u"1", u"Müller & Söhne GmbH", u"Hauptstraße 12", u"70173", u"Stuttgart",
                        u"Heizraum Keller", u"Thermotec", u"Vitalon 300 2015", u"24 kW",
                        u"Brenntec", u"BT 2.1 2015", u"Gebläsebrenner", u"Heizöl EL",
                        u"Öl-Brennwertkessel"})}},
        {t(u"10002"),
         t(u"Familie Özdemir"),
         t(u"Lindenallee 4"),
         t(u"71634"),
         t(u"Ludwigsburg"),
         t(u"07141 987654"),
         {installation({u"1", u"Wohnhaus", u"Lindenallee 4", u"71634", u"Ludwigsburg",
                        u"Dachgeschoss", u"Kesselwerk Süd", u"Gastherm 24 2018", u"24 kW",
                        u"Kesselwerk Süd", u"integriert 2018", u"Vormischbrenner", u"Erdgas E",
                        u"Gas-Brennwerttherme"}),
          installation({u"2", u"Einliegerwohnung", u"Lindenallee 4a", u"71634", u"Ludwigsburg",
                        u"Keller", u"Kesselwerk Süd", u"Gastherm 11 2012", u"11 kW",
                        u"Kesselwerk Süd", u"integriert 2012", u"atmosphärisch", u"Erdgas E",
                        u"Gas-Heizwerttherme"}),
          installation({u"3", u"Werkstatt", u"Gartenstraße 2", u"71634", u"Ludwigsburg",
                        u"Werkstatt", u"Holzfeuer", u"Pelletmax 15 2020", u"15 kW", u"Holzfeuer",
                        u"PM-B 2020", u"Pelletbrenner", u"Holzpellets", u"Pelletkessel"})}},
        {t(u"10003"),
         t(u"Bäckerei Schröder"),
         t(u"Marktplatz 1"),
         t(u"72070"),
         t(u"Tübingen"),
         t(u"07071 556677"),
         {installation({u"01", u"Backstube", u"Marktplatz 1", u"72070", u"Tübingen",
                        u"Backstube hinten", u"Kesselbau Nord", u"NT-Gas 45 2009", u"45 kW",
                        u"Brenntec", u"BG 4 2009", u"Gebläsebrenner", u"Erdgas LL",
                        u"Gas-Niedertemperaturkessel"}),
          installation({u"02", u"Wohnung über der Backstube", u"Marktplatz 1", u"72070",
                        u"Tübingen", u"Dachboden", u"Holzfeuer", u"Pelletmax 25 2021", u"25 kW",
                        u"Holzfeuer", u"PM-C 2021", u"Pelletbrenner", u"Holzpellets",
                        u"Pelletkessel"})}},
        {t(u"A-20"),
         t(u"Gemeinde Großheubach"),
         t(u"Rathausplatz 1"),
         t(u"63920"),
         t(u"Großheubach"),
         t(u"09371 99990"),
         {installation({u"7", u"Rathaus, Heizzentrale", u"Rathausplatz 1", u"63920", u"Großheubach",
                        u"Heizraum Untergeschoss", u"Kesselbau Nord", u"Duoplex 120 2011",
                        u"120 kW", u"Brenntec", u"BG 12 2011", u"Zweistoffbrenner", u"Erdgas E",
                        u"Gas-Niedertemperaturkessel"})}},
        {t(u"10005"),
         t(u"Weiß, Jörg"),
         t(u"Kirchgasse 7"),
         t(u"72764"),
         t(u"Reutlingen"),
         QString(),
         {installation({u"1", u"Weiß, Jörg", u"Kirchgasse 7", u"72764", u"Reutlingen",
                        u"Wohnzimmer", u"Ofenbau Alb", u"Kaminofen K6 2016", u"6 kW", u"", u"", u"",
                        u"Scheitholz", u"Kaminofen"})}},
    };
}

// Twenty-two keys, all numbers except the OELDERIV flag. Each call returns a new map, so the
// measurements that use it each get their own.
ValueMap nx41FlueValues()
{
    return values({{u"O2BEZUG", n(3.0)},  {u"T-VL", n(21.5)},        {u"O2-VL", n(20.9)},
                   {u"T-G", n(162.4)},    {u"O2", n(3.8)},           {u"CO", n(12)},
                   {u"CO-0", n(14)},      {u"CO_Norm_MgkWh", n(17)}, {u"CO2", n(12.6)},
                   {u"qA", n(6.8)},       {u"Eta", n(93.2)},         {u"TTAU", n(47.5)},
                   {u"LAMBDA", n(1.22)},  {u"P", n(0.12)},           {u"TKESSEL", n(62)},
                   {u"RUSSZ", n(0.5)},    {u"RUSSZ.2", n(0.4)},      {u"RUSSZ.3", n(0.5)},
                   {u"RUSSZ.MW", n(0.5)}, {u"OELDERIV", yes(false)}, {u"NO", n(45)},
                   {u"NO_Norm", n(92)}});
}

// The same keys as nx41FlueValues minus TKESSEL, the four RUSSZ keys and OELDERIV, which leaves
// sixteen, with different numbers. Five measurements use it.
ValueMap nx41GasValues()
{
    return values({{u"O2BEZUG", n(3.0)},
                   {u"T-VL", n(19.2)},
                   {u"O2-VL", n(20.9)},
                   {u"T-G", n(48.7)},
                   {u"O2", n(4.6)},
                   {u"CO", n(8)},
                   {u"CO-0", n(10)},
                   {u"CO_Norm_MgkWh", n(11)},
                   {u"CO2", n(9.2)},
                   {u"qA", n(1.9)},
                   {u"Eta", n(98.1)},
                   {u"TTAU", n(52.3)},
                   {u"LAMBDA", n(1.28)},
                   {u"P", n(0.045)},
                   {u"NO", n(21)},
                   {u"NO_Norm", n(43)}});
}

// Twelve measurements, returned in append order. The extensions appear as annular gap alone, CO
// alone, visual check alone, all three together, and annular gap with visual check.
QList<Measurement> nx41Measurements()
{
    QList<Measurement> out;

    // The base case: kind 2 with the flue readings and no extension, averaging or mass mode.
    Measurement plain = measurement(2, at(2024, 1, 15, 9, 30), 1, 1, 0);
    plain.values = nx41FlueValues();
    out.append(plain);

    Measurement ring = measurement(2, at(2024, 1, 16, 10, 5), 2, 2, 1);
    ring.values = nx41GasValues();
    // Annular-gap data is a ValueMap of its own, kept apart from the main values.
    ring.extension.annularGap =
        values({{u"O2-Diff", n(0.4)}, {u"T_Ring", n(18.6)}, {u"P-Ring", n(0.03)}});
    out.append(ring);

    Measurement co = measurement(2, at(2024, 1, 16, 11, 20), 3, 2, 1);
    co.values = nx41GasValues();
    // The CO extension, alone on this measurement.
    co.extension.co = values({{u"CO_O2", n(20.8)}, {u"CO_CO", n(3)}, {u"CO_CO-0", n(4)}});
    out.append(co);

    Measurement visual = measurement(2, at(2024, 2, 29, 15, 30), 5, 3, 2);
    visual.values = nx41GasValues();
    // VisualCheck takes a flag and a comment text. This one is true, while the one in `all` below
    // is false.
    visual.extension.visualCheck = VisualCheck{true, t(u"Abgasanlage in Ordnung, Zuluft frei")};
    out.append(visual);

    // Carries all three extensions at once. Its annular gap has the only negative P-Ring here.
    Measurement all = measurement(2, at(2024, 3, 4, 8, 45), 1, 1, 0);
    all.values = nx41FlueValues();
    all.extension.annularGap =
        values({{u"O2-Diff", n(0.5)}, {u"T_Ring", n(21.3)}, {u"P-Ring", n(-0.02)}});
    all.extension.co = values({{u"CO_O2", n(20.9)}, {u"CO_CO", n(6)}, {u"CO_CO-0", n(7)}});
    all.extension.visualCheck = VisualCheck{false, t(u"Ruß im Verbindungsstück, Reinigung nötig")};
    out.append(all);

    Measurement mean = measurement(2, at(2024, 3, 5, 13, 10), 7, 3, 1);
    mean.values = nx41GasValues();
    // Sets averaging and mass-mode texts next to extensions. The noCustomer measurement below uses
    // the other values, AVG_30 and mg/MJ.
    mean.averaging = t(u"AVG_900");
    mean.massMode = t(u"mg/kWh");
    mean.extension.annularGap =
        values({{u"O2-Diff", n(0.0)}, {u"T_Ring", n(16.9)}, {u"P-Ring", n(0.01)}});
    mean.extension.visualCheck = VisualCheck{true, t(u"Prüfung ohne Beanstandung")};
    out.append(mean);

    // Customer 0 and fuel 5, with a trimmed key set of its own. O2-VL, TTAU and CO_Norm_MgkWh are
    // absent, and RUSSZ, NO and NO_Norm are present but missing.
    Measurement noCustomer = measurement(2, at(2024, 3, 6, 7, 55), 0, 1, 5);
    noCustomer.values = values({{u"O2BEZUG", n(3.0)},
                                {u"T-VL", n(17.0)},
                                {u"T-G", n(131.8)},
                                {u"O2", n(5.1)},
                                {u"CO", n(27)},
                                {u"CO-0", n(36)},
                                {u"CO2", n(10.4)},
                                {u"qA", n(5.9)},
                                {u"Eta", n(94.1)},
                                {u"LAMBDA", n(1.32)},
                                {u"P", n(0.08)},
                                {u"RUSSZ", none()},
                                {u"NO", none()},
                                {u"NO_Norm", none()}});
    noCustomer.averaging = t(u"AVG_30");
    noCustomer.massMode = t(u"mg/MJ");
    out.append(noCustomer);

    // Kind 9 carries its data in pressures and rating, not values, and fuel stays 0. It has 91
    // readings from seed 0.
    Measurement pressureFull = measurement(9, at(2024, 4, 10, 14, 0), 4, 2);
    pressureFull.pressures = pressureReadings(91, 0);
    pressureFull.rating = true;
    out.append(pressureFull);

    Measurement pressureShort = measurement(9, at(2024, 4, 11, 9, 15), 8, 1);
    pressureShort.pressures = pressureReadings(31, 4);
    // Clears one of the 31 readings, so this list has a gap. Before clearing, index 7 held -(38 +
    // 53 mod 9)/10 = -(38 + 8)/10 = -4.6.
    pressureShort.pressures[7] = std::nullopt;
    pressureShort.rating = false;
    out.append(pressureShort);

    // Kind 23 uses keys ending in 44 and a "[mass]" key. The variant "A" is set only here. TTAU44
    // is present but missing.
    Measurement emissionA = measurement(23, at(2024, 5, 2, 10, 40), 6, 3, 13);
    emissionA.variant = t(u"A");
    emissionA.averaging = t(u"AVG_900");
    emissionA.values = values({{u"O2BEZUG44", n(13.0)},
                               {u"T-VL44", n(19.8)},
                               {u"T-G44", n(145.2)},
                               {u"O244", n(9.6)},
                               {u"CO44", n(180)},
                               {u"CO_044", n(340)},
                               {u"CO44[mass]", n(160)},
                               {u"CO244", n(11.2)},
                               {u"qA44", n(8.4)},
                               {u"Eta44", n(91.6)},
                               {u"TTAU44", none()},
                               {u"LAMBDA44", n(1.84)},
                               {u"Zug44", n(-8.5)}});
    out.append(emissionA);

    // No variant. It sets pressureUnit "hPa" and adds NO44, NOx44 and P44, which emissionA lacks,
    // and its TTAU44 has a value.
    Measurement emissionP = measurement(23, at(2024, 5, 3, 11, 5), 4, 2, 13);
    emissionP.averaging = t(u"AVG_30");
    emissionP.pressureUnit = t(u"hPa");
    emissionP.values = values({{u"O2BEZUG44", n(13.0)},
                               {u"T-VL44", n(20.1)},
                               {u"T-G44", n(138.9)},
                               {u"O244", n(8.9)},
                               {u"CO44", n(95)},
                               {u"CO_044", n(170)},
                               {u"CO44[mass]", n(85)},
                               {u"NO44", n(85)},
                               {u"NOx44", n(190)},
                               {u"CO244", n(11.8)},
                               {u"qA44", n(7.9)},
                               {u"Eta44", n(92.1)},
                               {u"TTAU44", n(44.0)},
                               {u"LAMBDA44", n(1.74)},
                               {u"Zug44", n(-12.0)},
                               {u"P44", n(0.08)}});
    out.append(emissionP);

    // Customer 0 and tester 0, with the shared gas readings and nothing else set.
    Measurement anonymous = measurement(2, at(2024, 6, 21, 16, 2), 0, 0, 1);
    anonymous.values = nx41GasValues();
    out.append(anonymous);

    return out;
}

// --- legacy -------------------------------------------------------------------

QList<Customer> legacyCustomers()
{
    // Three customers, one of them with two installations. The second of those leaves its three
    // burner fields empty.
    return {
        {t(u"4711"),
         t(u"Schäfer & Co. KG"),
         t(u"Bahnhofstraße 3"),
         t(u"97070"),
         t(u"Würzburg"),
         t(u"0931 123123"),
         {installation({u"1", u"Bürogebäude", u"Bahnhofstraße 3", u"97070", u"Würzburg",
                        u"Heizraum", u"Kesselbau Nord", u"Unit 40 2004", u"40 kW", u"Brenntec",
                        u"BT 4 2004", u"Gebläsebrenner", u"Heizöl EL", u"Ölkessel"})}},
        {t(u"4712"),
         t(u"Krämer, Ülrike"),
         t(u"Am Bächle 9"),
         t(u"79098"),
         t(u"Freiburg"),
         t(u"0761 445566"),
         {installation({u"1", u"Wohnhaus", u"Am Bächle 9", u"79098", u"Freiburg", u"Keller",
                        u"Kesselwerk Süd", u"Gastherm 18 2010", u"18 kW", u"Kesselwerk Süd",
                        u"integriert 2010", u"atmosphärisch", u"Erdgas E", u"Gastherme"}),
          installation({u"2", u"Ferienwohnung", u"Am Bächle 11", u"79098", u"Freiburg",
                        u"Abstellraum", u"Ofenbau Alb", u"Grundofen G2 2008", u"8 kW", u"", u"",
                        u"", u"Scheitholz", u"Grundofen"})}},
        {t(u"4713"),
         t(u"Sägewerk Höß"),
         t(u"Waldweg 1"),
         t(u"87629"),
         t(u"Füssen"),
         t(u"08362 7788"),
         {installation({u"1", u"Trockenkammer", u"Waldweg 1", u"87629", u"Füssen", u"Kesselhaus",
                        u"Holzfeuer", u"HK 150 2012", u"150 kW", u"Holzfeuer", u"Vorschub 2012",
                        u"Unterschub", u"Holzhackschnitzel", u"Hackschnitzelkessel"})}},
    };
}

// Ten measurements; kinds 2 and 14 appear twice each and every other kind once. Key spellings
// differ from the nx41 tables: "TKessel", "Russz.1", "Ölderiv." and "TTau" here, against TKESSEL,
// RUSSZ, OELDERIV and TTAU.
QList<Measurement> legacyMeasurements()
{
    QList<Measurement> out;

    Measurement emission = measurement(1, at(2023, 11, 2, 9, 12), 1, 1, 0);
    emission.values = values({{u"T-VL", n(20.5)},    {u"T-G", n(148.3)},
                              {u"O2", n(4.1)},       {u"CO", n(8)},
                              {u"NO", n(52)},        {u"P", n(0.09)},
                              {u"CO2", n(12.4)},     {u"NOx", n(55)},
                              {u"qA", n(6.2)},       {u"Eta", n(93.8)},
                              {u"TKessel", n(58)},   {u"Russz.1", n(0.4)},
                              {u"Russz.2", n(0.5)},  {u"Russz.3", n(0.4)},
                              {u"Russz.MW", n(0.4)}, {u"Ölderiv.", yes(false)},
                              {u"CO-0", n(10)},      {u"TTau", n(46.9)},
                              {u"O2-VL", n(20.8)},   {u"O2-Diff", n(0.2)},
                              {u"CO-Ring", n(2)},    {u"P-Ring", n(0.05)},
                              {u"qA-B", n(6.0)},     {u"Eta-B", n(94.0)}});
    out.append(emission);

    // Sets averaging but no mass mode. Its "QA-B" and "ETA-B" are upper case, while the kind-1
    // measurement above uses "qA-B" and "Eta-B".
    Measurement flue = measurement(2, at(2023, 11, 3, 14, 40), 2, 2, 1);
    flue.averaging = t(u"AVG_900");
    flue.values = values({{u"O2BEZUG", n(3.0)},
                          {u"T-VL", n(19.8)},
                          {u"T-G", n(171.2)},
                          {u"O2", n(5.2)},
                          {u"CO", n(24)},
                          {u"NO", n(38)},
                          {u"P", n(0.11)},
                          {u"CO2", n(11.5)},
                          {u"NOx", n(40)},
                          {u"qA", n(7.9)},
                          {u"Eta", n(92.1)},
                          {u"TKESSEL", n(64)},
                          {u"RUSSZ", n(1.0)},
                          {u"RUSSZ.2", n(0.9)},
                          {u"RUSSZ.3", n(1.0)},
                          {u"RUSSZ.MW", n(1.0)},
                          {u"OELDERIV", yes(false)},
                          {u"TTAU", n(45.2)},
                          {u"O2-VL", n(20.9)},
                          {u"QA-B", n(7.5)},
                          {u"ETA-B", n(92.5)}});
    out.append(flue);

    // Kind 4 carries solidFuel and moisture as texts, and its keys are "QA" and "ETA" in upper
    // case. No fuel is given, so fuel is 0.
    Measurement solid = measurement(4, at(2023, 12, 1, 10, 0), 4, 1);
    solid.solidFuel = t(u"FBRNHOLZ");
    solid.moisture = t(u"FTROCKEN");
    solid.values = values({{u"T-VL", n(21.0)},
                           {u"T-G", n(142)},
                           {u"O2", n(11.8)},
                           {u"CO", n(420)},
                           {u"P", n(0.12)},
                           {u"CO2", n(8.9)},
                           {u"QA", n(9.8)},
                           {u"ETA", n(90.2)},
                           {u"CO[mass]", n(525)},
                           {u"COREF", n(610)},
                           {u"O2REF", n(13.0)},
                           {u"MESSZEIT", n(15)}});
    out.append(solid);

    // Kinds 5 and 6 each get a small map of their own: three and four keys.
    Measurement co = measurement(5, at(2023, 12, 4, 8, 5), 3, 2);
    co.values = values({{u"O2", n(6.1)}, {u"CO", n(35)}, {u"CO-0", n(49)}});
    out.append(co);

    Measurement ring = measurement(6, at(2023, 12, 4, 8, 20), 2, 2);
    ring.values =
        values({{u"O2", n(20.6)}, {u"O2-Diff", n(0.3)}, {u"CO-VL", n(4)}, {u"P-Ring", n(0.04)}});
    out.append(ring);

    // The pressure lengths of the nx41 profile with the ratings swapped: here 31 readings rate
    // true and 91 rate false. No reading is cleared.
    Measurement pressure31 = measurement(14, at(2024, 1, 9, 11, 30), 3, 1);
    pressure31.pressures = pressureReadings(31, 2);
    pressure31.rating = true;
    out.append(pressure31);

    Measurement pressure91 = measurement(14, at(2024, 1, 10, 15, 45), 1, 2);
    pressure91.pressures = pressureReadings(91, 5);
    pressure91.rating = false;
    out.append(pressure91);

    // Kind 15 has 33 keys. Eleven are pairs of a reading and its "Punkte" key, with spellings that
    // vary from pair to pair ("Kesselreg Punkte" has no dot). The last eleven, from
    // "Zusatzp.Kessel" on, have no pair. Keys contain spaces, dots and umlauts.
    Measurement heating = measurement(15, at(2024, 2, 12, 13, 0), 1, 1);
    heating.values = values({{u"qA", n(10.0)},           {u"qA Punkte", n(12)},
                             {u"Oberfl.Verl.", n(2.5)},  {u"Oberfl.Verl.Punkte", n(4)},
                             {u"Vent.Verl.", n(3.0)},    {u"Vent.Verl.Punkte", n(3)},
                             {u"Brennwert", n(1)},       {u"Brennwert Punkte", n(5)},
                             {u"Kesseldim.", n(2)},      {u"Kesseldim.Punkte", n(0)},
                             {u"Kesselreg.", n(3)},      {u"Kesselreg Punkte", n(5)},
                             {u"Hydr.Abgl.", n(2)},      {u"Hydr.Abgl.Punkte", n(3)},
                             {u"Pumpe", n(1)},           {u"Pumpe Punkte", n(10)},
                             {u"Rohrdämm.", n(2)},       {u"Rohrdämm.Punkte", n(10)},
                             {u"Heizk.Reg.", n(4)},      {u"Heizk.Reg.Punkte", n(2)},
                             {u"Fussb.Reg.", n(0)},      {u"Fussb.Reg.Punkte", n(0)},
                             {u"Zusatzp.Kessel", n(1)},  {u"Zusatzp.Ventil", n(0)},
                             {u"Ofv.Flächen", n(12)},    {u"P Kessel", n(24)},
                             {u"Ofv.Delta T", n(4.5)},   {u"Ofv.Verlust", n(1.25)},
                             {u"Rohrquerschn.", n(154)}, {u"Abgasstrom", n(2.4)},
                             {u"Abgastemp.", n(168.5)},  {u"Außentemp.", n(-5)},
                             {u"Vent.Verlust", n(2.8)}});
    out.append(heating);

    // Kind 20 has no values, only a rating and two comment lines. The nx41 visual check sits in an
    // extension instead.
    Measurement visual = measurement(20, at(2024, 2, 12, 13, 25), 2, 2);
    visual.rating = true;
    visual.comments =
        QStringList{t(u"Abgasanlage frei, keine Mängel"), t(u"Verbindungsstück dicht")};
    out.append(visual);

    // Customer and tester 0, with RUSSZ present but missing.
    Measurement anonymous = measurement(2, at(2024, 3, 1, 7, 50), 0, 0, 0);
    anonymous.values = values({{u"O2BEZUG", n(3.0)},
                               {u"T-VL", n(18.0)},
                               {u"T-G", n(155.0)},
                               {u"O2", n(4.4)},
                               {u"CO", n(15)},
                               {u"CO2", n(12.2)},
                               {u"qA", n(6.6)},
                               {u"Eta", n(93.4)},
                               {u"RUSSZ", none()}});
    out.append(anonymous);

    return out;
}

} // namespace

// Sets name, generation, a four-text identity, three testers with zero-padded text numbers, the
// shared fuels and the nx41 customers and measurements. testerProbe is not set here, so it keeps
// Profile's default.
Profile defaultProfile()
{
    Profile p;
    p.name = t(u"default");
    p.generation = Generation::nx41;
    p.identity = {t(u"NX41"), t(u"VKM"), t(u"2021030042"), t(u"DE-ZIV-4711-0042")};
    p.testers = {
        {t(u"001"), t(u"Hans-Jürgen Bauer"), t(u"Schornsteinfegerweg 3"), t(u"70469"),
         t(u"Stuttgart"), t(u"0711 8090101")},
        {t(u"002"), t(u"Petra Weiß"), t(u"Kaminstraße 17"), t(u"71032"), t(u"Böblingen"),
         t(u"07031 223344")},
        {t(u"017"), t(u"Jörg Schäfer"), t(u"Am Rußbach 5"), t(u"73728"), t(u"Esslingen"),
         t(u"0711 3101717")},
    };
    p.fuels = germanFuels();
    p.customers = nx41Customers();
    p.measurements = nx41Measurements();
    return p;
}

// Differs from defaultProfile in generation, identity, its two testers, customers and
// measurements, and it sets testerProbe. The fuel table is the same.
Profile legacyProfile()
{
    Profile p;
    p.name = t(u"legacy");
    p.generation = Generation::legacy;
    p.testerProbe = true;
    p.identity = {t(u"KA31"), t(u"VKM"), t(u"2009050117"), t(u"DE-ZIV-4711-0117")};
    p.testers = {
        {t(u"003"), t(u"Klaus Förster"), t(u"Essenweg 8"), t(u"97080"), t(u"Würzburg"),
         t(u"0931 707070")},
        {t(u"004"), t(u"Sabine Größ"), t(u"Kehrgasse 2"), t(u"79100"), t(u"Freiburg"),
         t(u"0761 303030")},
    };
    p.fuels = germanFuels();
    p.customers = legacyCustomers();
    p.measurements = legacyMeasurements();
    return p;
}

// Must name exactly what builtinProfile accepts, in the same spelling. A name in only one of the
// two would be listed but not found, or found but not listed.
QStringList builtinProfileNames()
{
    return {QStringLiteral("default"), QStringLiteral("legacy")};
}

std::optional<Profile> builtinProfile(const QString& name)
{
    // Exact, case-sensitive match, so "Default" or " default" gets nullopt. Each hit builds a
    // fresh Profile.
    if (name == u"default")
        return defaultProfile();
    if (name == u"legacy")
        return legacyProfile();
    return std::nullopt;
}

} // namespace fluxport::sim
