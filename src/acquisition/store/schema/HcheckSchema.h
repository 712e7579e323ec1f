#pragma once
// Table "Hcheck": one row per heating-check record, linked to "messung" by
// MID. The heating-check decoder gives each field its meaning.

#include "acquisition/store/FieldDef.h"

namespace fluxport::acquisition::store::schema {

inline constexpr FieldDef hcheckFields[] = {
    {"MID", FieldType::Integer},
    {"datum", FieldType::Date},
    {"psumme1", FieldType::Integer},
    {"psumme2", FieldType::Integer},
    {"psumme3", FieldType::Integer},
    {"psumme", FieldType::Integer},
    {"empfehlung", FieldType::Memo},
    {"detailempfehlung", FieldType::Memo},
    {"pqa", FieldType::Integer},
    {"pof", FieldType::Integer},
    {"pvl", FieldType::Integer},
    {"pbrennwert", FieldType::Integer},
    {"pkesseldim", FieldType::Integer},
    {"pkesselregelung", FieldType::Integer},
    {"phydrab", FieldType::Integer},
    {"ppumpe", FieldType::Integer},
    {"prohrdaemm", FieldType::Integer},
    {"pheizventil", FieldType::Integer},
    {"pfussb", FieldType::Integer},
    {"resqa", FieldType::Float},
    {"resof", FieldType::Float},
    {"resvl", FieldType::Float},
    {"resbrennwert", FieldType::Integer},
    {"reskessldim", FieldType::Integer},
    {"reskesselregelung", FieldType::Integer},
    {"resphdrab", FieldType::Integer},
    {"respumpe", FieldType::Integer},
    {"resrohrdaemm", FieldType::Integer},
    {"resheizventil", FieldType::Integer},
    {"resfussb", FieldType::Integer},
    {"zheizventil", FieldType::Boolean},
    {"zregelung", FieldType::Boolean},
    {"Gen", FieldType::Text, 10},
};

inline constexpr TableDef hcheck{"Hcheck", hcheckFields};

static_assert(indexesExist(hcheck));

} // namespace fluxport::acquisition::store::schema
