#pragma once
// The answer to "R301", four counts of five digits each (zero-filled):
//   1-5 measurements   6-10 customer records   11-15 extension records
//   16-20 testers

#include <QString>

namespace fluxport::sim {

QString encodeCounts(int measurements, int customerRecords, int extensionRecords, int testers);

} // namespace fluxport::sim
