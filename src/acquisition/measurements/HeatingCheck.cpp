// Heating check of the older instruments (kind 15): three measured losses and
// eight rated features of the installation, each with the instrument's
// points; the "Hcheck" row holds the answers and our own scoring.
#include "acquisition/measurements/Decoders.h"
#include "acquisition/measurements/FieldSpec.h"
#include "acquisition/measurements/Hcheck.h"
#include "acquisition/measurements/RecordText.h"
#include "common/Funcs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fluxport::acquisition {

namespace {

constexpr QStringView bezeichnung = u"Heizungscheck";

// Each group has six answer slots, index 0 being "-"; groups 3 to 10 are the rated features.
constexpr int answersPerGroup = 6;
constexpr int groups = 11;

// Answer texts by group and answer index. Groups 0 to 2 belong to the
// measured losses and have no answers of their own.
constexpr std::array<std::array<QStringView, answersPerGroup>, groups> hcheck_btext{{
    {u"-", u"", u"", u"", u"", u""},
    {u"-", u"", u"", u"", u"", u""},
    {u"-", u"", u"", u"", u"", u""},
    {u"-", u"nein", u"ja", u"", u"", u""},
    {u"-", u"zu hoch", u"gut", u"", u"", u""},
    {u"-", u"ohne", u"Raumgeführt", u"Raumgef./Zeit", u"Aussentemp.", u"Aussentemp./Zeit"},
    {u"-", u"nein", u"annähernd", u"ja", u"", u""},
    {u"-", u"überdimensioniert", u"korrekt dimensioniert", u"geregelt, zu hoch",
     u"geregelt, korrekt", u""},
    {u"-", u"ohne", u"mäßig", u"nach EnEV", u"", u""},
    {u"-", u"Handrad", u"ohne CENCER", u"alt", u"neu", u"Zeitprogramm"},
    {u"-", u"Handventil", u"Einzelraumregelung", u"Zeitprogramm", u"", u""},
}};

// Points by group and answer index (the worse the state, the more points).
constexpr std::array<std::array<qint32, answersPerGroup>, groups> hcheck_punkte{{
    {0, 15, 0, 0, 0, 0},
    {0, 8, 0, 0, 0, 0},
    {0, 5, 0, 0, 0, 0},
    {0, 5, 0, 0, 0, 0},
    {0, 5, 0, 0, 0, 0},
    {0, 10, 7, 5, 2, 0},
    {0, 7, 3, 0, 0, 0},
    {0, 10, 5, 5, 0, 0},
    {0, 20, 10, 0, 0, 0},
    {0, 15, 10, 6, 2, 0},
    {0, 15, 3, 0, 0, 0},
}};

// A rated feature: its answer row, its group, the highest answer index that
// scores, and the "Hcheck" fields of its answer and its points.
struct RatedFeature
{
    qint16 nr;
    int group;
    // The highest answer index this feature accepts. Stored answers are clamped to 0..bound, which
    // keeps them inside the group's filled texts.
    qint32 bound;
    qint32 HcheckRow::*res;
    qint32 HcheckRow::*points;
};

// Each custom answer row (odd numbers 7 to 21) maps to one group and one pair of Hcheck fields.
// For example, Pumpe, row 15, uses group 7 with at most index 4.
constexpr RatedFeature ratedFeatures[] = {
    {7, 3, 2, &HcheckRow::resbrennwert, &HcheckRow::pbrennwert},
    {9, 4, 2, &HcheckRow::reskessldim, &HcheckRow::pkesseldim},
    {11, 5, 5, &HcheckRow::reskesselregelung, &HcheckRow::pkesselregelung},
    {13, 6, 3, &HcheckRow::resphdrab, &HcheckRow::phydrab},
    {15, 7, 4, &HcheckRow::respumpe, &HcheckRow::ppumpe},
    {17, 8, 3, &HcheckRow::resrohrdaemm, &HcheckRow::prohrdaemm},
    {19, 9, 5, &HcheckRow::resheizventil, &HcheckRow::pheizventil},
    {21, 10, 3, &HcheckRow::resfussb, &HcheckRow::pfussb},
};

// A linear search by row number. A row without a rated feature gives nullptr, and the layout
// callback then writes nothing for it.
constexpr const RatedFeature* ratedFeature(qint16 nr)
{
    for (const RatedFeature& f : ratedFeatures)
        if (f.nr == nr)
            return &f;
    return nullptr;
}

constexpr FieldSpec layout[] = {
    {1, u"qA", 14, 3, 10, 1, u"%"},
    {2, u"qA Punkte", 17, 2, 1, 0, u""},
    {3, u"Oberfl.Verl.", 19, 3, 10, 1, u"%"},
    {4, u"Oberfl.Verl.Punkte", 22, 2, 1, 0, u""},
    {5, u"Vent.Verl.", 24, 3, 10, 1, u"%"},
    {6, u"Vent.Verl.Punkte", 27, 2, 1, 0, u""},
    {7, u"Brennwert", 29, 3, 0, 0, u"", FieldRow::custom},
    {8, u"Brennwert Punkte", 32, 2, 1, 0, u""},
    {9, u"Kesseldim.", 34, 3, 0, 0, u"", FieldRow::custom},
    {10, u"Kesseldim.Punkte", 37, 2, 1, 0, u""},
    {11, u"Kesselreg.", 39, 3, 0, 0, u"", FieldRow::custom},
    {12, u"Kesselreg Punkte", 42, 2, 1, 0, u""},
    {13, u"Hydr.Abgl.", 44, 3, 0, 0, u"", FieldRow::custom},
    {14, u"Hydr.Abgl.Punkte", 47, 2, 1, 0, u""},
    {15, u"Pumpe", 49, 3, 0, 0, u"", FieldRow::custom},
    {16, u"Pumpe Punkte", 52, 2, 1, 0, u""},
    {17, u"Rohrdämm.", 54, 3, 0, 0, u"", FieldRow::custom},
    {18, u"Rohrdämm.Punkte", 57, 2, 1, 0, u""},
    {19, u"Heizk.Reg.", 59, 3, 0, 0, u"", FieldRow::custom},
    {20, u"Heizk.Reg.Punkte", 62, 2, 1, 0, u""},
    {21, u"Fussb.Reg.", 64, 3, 0, 0, u"", FieldRow::custom},
    {22, u"Fussb.Reg.Punkte", 67, 2, 1, 0, u""},
    {23, u"Zusatzp.Kessel", 69, 1, 1, 0, u""},
    {24, u"Zusatzp.Ventil", 70, 1, 1, 0, u""},
    {25, u"Ofv.Flächen", 71, 2, 1, 0, u""},
    {26, u"P Kessel", 73, 2, 1, 0, u"kW"},
    {27, u"Ofv.Delta T", 75, 2, 10, 1, u"°C"},
    {28, u"Ofv.Verlust", 78, 3, 100, 2, u"qm"},
    {29, u"Rohrquerschn.", 83, 3, 1, 0, u"cm2"},
    {30, u"Abgasstrom", 86, 3, 10, 1, u"m/s"},
    {31, u"Abgastemp.", 89, 4, 10, 1, u"°C"},
    {32, u"Außentemp.", 93, 3, 1, 0, u"°C"},
    {33, u"Vent.Verlust", 96, 2, 10, 1, u"%"},
};

// These are the same fields as layout rows 1, 3 and 5. They are read again as numbers for the
// scoring.
constexpr int qaPos = 14;
constexpr int ofPos = 19;
constexpr int vlPos = 24;
constexpr int lossLen = 3;
constexpr double lossFaktor = 10;
constexpr int extraBoilerPos = 69; // extra points for the boiler control
constexpr int extraValvePos = 70;  // extra points for the radiator control

// Scoring of the measured losses: points rise linearly from a loss of 1 %.
struct LossScale
{
    double span; // loss above 1 % that earns `points`
    double points;
    qint32 max;
};
constexpr LossScale qaScale{9, 12, 15};
constexpr LossScale ofScale{3, 8, 8};
constexpr LossScale vlScale{3.5, 5, 5};
constexpr double lossBase = 1;

constexpr qint32 controlExtra = 2;
constexpr qint32 kesselregelungMax = 10;
constexpr qint32 heizventilMax = 15;
constexpr qint32 psumme3Max = 15;
constexpr qint32 psummeMax = 100;

// For example, qA at 5.5 % gives (5.5 − 1) / 9 × 12 = 6 points. Ventilation loss at 8.5 % gives
// 10.71, which rounds to 11 and is clipped to 5. A loss below 1 % gives 0.
qint32 lossPoints(double loss, const LossScale& scale)
{
    return common::Clip(hcheck_round((loss - lossBase) / scale.span * scale.points), 0, scale.max);
}

// The answer text of group `group` for an answer index read from the record;
// an index outside the group's answers has no text.
QString answerText(int group, qint32 k)
{
    if (k < 0 || k >= answersPerGroup)
        return {};
    return hcheck_btext[static_cast<std::size_t>(group)][static_cast<std::size_t>(k)].toString();
}

} // namespace

// A non-finite value gives 0. Clamping to ±2e9 keeps the cast inside qint32.
qint32 hcheck_round(double value)
{
    constexpr double intLimit = 2.0e9;
    if (!std::isfinite(value))
        return 0;
    value = common::ClipDouble(value, -intLimit, intLimit);
    const double lower = std::floor(value);
    const double rest = value - lower;
    double r = lower;
    // fmod keeps the sign, so for −2.5 the lower value −3 gives −1 rather than 1. Testing "!= 0"
    // therefore catches odd negatives too, and −2.5 rounds up to −2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0))
        r = lower + 1;
    return static_cast<qint32>(r);
}

// The order matters: loss points first, then the feature points from the clamped answers, then the
// extra points, and the sums last, since each step reads the previous ones.
void hcheck_scoring(HcheckRow& row)
{
    row.pqa = lossPoints(row.resqa, qaScale);
    row.pof = lossPoints(row.resof, ofScale);
    row.pvl = lossPoints(row.resvl, vlScale);
    for (const RatedFeature& f : ratedFeatures) {
        // Clamping before indexing keeps the index inside the points table. It also stores the
        // clamped answer back into the row.
        row.*f.res = common::Clip(row.*f.res, 0, f.bound);
        row.*f.points =
            hcheck_punkte[static_cast<std::size_t>(f.group)][static_cast<std::size_t>(row.*f.res)];
    }
    // The extra points are clipped after adding. For example, boiler control answer 1 gives 10 + 2
    // = 12, which is clipped to 10.
    if (row.zregelung)
        row.pkesselregelung =
            common::Clip(row.pkesselregelung + controlExtra, 0, kesselregelungMax);
    if (row.zheizventil)
        row.pheizventil = common::Clip(row.pheizventil + controlExtra, 0, heizventilMax);
    row.psumme1 =
        row.pof + row.pvl + row.pqa + row.pbrennwert + row.pkesselregelung + row.pkesseldim;
    row.psumme2 = row.phydrab + row.ppumpe + row.prohrdaemm;
    // The radiator and floor-heating points are capped together. For example, 15 + 3 becomes 15.
    row.psumme3 = std::min(row.pheizventil + row.pfussb, psumme3Max);
    row.psumme = std::min(row.psumme1 + row.psumme2 + row.psumme3, psummeMax);
}

// The Hcheck row is created with its MID and date before the version check. A record of another
// version therefore still yields a row, with hasValues false.
void add_hcheck(DecodeState& d)
{
    d.setBezeichnung(bezeichnung);
    // emplace replaces any Hcheck row the measurement already had.
    HcheckRow& h = d.m.hcheck.emplace();
    h.MID = d.m.messung.MID;
    h.datum = d.m.messung.Zeit.date();
    if (d.messversion != 1)
        return;

    const QString& b = d.body;
    writeFields(b, layout, d.w, [&](const FieldSpec& f) {
        const RatedFeature* feature = ratedFeature(f.nr);
        if (!feature)
            return;
        // The raw index chooses the text, so an index outside 0..5 shows only the group number.
        // The stored answer is the clamped index.
        const qint32 k = common::StrInt(recordField(b, f.pos, f.len));
        // For example, group 7 with index 2 is written as "7, korrekt dimensioniert".
        d.w.AddMesswertstr(f.nr, f.bez,
                           common::Intstr(feature->group, 0) + QStringLiteral(", ") +
                               answerText(feature->group, k),
                           f.unit, true);
        h.*feature->res = common::Clip(k, 0, feature->bound);
    });

    h.hasValues = true;
    // The loss fields are tenths of a percent, so "055" becomes 5.5.
    h.resqa = common::StrReal(recordField(b, qaPos, lossLen)) / lossFaktor;
    h.resof = common::StrReal(recordField(b, ofPos, lossLen)) / lossFaktor;
    h.resvl = common::StrReal(recordField(b, vlPos, lossLen)) / lossFaktor;
    h.zregelung = digitAt(b, extraBoilerPos) > 0;
    h.zheizventil = digitAt(b, extraValvePos) > 0;
    // Scoring runs last because it needs every result field. It overwrites the points, so the
    // instrument's own points appear only in the messwert rows.
    hcheck_scoring(h);
}

} // namespace fluxport::acquisition
