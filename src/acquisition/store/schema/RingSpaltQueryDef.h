#pragma once
// The annular-gap query: for every value row of every measurement of kind 6
// (annular gap) the measurement key, value name, value text, decimals,
// measurement date-time, installation number and customer number, in this
// column order; rows in table order of the measurements, then of their
// values. The export attaches these values to the emission-ordinance
// measurement of the same installation and day.

#include "acquisition/store/FieldDef.h"
#include "acquisition/store/schema/MessungSchema.h"
#include "acquisition/store/schema/MesswertSchema.h"

namespace fluxport::acquisition::store::schema {

struct RingSpaltQuery
{
    enum Column : int { MID, Bezeichnung, Wert, Dez, Zeit, ANr, KndNr };
    static constexpr QueryColumn columns[] = {
        {&Messung::table, Messung::MID},    {&Messwert::table, Messwert::Bezeichnung},
        {&Messwert::table, Messwert::Wert}, {&Messwert::table, Messwert::Dez},
        {&Messung::table, Messung::Zeit},   {&Messung::table, Messung::ANr},
        {&Messung::table, Messung::KndNr},
    };
    static constexpr QueryDef query{
        "RingSpaltQuery",
        "SELECT messung.MID, messwert.Bezeichnung, messwert.Wert, messwert.Dez, messung.Zeit, "
        "messung.ANr, messung.KndNr "
        "FROM messung JOIN messwert ON messwert.MID = messung.MID "
        "WHERE messung.Messart = 6 "
        "ORDER BY messung.rowid, messwert.rowid",
        columns};
};

static_assert(wellFormed(RingSpaltQuery::query, RingSpaltQuery::KndNr));

} // namespace fluxport::acquisition::store::schema
