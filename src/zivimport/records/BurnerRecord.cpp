/*
 * Turns an installation row into the burner record text through layOut.
 */
#include "zivimport/records/BurnerRecord.h"

namespace fluxport::zivimport::records {

QString burnerRecord(const AnlagenRow& row)
{
    return layOut(burnerRecordLayout, row);
}

} // namespace fluxport::zivimport::records
