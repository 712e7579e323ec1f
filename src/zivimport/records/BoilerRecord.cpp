/*
 * Turns an installation row into the boiler record text through layOut.
 */
#include "zivimport/records/BoilerRecord.h"

namespace fluxport::zivimport::records {

QString boilerRecord(const AnlagenRow& row)
{
    return layOut(boilerRecordLayout, row);
}

} // namespace fluxport::zivimport::records
