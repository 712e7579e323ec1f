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

inline constexpr int RingSpaltMessart = 6;

inline constexpr QueryColumn ringSpaltColumns[] = {
    {&messung, "MID"},  {&messwert, "Bezeichnung"}, {&messwert, "Wert"}, {&messwert, "Dez"},
    {&messung, "Zeit"}, {&messung, "ANr"},          {&messung, "KndNr"},
};

inline constexpr QueryDef ringSpaltQuery{
    "RingSpaltQuery",
    "SELECT messung.MID, messwert.Bezeichnung, messwert.Wert, messwert.Dez, messung.Zeit, "
    "messung.ANr, messung.KndNr "
    "FROM messung JOIN messwert ON messwert.MID = messung.MID "
    "WHERE messung.Messart = 6 "
    "ORDER BY messung.rowid, messwert.rowid",
    ringSpaltColumns};

static_assert(columnsExist(ringSpaltQuery));

} // namespace fluxport::acquisition::store::schema
