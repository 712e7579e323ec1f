#pragma once
// Splits the raw customer records of "Kundenin" into "Kunden" (one row per
// customer number) and "Anlagen" (one row per installation), after all
// measurements are read, so that each installation can take the fuel its
// measurements named.

#include "acquisition/CustomerLists.h"
#include "acquisition/InstrumentReading.h"
#include "common/CancelRequest.h"

namespace fluxport::acquisition::store {
class ScratchTables;
}

namespace fluxport::acquisition {

// Entries of kundetab the fuel look-up searches (0 to 511).
inline constexpr std::size_t fuelLookupEntries = 512;

// Nothing happens when `cancel` is requested. Otherwise every "Kundenin" row,
// in table order:
//  1. A customer number not yet in lists.kundennr (letter case ignored) gets
//     a "Kunden" row: KID = ID, Kundennr, Name1, Strasse, Plz, Ort, Tel. The
//     customer key K is that KID; a number seen before takes K of the
//     "Kunden" row of that number, wherever its records stand.
//  2. Duplicate: when the customer number is in lists.anlagenKnr and the
//     installation number at its first position in lists.anlangenanr equals
//     this row's exactly, no installation is added (only the first
//     installation number of a customer is compared).
//  3. Otherwise an "Anlagen" row: KID = K, AID = ID, the numbers, the
//     installation address, place, type, boiler and burner. Its fuel: the
//     last of kundetab entries 0 to 511 whose customer number equals that of
//     customer K and whose installation number equals this one
//     (both exactly) gives BrennstoffID = its fuel_id and Brennstoff = that
//     fuel's name in state.br; an entry whose fuel_id lies outside br names
//     none. No match: both stay empty.
// `lists` must be empty at the first call of a fetch. A store failure throws
// store::StoreError.
void xziv_make_kunden_anlagen_tabelle(const InstrumentReading& state, CustomerLists& lists,
                                      store::ScratchTables& tables,
                                      const common::CancelRequest& cancel);

} // namespace fluxport::acquisition
