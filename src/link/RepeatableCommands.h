#pragma once
// Which command lines may be sent again when their answer was lost: only
// reads whose answer does not depend on how often they were sent. Keys
// (service mode, unlock), the tester-capable probe, the erase and every
// write ("W...") never are; neither is anything not named here. The table
// and its reasons are in docs/ARCHITECTURE.md ("Commands that are safe to
// repeat").

#include <QString>

namespace fluxport::link {

// True for the identity reads "R001", "R007", "R004", "R212", the counts
// "R301", the fuel count "R402", and with their index digits: tester
// "R306"+5, fuel "R401"+2, customer record "R303"+5 (and its four parts
// "R3031".."R3034"+4), measurement "R302"+5, extension record "R305"+5
// (zero-filled or blank-filled, as the decoders write it).
bool isSafeToRepeat(const QString& command);

} // namespace fluxport::link
