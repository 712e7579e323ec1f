// Emission-ordinance flue-gas measurement of the older instruments (kind 1):
// a flue-gas measurement with annular-gap values and the "-B" values.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"Abgasmessung BImSch";

constexpr int fuelPos = 14;
constexpr int fuelLen = 2;
// This kind is always a 30-second mean value.
constexpr QStringView averaging = u"AVG_30";

// The value names of this kind are spelled in mixed case, unlike the
// flue-gas decoder's; number 13 is not used.
constexpr FieldSpec layout[] = {
    {1, u"Brennstoff", fuelPos, fuelLen, 0, 0, u"", FieldRow::custom},
    {2, u"T-VL", 19, 4, 10, 1, u"°C"},
    {3, u"T-G", 23, 4, 10, 1, u"°C"},
    {4, u"O2", 27, 3, 10, 1, u"V%"},
    {5, u"CO", 30, 5, 1, 0, u"ppm"},
    {6, u"NO", 35, 4, 1, 0, u"ppm"},
    {7, u"P", 39, 5, 100, 2, u"hPa"},
    {8, u"CO2", 44, 3, 10, 1, u"V%"},
    {9, u"qA", 51, 4, 10, 1, u"%"},
    {10, u"Eta", 55, 4, 10, 1, u"%"},
    {11, u"NOx", 47, 4, 1, 0, u"ppm"},
    {12, u"CO-0", 71, 4, 1, 0, u"ppm"},
    {14, u"TKessel", 59, 3, 1, 0, u"°C"},
    {15, u"Russz.1", 62, 2, 10, 1, u""},
    {16, u"Russz.2", 64, 2, 10, 1, u""},
    {17, u"Russz.3", 66, 2, 10, 1, u""},
    {18, u"Russz.MW", 68, 2, 10, 1, u""},
    {19, u"Ölderiv.", 70, 1, 0, 0, u"", FieldRow::yesNo},
    {20, u"TTau", 75, 4, 10, 1, u"°C"},
    {21, u"O2-VL", 84, 3, 10, 1, u"V%"},
    {22, u"O2-Diff", 87, 3, 10, 1, u"V%"},
    {23, u"CO-Ring", 90, 4, 1, 0, u"ppm"},
    {24, u"P-Ring", 94, 5, 100, 2, u"hPa"},
    {25, u"qA-B", 99, 4, 10, 1, u"%"},
    {26, u"Eta-B", 103, 4, 10, 1, u"%"},
    {27, u"Lambda", 27, 3, 0, 2, u"", FieldRow::custom},
    {28, u"MITTELWERTMESSUNG", 0, 0, 0, 0, u"", FieldRow::custom},
};

} // namespace

void add_bimsch(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    if (d.messversion != 1)
        return;
    const qint32 fuel = common::StrInt(common::Copy(d.body, fuelPos, fuelLen));
    d.fuelIndex = fuel;
    writeFields(d.body, layout, d.w, [&](const FieldSpec& f) {
        switch (f.nr) {
        case 1:
            d.w.AddMesswertstr(f.nr, f.bez, d.fuelName(fuel), f.unit, true);
            break;
        case 27:
            writeLambdaFromO2(d, f.nr, f.bez);
            break;
        case 28:
            d.w.AddMesswertstr(f.nr, f.bez, averaging.toString(), f.unit, true);
            break;
        }
    });
}

} // namespace fluxport::acquisition
