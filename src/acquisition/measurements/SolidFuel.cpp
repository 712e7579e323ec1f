// Solid-fuel measurement of the older instruments (kind 4).
#include "acquisition/measurements/ConstTables.h"
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

namespace fluxport::acquisition {

namespace {

// The name every kind-4 measurement is stored under, even one whose version writes no values.
constexpr QStringView bezeichnung = u"FESTBRENNSTOFFMESSUNG";

// Seconds per unit of the measuring-time field (minutes).
constexpr qint32 secondsPerMinute = 60;

// Entries marked FieldRow::custom (1, 2 and 14) are handled by the lambda in add_fbrn; the others
// carry their scaling and decimals here.
constexpr FieldSpec layout[] = {
    {1, u"BRENNSTOFF", 14, 2, 0, 0, u"", FieldRow::custom},
    {2, u"FEUCHTE", 16, 1, 0, 0, u"", FieldRow::custom},
    {3, u"T-VL", 17, 4, 10, 1, u""},
    {4, u"T-G", 21, 4, 1, 0, u"°C"},
    {5, u"O2", 25, 3, 10, 1, u"V%"},
    {6, u"CO", 28, 5, 1, 0, u"ppm"},
    {7, u"P", 33, 5, 100, 2, u"hPa"},
    {8, u"CO2", 38, 3, 10, 1, u"V%"},
    {9, u"QA", 41, 4, 10, 1, u"%"},
    {10, u"ETA", 45, 4, 10, 1, u"%"},
    {11, u"CO", 49, 5, 1, 0, u"mg/Nm3"},
    {12, u"COREF", 54, 5, 1, 0, u"mg/Nm3!"},
    {13, u"O2REF", 61, 3, 10, 1, u"V%"},
    // Stored as n * 60 scaled back by 60: the row shows n with one decimal.
    {14, u"MESSZEIT", 64, 4, secondsPerMinute, 1, u"s", FieldRow::custom},
};

} // namespace

void add_fbrn(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    // Any version other than 1 keeps the name but writes no values.
    if (d.messversion != 1)
        return;
    writeFields(d.body, layout, d.w, [&](const FieldSpec& f) {
        // The field is trimmed before StrInt, so a blank field reads as 0.
        const qint32 n = common::StrInt(recordField(d.body, f.pos, f.len));
        switch (f.nr) {
        case 1:
            // The index is clipped into the text table, so an out-of-range fuel number shows the
            // first or last entry instead of reading past the table.
            d.w.AddMesswertstr(
                f.nr, f.bez,
                tableText(brntext, common::Clip(n, 0, static_cast<qint32>(brntext.size()) - 1))
                    .toString(),
                f.unit, true);
            break;
        case 2:
            d.w.AddMesswertstr(
                f.nr, f.bez,
                tableText(feuchttext,
                          common::Clip(n, 0, static_cast<qint32>(feuchttext.size()) - 1))
                    .toString(),
                f.unit, true);
            break;
        // Worked example: field "0015" gives n = 15, text "900", and 900 / 60 = 15.0 with one
        // decimal. Only n reaches AddMesswertx, so a field marked missing with "-" is written as a
        // number.
        case 14:
            d.w.AddMesswertx(f.nr, f.bez, common::Intstr(n * secondsPerMinute, 0), f.faktor, f.dez,
                             f.unit, true);
            break;
        }
    });
}

} // namespace fluxport::acquisition
