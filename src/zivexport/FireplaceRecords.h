#pragma once
// The fuel and boiler records of a fireplace, made from the texts of its
// "Anlagen" row and the instrument's fuel table. Pure functions.

#include "acquisition/measurements/InstrumentIndex.h"
#include "zivexport/document/ZivRecords.h"

#include <QString>

#include <span>

namespace fluxport::zivexport {

// The boiler and burner texts of an "Anlagen" row.
struct BoilerTexts
{
    QString KsHersteller;
    QString KsTypJahr; // type and year in one text, "Vitola 2015"
    QString KsLeistung;
    QString BrHersteller;
    QString BrTypJahr; // type and year in one text
    QString BrBauart;
    QString AnlagenArt;
};

// Fuel of an installation: u = StrInt(brennstoffId) (0 when empty) selects
// the ZIV fuel identifier (fuelIdFor: "FUEL_OTHER" for an index without one)
// and the constants of br[u] with a decimal point (all empty when u is
// outside `br`); Name = brennstoff; Aggregate, Uhv and M_H2o absent.
TZIVFuel fuelRecord(const QString& brennstoffId, const QString& brennstoff,
                    std::span<const acquisition::tfuel> br);

// Boiler data: DataChanged true; the type-and-year texts split by
// xziv_xtract_year_str, the types cleaned by RemoveRightCharacters, a year
// only where this installation's text ends in one; the power reduced to its
// digits (ExtractNumbers).
TZIVBoiler boilerRecord(const BoilerTexts& texts);

} // namespace fluxport::zivexport
