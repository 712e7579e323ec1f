#pragma once
// The instrument's fuel table: "R402" gives the number of fuels, then
// "R401" + Int0str(k, 2) gives fuel k (1 to 16) as ';'-separated fields,
// stored at fuel index k - 1 of InstrumentReading::br exactly as sent (untrimmed,
// decimal comma included).

#include "acquisition/InstrumentReading.h"
#include "acquisition/measurements/MeasurementContext.h"
#include "common/CancelRequest.h"

namespace fluxport::common {
class StatusSink;
}

namespace fluxport::acquisition {

// Reads the fuel table into state.br and state.brncount (the reported number,
// 0 to 16; a negative number counts as 0, more than 16 as 16). Shows
// "Brennstoffe " + k before fuel k. A failed "R402" leaves table and count as
// they were; a failed "R401" ends the reading with the fuels read so far
// (brncount still holds the reported number). Missing fields give empty
// texts. Returns false, sending nothing, when `cancel` is requested; true
// otherwise. Each transaction waits for the instrument.
bool xziv_read_fuel(const Transaction& tda, InstrumentReading& state, common::StatusSink& status,
                    const common::CancelRequest& cancel);

} // namespace fluxport::acquisition
