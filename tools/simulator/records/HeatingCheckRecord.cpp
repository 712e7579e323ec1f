/*
 * Encodes a heating-check measurement as the shared body start followed by thirty-three scaled
 * values, mostly pairs of a value and its points, with no extension record.
 */
#include "simulator/records/HeatingCheckRecord.h"

namespace fluxport::sim {

namespace {

// The fields follow one another from 14 to 97 except for blanks at 77 and 81-82. Ofv.Verlust uses
// factor 100, so 1.25 is written as 125.
constexpr ValueField kHeatingCheckFields[] = {
    {u"qA", 14, 3, 10},
    {u"qA Punkte", 17, 2, 1},
    {u"Oberfl.Verl.", 19, 3, 10},
    {u"Oberfl.Verl.Punkte", 22, 2, 1},
    {u"Vent.Verl.", 24, 3, 10},
    {u"Vent.Verl.Punkte", 27, 2, 1},
    {u"Brennwert", 29, 3, 1},
    {u"Brennwert Punkte", 32, 2, 1},
    {u"Kesseldim.", 34, 3, 1},
    {u"Kesseldim.Punkte", 37, 2, 1},
    {u"Kesselreg.", 39, 3, 1},
    {u"Kesselreg Punkte", 42, 2, 1},
    {u"Hydr.Abgl.", 44, 3, 1},
    {u"Hydr.Abgl.Punkte", 47, 2, 1},
    {u"Pumpe", 49, 3, 1},
    {u"Pumpe Punkte", 52, 2, 1},
    {u"Rohrdämm.", 54, 3, 1},
    {u"Rohrdämm.Punkte", 57, 2, 1},
    {u"Heizk.Reg.", 59, 3, 1},
    {u"Heizk.Reg.Punkte", 62, 2, 1},
    {u"Fussb.Reg.", 64, 3, 1},
    {u"Fussb.Reg.Punkte", 67, 2, 1},
    {u"Zusatzp.Kessel", 69, 1, 1},
    {u"Zusatzp.Ventil", 70, 1, 1},
    {u"Ofv.Flächen", 71, 2, 1},
    {u"P Kessel", 73, 2, 1},
    {u"Ofv.Delta T", 75, 2, 10},
    {u"Ofv.Verlust", 78, 3, 100},
    {u"Rohrquerschn.", 83, 3, 1},
    {u"Abgasstrom", 86, 3, 10},
    {u"Abgastemp.", 89, 4, 10},
    {u"Außentemp.", 93, 3, 1},
    {u"Vent.Verlust", 96, 2, 10},
};

} // namespace

KindOutput encodeHeatingCheck(const Measurement& m, int, EncodeErrors& errors)
{
    // Passing 0 names none of the per-kind settings.
    checkUnused(m, 0, errors);
    RecordText body = bodyStart(m, errors);
    putValues(body, kHeatingCheckFields, m.values, errors);
    return {body.text(), {}, 0};
}

} // namespace fluxport::sim
