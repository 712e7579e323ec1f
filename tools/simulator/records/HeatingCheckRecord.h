#pragma once
// Heating check of the older instruments, kind 15. Every field is a value by
// name; the rated features hold the index of the chosen answer (three
// digits), the "Punkte" fields the instrument's own points. Body layout:
//   14-16 qA x10               17-18 qA Punkte
//   19-21 Oberfl.Verl. x10     22-23 Oberfl.Verl.Punkte
//   24-26 Vent.Verl. x10       27-28 Vent.Verl.Punkte
//   29-31 Brennwert            32-33 Brennwert Punkte
//   34-36 Kesseldim.           37-38 Kesseldim.Punkte
//   39-41 Kesselreg.           42-43 Kesselreg Punkte
//   44-46 Hydr.Abgl.           47-48 Hydr.Abgl.Punkte
//   49-51 Pumpe                52-53 Pumpe Punkte
//   54-56 Rohrdämm.            57-58 Rohrdämm.Punkte
//   59-61 Heizk.Reg.           62-63 Heizk.Reg.Punkte
//   64-66 Fussb.Reg.           67-68 Fussb.Reg.Punkte
//   69 Zusatzp.Kessel          70 Zusatzp.Ventil
//   71-72 Ofv.Flächen          73-74 P Kessel            75-76 Ofv.Delta T x10
//   78-80 Ofv.Verlust x100     83-85 Rohrquerschn.       86-88 Abgasstrom x10
//   89-92 Abgastemp. x10       93-95 Außentemp.          96-97 Vent.Verlust x10

#include "simulator/records/MeasurementBody.h"

namespace fluxport::sim {

KindOutput encodeHeatingCheck(const Measurement& m, int firstExtension, EncodeErrors& errors);

} // namespace fluxport::sim
