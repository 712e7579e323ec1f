#pragma once
// The heating check's own scoring: the points of the "Hcheck" row are
// computed again from the measured losses and the chosen answers, whatever
// points the instrument stored.

#include "acquisition/measurements/MeasurementRows.h"

namespace fluxport::acquisition {

// Nearest integer; a value exactly halfway goes to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint32 hcheck_round(double value);

// Fills the points fields and the sums of `row` from its result fields
// (resqa, resof, resvl in %, the answer indexes, zregelung, zheizventil).
// Answer indexes are clamped to their feature's range and stored back.
// psumme3 is at most 15, psumme at most 100.
void hcheck_scoring(HcheckRow& row);

} // namespace fluxport::acquisition
