// Flue-gas analysis of NX41-mode instruments (kind 2), with mass
// concentrations in the unit the instrument was set to.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"ABGASMESSUNG";

constexpr int fuelPos = 14;
constexpr int fuelLen = 2;
constexpr int meanValueFlagPos = 93;
constexpr int averagingPos = 108;
constexpr int massModePos = 107;

// This generation codes its averaging period with its own digits.
QStringView averagingText(qint32 digit)
{
    switch (digit) {
    case 0:
        return u"AVG_30";
    case 3:
        return u"AVG_900";
    case 5:
        return u"AVG_1800";
    default:
        return u"AVG_NONE";
    }
}

// The values of the mass-mode digit at position 107; they pick both the unit and which normalised
// row appears.
enum MassMode : qint32 { massNm3 = 0, massMJ = 1, massKWh = 2 };

// Any mode outside 0..2 gives an empty unit.
QStringView massUnit(qint32 mode)
{
    switch (mode) {
    case massNm3:
        return u"mg/Nm3";
    case massMJ:
        return u"mg/MJ";
    case massKWh:
        return u"mg/kWh";
    default:
        return u"";
    }
}

// P is the six-character field at 71 divided by 1000, so "101325" gives 101.325 hPa before the
// writer's two decimals. Row numbers follow the table, so CO-0 (19) comes after OELDERIV.
constexpr FieldSpec layout[] = {
    {1, u"MITTELWERTMESSUNG", averagingPos, 1, 0, 0, u"", FieldRow::custom},
    {2, u"BRENNSTOFF", fuelPos, fuelLen, 0, 0, u"", FieldRow::custom},
    {3, u"T-VL", 21, 4, 10, 1, u"°C"},
    {4, u"T-G", 28, 5, 10, 1, u"°C"},
    {5, u"O2", 33, 3, 10, 1, u"V%"},
    {6, u"CO", 36, 5, 1, 0, u"ppm"},
    {7, u"NO", 109, 5, 1, 0, u"ppm"},
    {8, u"P", 71, 6, 1000, 2, u"hPa"},
    {9, u"CO2", 51, 3, 10, 1, u"V%"},
    {10, u"O2-VL", 25, 3, 10, 1, u"V%"},
    {11, u"qA", 54, 4, 10, 1, u"%"},
    {12, u"Eta", 58, 4, 10, 1, u"%"},
    {13, u"TKESSEL", 77, 3, 1, 0, u"°C"},
    {14, u"RUSSZ", 80, 3, 10, 1, u""},
    {15, u"RUSSZ.2", 83, 3, 10, 1, u""},
    {16, u"RUSSZ.3", 86, 3, 10, 1, u""},
    {17, u"RUSSZ.MW", 89, 3, 10, 1, u""},
    {18, u"OELDERIV", 92, 1, 0, 0, u"", FieldRow::yesNo},
    {19, u"CO-0", 41, 5, 1, 0, u"ppm"},
    // Written only in mass mode 2 (mg/kWh), in the mass unit.
    {20, u"CO_Norm_MgkWh", 46, 5, 1, 0, u"", FieldRow::custom},
    // Written only in mass mode 0 (mg/Nm3), in the mass unit.
    {21, u"NO_Norm", 114, 5, 1, 0, u"", FieldRow::custom},
    {22, u"TTAU", 63, 4, 10, 1, u"°C"},
    {23, u"O2BEZUG", 17, 3, 10, 1, u"V%"},
    {24, u"LAMBDA", 67, 4, 100, 2, u""},
};

} // namespace

void add_abgas_nx41(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    // Records of other versions keep only their name.
    if (d.messversion != 1)
        return;
    const qint32 fuel = common::StrInt(common::Copy(d.body, fuelPos, fuelLen));
    d.fuelIndex = fuel;
    // The mode is read once for the whole record. In mode 1 (mg/MJ) neither row 20 nor row 21 is
    // written.
    const qint32 massMode = digitAt(d.body, massModePos);
    writeFields(d.body, layout, d.w, [&](const FieldSpec& f) {
        switch (f.nr) {
        case 1:
            // The flag at position 93 decides whether the row exists. The text comes from the
            // digit at averagingPos (f.pos), mapped by this generation's own table.
            if (digitAt(d.body, meanValueFlagPos) > 0)
                d.w.AddMesswertstr(f.nr, f.bez, averagingText(digitAt(d.body, f.pos)).toString(),
                                   f.unit, true);
            break;
        case 2:
            d.w.AddMesswertstr(f.nr, f.bez, d.fuelName(fuel), f.unit, true);
            break;
        case 20:
            if (massMode == massKWh)
                d.w.AddMesswertx(f.nr, f.bez, recordField(d.body, f.pos, f.len), f.faktor, f.dez,
                                 massUnit(massMode), true);
            break;
        case 21:
            if (massMode == massNm3)
                d.w.AddMesswertx(f.nr, f.bez, recordField(d.body, f.pos, f.len), f.faktor, f.dez,
                                 massUnit(massMode), true);
            break;
        }
    });
}

} // namespace fluxport::acquisition
