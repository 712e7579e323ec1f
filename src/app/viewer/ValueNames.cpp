/*
 * Maps ZIV value element names to the German names shown in value tables and protocols, through
 * the same codeText lookup as the unit texts. The table is grouped by kind of measurement, and
 * each group is marked by a comment. Several entries are suffixed variants of a base name: "_Exh"
 * marks the CO measurement and "_44B" the emission-ordinance variant. Their German names repeat
 * the base name with a bracketed addition.
 */
#include "app/viewer/ValueNames.h"

#include "app/viewer/CodeTextTable.h"

#include <array>

namespace fluxport::app {

namespace {

// The names are case-sensitive keys, so each must be spelled exactly as the element name in the
// document. Two keys can share one German text: "Q_Flue" and "FlueLoss" both read "Abgasverlust".
// In the heating-check group, most quantities come as a pair, the quantity and the same name with
// "Points", and their German names differ only by ", Punkte". "BoilerThermType" pairs with
// "BoilerThermPoints", and "RadThermType" with "RadThermPoints", and "FloorType" with
// "FloorPoints", so for these the points name does not simply append "Points" to the quantity
// name.
constexpr std::array kValueNames{
    // Flue gas and emission ordinance.
    CodeText{u"T_Air", u"Verbrennungslufttemperatur"},
    CodeText{u"T_Flue", u"Abgastemperatur"},
    CodeText{u"O2", u"Sauerstoff"},
    CodeText{u"CO2", u"Kohlendioxid"},
    CodeText{u"CO_Dil", u"Kohlenmonoxid (verdünnt)"},
    CodeText{u"CO_Norm", u"CO unverdünnt"},
    CodeText{u"CO_Norm_Mgkwh", u"CO unverdünnt (mg/kWh)"},
    CodeText{u"NO_Dil", u"Stickstoffmonoxid"},
    CodeText{u"NO2_Dil", u"Stickstoffdioxid"},
    CodeText{u"NOx_Dil", u"Stickoxide"},
    CodeText{u"SO2_Dil", u"Schwefeldioxid"},
    CodeText{u"Q_Flue", u"Abgasverlust"},
    CodeText{u"Efficiency", u"Wirkungsgrad"},
    CodeText{u"P_Draft", u"Förderdruck"},
    CodeText{u"Lambda", u"Luftzahl"},
    CodeText{u"T_Boiler", u"Kesseltemperatur"},
    CodeText{u"T_Dew", u"Taupunkttemperatur"},
    CodeText{u"O2Ref", u"O2-Bezugswert"},
    CodeText{u"Duration", u"Messdauer"},
    CodeText{u"OilDeriv", u"Ölderivate"},
    CodeText{u"Soot_1", u"Rußzahl 1"},
    CodeText{u"Soot_2", u"Rußzahl 2"},
    CodeText{u"Soot_3", u"Rußzahl 3"},
    CodeText{u"SootAvg", u"Rußzahl Mittelwert"},
    // Annular gap.
    CodeText{u"O2_Diff_Ring", u"O2-Differenz Ringspalt"},
    CodeText{u"P_Ring", u"Druck Ringspalt"},
    // CO measurement.
    CodeText{u"O2_Exh", u"Sauerstoff (CO-Messung)"},
    CodeText{u"CO_Dil_Exh", u"Kohlenmonoxid verdünnt (CO-Messung)"},
    CodeText{u"CO_Norm_Exh", u"CO unverdünnt (CO-Messung)"},
    // Emission ordinance, variant 44.
    CodeText{u"T_Air_44B", u"Verbrennungslufttemperatur (44. BImSchV)"},
    CodeText{u"T_Flue_44B", u"Abgastemperatur (44. BImSchV)"},
    CodeText{u"O2_44B", u"Sauerstoff (44. BImSchV)"},
    CodeText{u"CO2_44B", u"Kohlendioxid (44. BImSchV)"},
    CodeText{u"CO_Dil_44B", u"Kohlenmonoxid verdünnt (44. BImSchV)"},
    CodeText{u"CO_Norm_44B", u"CO unverdünnt (44. BImSchV)"},
    CodeText{u"NO_Dil_44B", u"Stickstoffmonoxid (44. BImSchV)"},
    CodeText{u"NOx_Dil_44B", u"Stickoxide (44. BImSchV)"},
    CodeText{u"Q_Flue_44B", u"Abgasverlust (44. BImSchV)"},
    CodeText{u"Efficiency_44B", u"Wirkungsgrad (44. BImSchV)"},
    CodeText{u"T_Dew_44B", u"Taupunkttemperatur (44. BImSchV)"},
    CodeText{u"Lambda_44B", u"Luftzahl (44. BImSchV)"},
    CodeText{u"O2Ref_44B", u"O2-Bezugswert (44. BImSchV)"},
    // Heating check.
    CodeText{u"SurfaceLoss", u"Oberflächenverlust"},
    CodeText{u"SurfaceLossPoints", u"Oberflächenverlust, Punkte"},
    CodeText{u"VentilationLoss", u"Ventilationsverlust"},
    CodeText{u"VentilationLossPoints", u"Ventilationsverlust, Punkte"},
    CodeText{u"FlueLoss", u"Abgasverlust"},
    CodeText{u"FlueLossPoints", u"Abgasverlust, Punkte"},
    CodeText{u"CondHeat", u"Brennwertnutzung"},
    CodeText{u"CondHeatPoints", u"Brennwertnutzung, Punkte"},
    CodeText{u"BoilerDim", u"Kesseldimensionierung"},
    CodeText{u"BoilerDimPoints", u"Kesseldimensionierung, Punkte"},
    CodeText{u"BoilerThermType", u"Kesselregelung"},
    CodeText{u"BoilerThermPoints", u"Kesselregelung, Punkte"},
    CodeText{u"HydBal", u"Hydraulischer Abgleich"},
    CodeText{u"HydBalPoints", u"Hydraulischer Abgleich, Punkte"},
    CodeText{u"PumpDim", u"Heizungspumpe"},
    CodeText{u"PumpDimPoints", u"Heizungspumpe, Punkte"},
    CodeText{u"TubeIns", u"Rohrdämmung"},
    CodeText{u"TubeInsPoints", u"Rohrdämmung, Punkte"},
    CodeText{u"RadThermType", u"Heizkörperregelung"},
    CodeText{u"RadThermPoints", u"Heizkörperregelung, Punkte"},
    CodeText{u"FloorType", u"Fußbodenheizungsregelung"},
    CodeText{u"FloorPoints", u"Fußbodenheizungsregelung, Punkte"},
};

} // namespace

// Only names listed in kValueNames get a German text; any other name is resolved by codeText.
QString valueDisplayName(QStringView zivName)
{
    return codeText(kValueNames, zivName);
}

} // namespace fluxport::app
