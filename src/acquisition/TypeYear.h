#pragma once
// The instrument keeps a boiler's or burner's type and year in one field
// ("Vitola 2015"); the ZIV document wants them apart.

#include <QString>

namespace fluxport::acquisition {

// When the last four characters of `text` (all of it when shorter) read as a
// number (StrInt) greater than 1900, they become `year` and are cut off
// `text` (a blank in front of them stays: "Vitola 2015" gives "Vitola " and
// "2015"). Otherwise neither changes; `year` keeps what the caller put in.
// Returns whether a year was found.
bool xziv_xtract_year_str(QString& text, QString& year);

} // namespace fluxport::acquisition
