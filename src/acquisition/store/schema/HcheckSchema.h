/*
 * Describes the heating-check table as a struct. Its Column enum numbers the 33 columns 0 to 32,
 * and its fields array pairs each number with the stored name, type and, for text, a length. Each
 * field's position and name come from the same enumerator. The table is given no index list.
 */
#pragma once
// Table "Hcheck": one row per heating-check record, linked to "messung" by
// MID. The heating-check decoder gives each field its meaning.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

struct Hcheck
{
    // Enumerator order is the field order: MID is 0 and Gen is 32. The names match the stored
    // column names letter for letter, including reskessldim and resphdrab.
    enum Column : int {
        MID,
        datum,
        psumme1,
        psumme2,
        psumme3,
        psumme,
        empfehlung,
        detailempfehlung,
        pqa,
        pof,
        pvl,
        pbrennwert,
        pkesseldim,
        pkesselregelung,
        phydrab,
        ppumpe,
        prohrdaemm,
        pheizventil,
        pfussb,
        resqa,
        resof,
        resvl,
        resbrennwert,
        reskessldim,
        reskesselregelung,
        resphdrab,
        respumpe,
        resrohrdaemm,
        resheizventil,
        resfussb,
        zheizventil,
        zregelung,
        Gen
    };
    // Each entry opens with its own enumerator, so entries stay in enum order when a column is
    // added. The res values for qa, of and vl are Float; the other res and p values are Integer.
    static constexpr FieldDef fields[] = {
        {MID, "MID", FieldType::Integer},
        {datum, "datum", FieldType::Date},
        {psumme1, "psumme1", FieldType::Integer},
        {psumme2, "psumme2", FieldType::Integer},
        {psumme3, "psumme3", FieldType::Integer},
        {psumme, "psumme", FieldType::Integer},
        {empfehlung, "empfehlung", FieldType::Memo},
        {detailempfehlung, "detailempfehlung", FieldType::Memo},
        {pqa, "pqa", FieldType::Integer},
        {pof, "pof", FieldType::Integer},
        {pvl, "pvl", FieldType::Integer},
        {pbrennwert, "pbrennwert", FieldType::Integer},
        {pkesseldim, "pkesseldim", FieldType::Integer},
        {pkesselregelung, "pkesselregelung", FieldType::Integer},
        {phydrab, "phydrab", FieldType::Integer},
        {ppumpe, "ppumpe", FieldType::Integer},
        {prohrdaemm, "prohrdaemm", FieldType::Integer},
        {pheizventil, "pheizventil", FieldType::Integer},
        {pfussb, "pfussb", FieldType::Integer},
        {resqa, "resqa", FieldType::Float},
        {resof, "resof", FieldType::Float},
        {resvl, "resvl", FieldType::Float},
        {resbrennwert, "resbrennwert", FieldType::Integer},
        {reskessldim, "reskessldim", FieldType::Integer},
        {reskesselregelung, "reskesselregelung", FieldType::Integer},
        {resphdrab, "resphdrab", FieldType::Integer},
        {respumpe, "respumpe", FieldType::Integer},
        {resrohrdaemm, "resrohrdaemm", FieldType::Integer},
        {resheizventil, "resheizventil", FieldType::Integer},
        {resfussb, "resfussb", FieldType::Integer},
        {zheizventil, "zheizventil", FieldType::Boolean},
        {zregelung, "zregelung", FieldType::Boolean},
        {Gen, "Gen", FieldType::Text, 10},
    };
    static constexpr TableDef table{"Hcheck", fields};
};

// Every wellFormed check in these schemas names the enum's last column, here Gen. A failing check
// stops the build.
static_assert(wellFormed(Hcheck::table, Hcheck::Gen));

} // namespace fluxport::acquisition::store::schema
