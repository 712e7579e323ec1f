#pragma once
// The measurement frame: one answer to "R302" + index becomes one "messung"
// row with the value rows of its kind (and, for a heating check, an "Hcheck"
// row), handed to a MeasurementSink. NX41-mode instruments keep an extension
// record beside a measurement ("R305" + index): its annular-gap and CO values
// join the measurement, and a visual check in it becomes a measurement of its
// own with the next key.
//
// Pure apart from three effects on the caller's state, all through `ctx`:
// `ctx.mid` rises by 1 per "messung" row (and also for an extended-form answer
// that is rejected), `kundetab[ref - 1].fuel_id` takes the fuel index of a
// measurement with a fuel field, and `ctx.transaction` is used for the
// extension reads (each one waits for the instrument).
//
// Nothing from a record is trusted: every reference and table index is
// checked against the table actually passed in, and any answer (empty,
// short, garbled) gives rows without reading outside it. Errors of the link
// are not reported here; a failed extension read gives fewer values. An
// exception thrown by the sink propagates to the caller.

#include "acquisition/measurements/MeasurementContext.h"
#include "acquisition/measurements/MeasurementRows.h"

#include <QString>

namespace fluxport::acquisition {

// Decodes the answer `s`. Returns false, decoding nothing and leaving
// `ctx.mid` alone, when `ctx.cancel` is requested; true otherwise.
bool xziv_add_messung(const QString& s, MeasurementContext& ctx, MeasurementSink& sink);

} // namespace fluxport::acquisition
