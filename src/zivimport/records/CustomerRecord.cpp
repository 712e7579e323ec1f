/*
 * Turns a customer row into the customer record text through layOut.
 */
#include "zivimport/records/CustomerRecord.h"

namespace fluxport::zivimport::records {

QString customerRecord(const KundenRow& row)
{
    return layOut(customerRecordLayout, row);
}

} // namespace fluxport::zivimport::records
