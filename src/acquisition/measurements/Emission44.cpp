// Emission-ordinance flue-gas measurement of NX41-mode instruments (kind 23):
// mass concentrations, the derived uncertainty values and a pressure kept in
// the record's extension record.
#include "acquisition/measurements/ConstTables.h"
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"ABGASBIMSCH44";

constexpr int fuelPos = 14;
constexpr int fuelLen = 2;
constexpr int variantPos = 119; // "A" is variant 10, otherwise a digit
constexpr qint32 variantA = 10; // the variant with uncertainty values
constexpr int meanValueFlagPos = 93;
constexpr int averagingPos = 108;
constexpr qint32 averagingMax = 9;
constexpr int noPresentPos = 113; // blank: the instrument measured no NO
constexpr int pressureUnitPos = 121;
constexpr int massModePos = 107;
// The uncertainty values are a fifth of the measured mass concentration.
constexpr double uncertaintyShare = 0.2;

// Maps the mass-mode digit at position 107 to the unit of the mass-concentration rows. Any other
// digit gives an empty unit, so those rows are then written without a unit.
QStringView massUnit(qint32 mode)
{
    switch (mode) {
    case 0:
        return u"mg/Nm3";
    case 1:
        return u"mg/MJ";
    case 2:
        return u"mg/kWh";
    default:
        return u"";
    }
}

// Rows with an empty unit and FieldRow::custom take the mass unit or depend
// on the settings; "P44" is read from the extension record.
constexpr FieldSpec layout[] = {
    {1, u"MITTELWERTMESSUNG", averagingPos, 1, 0, 0, u"", FieldRow::custom},
    {3, u"BRENNSTOFF", fuelPos, fuelLen, 0, 0, u"", FieldRow::custom},
    {4, u"T-VL44", 21, 4, 10, 1, u"°C"},
    {6, u"T-G44", 28, 5, 10, 1, u"°C"},
    {7, u"O244", 33, 3, 10, 1, u"V%"},
    {8, u"CO44", 36, 5, 1, 0, u"ppm"},
    {9, u"CO_044", 41, 5, 1, 0, u"ppm"},
    {10, u"CO44", 46, 5, 1, 0, u"", FieldRow::custom},
    {11, u"NO44", 109, 5, 1, 0, u"ppm", FieldRow::custom},
    {12, u"NOx44", 114, 5, 1, 0, u"", FieldRow::custom},
    {13, u"U-CO44", 46, 5, 0, 0, u"", FieldRow::custom},
    {14, u"U-NOx44", 114, 5, 0, 0, u"", FieldRow::custom},
    {15, u"CO244", 51, 3, 10, 1, u"V%"},
    {16, u"qA44", 54, 4, 10, 1, u"%"},
    {17, u"Eta44", 58, 4, 10, 1, u"%"},
    {18, u"TTAU44", 63, 4, 10, 1, u"°C"},
    {19, u"LAMBDA44", 67, 4, 100, 2, u""},
    {20, u"Zug44", 71, 6, 10, 0, u"Pa"},
    {21, u"P44", 113, 5, 100, 2, u"", FieldRow::custom},
    {22, u"O2BEZUG44", 18, 3, 10, 0, u"V%"},
};

} // namespace

// The name and the bimsch44 flag are set before the version check. A record of another version
// still names its measurement but writes no rows.
void add_bimsch44(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    d.bimsch44 = true;
    if (d.messversion != 1)
        return;
    // The two-digit fuel number at positions 14–15 feeds both fuelIndex and the BRENNSTOFF row.
    const qint32 fuel = common::StrInt(common::Copy(d.body, fuelPos, fuelLen));
    d.fuelIndex = fuel;

    QString x;
    // Reads the extension record with "R305" followed by ExtRec − 1 in a width of 5 (ExtRec 1 asks
    // for 0). A failed transaction returns here before any row is written. With ExtRec 0 or less,
    // x stays empty.
    if (d.ExtRec > 0) {
        const TransactionResult r =
            d.transact(QStringLiteral("R305") + common::Intstr(d.ExtRec - 1, 5));
        if (!r.ok)
            return;
        x = r.answer;
    }

    const QString& b = d.body;
    // An 'A' at position 119 counts as variant 10; any other character is read as its digit. Only
    // variant 10 gets the uncertainty rows.
    const qint32 variant =
        common::CharAt(b, variantPos) == u'A' ? variantA : digitAt(b, variantPos);
    const bool meanValue = digitAt(b, meanValueFlagPos) > 0;
    // The averaging digit is clipped to 0..9 before it indexes mw_zeit_text.
    const qint32 t = common::Clip(digitAt(b, averagingPos), 0, averagingMax);
    // A non-blank position 113 means NO was measured. It gates the NO, NOx and U-NOx rows.
    const bool noPresent = !isBlankAt(b, noPresentPos);
    const qint32 u = digitAt(b, pressureUnitPos);
    const QStringView mass = massUnit(digitAt(b, massModePos));

    writeFields(b, layout, d.w, [&](const FieldSpec& f) {
        // Writes the row's field from the given record with the row's factor and decimals, but
        // with a unit chosen per row.
        const auto scaled = [&](const QString& record, QStringView unit) {
            d.w.AddMesswertx(f.nr, f.bez, recordField(record, f.pos, f.len), f.faktor, f.dez, unit,
                             true);
        };
        // Takes a fifth of the raw field number, without the row's factor, in the mass unit. For
        // example, a field of "00150" gives 0.2 × 150 = 30.
        const auto uncertainty = [&] {
            d.w.AddMesswert(f.nr, f.bez,
                            uncertaintyShare * common::StrReal(recordField(b, f.pos, f.len)), f.dez,
                            mass, true);
        };
        switch (f.nr) {
        case 1:
            if (meanValue)
                d.w.AddMesswertstr(f.nr, f.bez, tableText(mw_zeit_text, t).toString(), f.unit,
                                   true);
            break;
        case 3:
            d.w.AddMesswertstr(f.nr, f.bez, d.fuelName(fuel), f.unit, true);
            break;
        case 10:
            scaled(b, mass);
            break;
        case 11:
            if (noPresent)
                scaled(b, f.unit);
            break;
        case 12:
            if (noPresent)
                scaled(b, mass);
            break;
        // Rows 13 and 14 read the same positions as rows 10 and 12, so each uncertainty comes from
        // its own mass concentration.
        case 13:
            if (variant == variantA)
                uncertainty();
            break;
        case 14:
            if (variant == variantA && noPresent)
                uncertainty();
            break;
        case 21:
            // P44 comes from the extension record, not the body. Its unit is looked up in
            // druck_einheit by the digit at position 121.
            scaled(x, tableText(druck_einheit, u));
            break;
        }
    });
}

} // namespace fluxport::acquisition
