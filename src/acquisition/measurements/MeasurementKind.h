#pragma once
// The kinds of measurement the instruments store: the code of column
// "Messart" of table "messung", read from the record and kept as it is.
// The decoders (MeasurementKinds.cpp) and the export's dispatch by record
// kind name them here; docs/GLOSSARY.md lists the files of each kind.

#include <QtGlobal>

namespace fluxport::acquisition {

enum class MeasurementKind : qint32 {
    Emission = 1,         // emission-ordinance measurement
    FlueGas = 2,          // flue-gas analysis
    SolidFuel = 4,        // solid-fuel measurement
    Co = 5,               // CO measurement
    AnnularGap = 6,       // annular-gap test (the annular-gap query selects this code)
    PressureTestNx41 = 9, // 4 Pa pressure test, NX41 generation
    PressureTest = 14,    // 4 Pa pressure test, older instruments
    HeatingCheck = 15,    // heating check
    VisualCheck = 20,     // visual check
    Emission44 = 23,      // emission-ordinance measurement, variant 44
};

constexpr qint32 kindCode(MeasurementKind kind)
{
    return static_cast<qint32>(kind);
}

} // namespace fluxport::acquisition
