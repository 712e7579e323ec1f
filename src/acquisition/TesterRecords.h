#pragma once
// The testers stored in the instrument (the people who carry out the
// measurements), one "Pruefer" row each, and the tester index
// InstrumentReading::pruefertab the measurement headers refer to.

#include "acquisition/InstrumentReading.h"
#include "acquisition/measurements/MeasurementContext.h"

namespace fluxport::acquisition::store {
class ScratchTables;
}

namespace fluxport::acquisition {

// Reads tester `a` (0-based) with "R306" + Int0str(a, 5) into a new
// "Pruefer" row (Nr, Name, Strasse, PLZ, Ort, Tel; RecordLayouts.h), puts the
// stored Nr into pruefertab[a] (growing the index when `a` lies beyond it)
// and sets prueferzahl to a + 1. A failed transaction gives a row of empty
// fields. Negative `a`: nothing happens. The transaction waits for the
// instrument; a store failure throws store::StoreError.
void xziv_read_tester(qint32 a, const Transaction& tda, InstrumentReading& state,
                      store::ScratchTables& tables);

} // namespace fluxport::acquisition
