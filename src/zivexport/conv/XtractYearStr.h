#pragma once
// The boiler and burner fields of a customer record hold a type followed by
// its year of manufacture in one text ("Vitola 2015"); the document wants
// them apart.

#include <QString>

namespace fluxport::zivexport {

// When the last four characters of `text` (all of it when shorter) read as a
// number above 1900 (StrInt), they become `year` and are cut off `text`,
// whatever stands in front ("Vitola 2015" -> "Vitola " and "2015").
// Otherwise both are left as they are ("Typ B12", "Kessel 1899"): `year`
// keeps whatever the caller had in it. Returns whether a year was found.
bool xziv_xtract_year_str(QString& text, QString& year);

} // namespace fluxport::zivexport
