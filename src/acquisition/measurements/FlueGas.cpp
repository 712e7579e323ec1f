// Flue-gas analysis of the older instruments (kind 2): oil and gas boilers,
// with soot numbers and the oil-derivative test.
#include "acquisition/measurements/ConstTables.h"
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"ABGASMESSUNG";

constexpr int fuelPos = 14;
constexpr int fuelLen = 2;
constexpr int meanValuePos = 111;
constexpr int meanValueMax = 4;

// Rows follow table order, not field position. For example, O2-VL at position 108 is written
// between NOx and qA, and the numbers jump from 21 to 27 and 29.
constexpr FieldSpec layout[] = {
    {1, u"MITTELWERTMESSUNG", meanValuePos, 1, 0, 0, u"", FieldRow::custom},
    {2, u"BRENNSTOFF", fuelPos, fuelLen, 0, 0, u"", FieldRow::custom},
    {3, u"T-VL", 19, 4, 10, 1, u"°C"},
    {4, u"T-G", 23, 4, 10, 1, u"°C"},
    {5, u"O2", 27, 3, 10, 1, u"V%"},
    {6, u"CO", 30, 5, 1, 0, u"ppm"},
    {7, u"NO", 35, 4, 1, 0, u"ppm"},
    {8, u"P", 39, 5, 100, 2, u"hPa"},
    {9, u"CO2", 44, 3, 10, 1, u"V%"},
    {10, u"NOx", 47, 4, 1, 0, u"ppm"},
    {11, u"O2-VL", 108, 3, 10, 1, u"V%"},
    {12, u"qA", 51, 4, 10, 1, u"%"},
    {13, u"Eta", 55, 4, 10, 1, u"%"},
    {14, u"QA-B", 116, 4, 10, 1, u"%"},
    {15, u"ETA-B", 120, 4, 10, 1, u"%"},
    {16, u"TKESSEL", 59, 3, 1, 0, u"°C"},
    {17, u"RUSSZ", 62, 2, 10, 1, u""},
    {18, u"RUSSZ.2", 64, 2, 10, 1, u""},
    {19, u"RUSSZ.3", 66, 2, 10, 1, u""},
    {20, u"RUSSZ.MW", 68, 2, 10, 1, u""},
    {21, u"OELDERIV", 70, 1, 0, 0, u"", FieldRow::yesNo},
    {27, u"TTAU", 75, 4, 10, 1, u"°C"},
    {29, u"O2BEZUG", 16, 3, 10, 1, u"V%"},
    {30, u"LAMBDA", 27, 3, 0, 2, u"", FieldRow::custom},
};

} // namespace

// The name is set before the version check. A record of another version writes no rows.
void add_abgas(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    if (d.messversion != 1)
        return;
    // The fuel number at positions 14–15 feeds both fuelIndex and the BRENNSTOFF row.
    const qint32 fuel = common::StrInt(common::Copy(d.body, fuelPos, fuelLen));
    d.fuelIndex = fuel;
    writeFields(d.body, layout, d.w, [&](const FieldSpec& f) {
        switch (f.nr) {
        case 1:
            // The averaging digit is clipped to 0..4, and 0 writes no row. For example, a 7
            // becomes 4 and shows the text of mw_zeit_text entry 4.
            if (const qint32 m = common::Clip(digitAt(d.body, meanValuePos), 0, meanValueMax);
                m > 0)
                d.w.AddMesswertstr(f.nr, f.bez, tableText(mw_zeit_text, m).toString(), f.unit,
                                   true);
            break;
        case 2:
            d.w.AddMesswertstr(f.nr, f.bez, d.fuelName(fuel), f.unit, true);
            break;
        case 30:
            // LAMBDA is computed from O2 by writeLambdaFromO2. The row's position, length and
            // decimals are not passed on.
            writeLambdaFromO2(d, f.nr, f.bez);
            break;
        }
    });
}

} // namespace fluxport::acquisition
