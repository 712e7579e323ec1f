#pragma once
// The instrument's customer records: each describes one customer with one
// installation (a customer with several installations has several records
// with the same customer number). Each record becomes one "Kundenin" row and
// entry i of the customer index InstrumentReading::kundetab.
//
// Four-answer form (state.bs_plus; always in NX41 mode, which sets bs_plus):
// "R3031".."R3034" + Int0str(i, 4) give the customer, the installation, the
// boiler and the burner; their fields start at position 7 (NX41 mode: 6).
// The row's "ID" is the next ScratchTables::kunden_id, which rises across the
// fetches of a run. Short form (older instruments without the extended
// forms): "R303" + Int0str(i, 5) gives customer number, installation number
// and name; "ID" is i and "Flags" is "1". Layouts: RecordLayouts.h.

#include "acquisition/InstrumentReading.h"
#include "acquisition/measurements/MeasurementContext.h"
#include "common/CancelRequest.h"

namespace fluxport::acquisition::store {
class ScratchTables;
}

namespace fluxport::acquisition {

// Reads customer record `i` (0-based). Does nothing when `cancel` is
// requested or `i` is negative (result false). kundetab grows when `i` lies beyond
// it; entry i is reset first, then gets the customer and installation number
// as stored in the row (the installation number normalised, see
// InstallationNumber.h).
//
// A failed transaction ends the record: in the four-answer form the row keeps
// the fields read before and is stored (its ID is used up); in the short form
// nothing is stored. Result: true when every answer of the record came.
//
// Each transaction waits for the instrument. A store failure throws
// store::StoreError.
bool xziv_xtractKunde(qint32 i, const Transaction& tda, bool flag_nx41_modus,
                      InstrumentReading& state, store::ScratchTables& tables,
                      const common::CancelRequest& cancel);

} // namespace fluxport::acquisition
