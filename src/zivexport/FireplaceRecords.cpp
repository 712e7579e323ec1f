/*
 * Builds the fuel and boiler records of a fireplace from the texts of its installation row and
 * from the instrument's fuel table; nothing is kept between calls.
 */
#include "zivexport/FireplaceRecords.h"

#include "acquisition/TypeYear.h"
#include "common/Funcs.h"
#include "common/TbTools.h"
#include "zivexport/conv/FuelIdTable.h"

namespace fluxport::zivexport {
namespace {

struct TypeAndYear
{
    QString type;
    QString year;
};

TypeAndYear splitTypeAndYear(const QString& typJahr)
{
    // The whole text starts as the type with an empty year; xziv_xtract_year_str then splits the
    // year off the type where it finds one, and whatever type is left is trimmed.
    TypeAndYear t{typJahr, QString()};
    acquisition::xziv_xtract_year_str(t.type, t.year);
    t.type = common::RemoveRightCharacters(t.type);
    return t;
}

} // namespace

TZIVFuel fuelRecord(const QString& brennstoffId, const QString& brennstoff,
                    std::span<const acquisition::tfuel> br)
{
    // The fuel index; per the header, an empty id gives 0, so an installation without fuel id
    // takes entry 0 of the table.
    const qint32 u = common::StrInt(brennstoffId);
    TZIVFuel f;
    f.FuelID = fuelIdFor(u);
    f.Name = brennstoff;
    f.Aggregrat = ZivAbsent;
    f.Uhv = ZivAbsent;
    f.M_H2o = ZivAbsent;
    // A negative index, or one at or past br.size(), leaves the seven constants empty while FuelID
    // and Name are still set. Example: with 10 entries in br, id "12" gets fuelIdFor(12) and no
    // constants.
    if (u >= 0 && static_cast<std::size_t>(u) < br.size()) {
        const acquisition::tfuel& fuel = br[static_cast<std::size_t>(u)];
        f.CO2MAX = common::xml_conv_float(fuel.co2max);
        f.A2 = common::xml_conv_float(fuel.a);
        f.B = common::xml_conv_float(fuel.b);
        f.O2REF = common::xml_conv_float(fuel.bezug);
        f.V_AirDry = common::xml_conv_float(fuel.vatr);
        f.V_FlueWet = common::xml_conv_float(fuel.vaf);
        f.Lhv = common::xml_conv_float(fuel.hu);
    }
    return f;
}

TZIVBoiler boilerRecord(const BoilerTexts& texts)
{
    const TypeAndYear boiler = splitTypeAndYear(texts.KsTypJahr);
    const TypeAndYear burner = splitTypeAndYear(texts.BrTypJahr);
    TZIVBoiler b;
    b.DataChanged = true;
    b.BoilerManufacturer = texts.KsHersteller;
    b.BoilerType = boiler.type;
    b.BoilerYear = boiler.year;
    // Only the digits of the power text are kept.
    b.BoilerPower = common::ExtractNumbers(texts.KsLeistung);
    b.BurnerMaufacturer = texts.BrHersteller;
    b.BurnerType = burner.type;
    b.BurnerYear = burner.year;
    b.BurnerDesign = texts.BrBauart;
    b.InstallationType = texts.AnlagenArt;
    return b;
}

} // namespace fluxport::zivexport
