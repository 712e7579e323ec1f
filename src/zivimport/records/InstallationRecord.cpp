/*
 * Builds the fixed-width installation record from one Anlagen row.
 */
#include "zivimport/records/InstallationRecord.h"

namespace fluxport::zivimport::records {

QString installationRecord(const AnlagenRow& row)
{
    // The tag "2  0\" comes first, then the six fields in layout order.
    return layOut(installationRecordLayout, row);
}

} // namespace fluxport::zivimport::records
