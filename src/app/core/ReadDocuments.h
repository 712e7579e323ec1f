#pragma once
// What the data exchange keeps of the ZIV documents it reads: the document
// read last (a send's customer document, or a fetch's transmission-info
// file), whose identifier and instrument block a transmission result
// repeats, and the transmission identifier fetch documents echo. Both last
// for the run: a fetch without transmission-info file echoes the identifier
// of the last one read.

#include "zivexport/document/ZivFileRecords.h"

#include <QString>

namespace fluxport::app {

struct ReadDocuments
{
    zivexport::TZIVFRomfile f;
    QString transID;
};

// Forgets the instrument data of the document read last: no customers, no
// installations, no transmission identifier, and the first ten texts of its
// instrument block empty (InstrumentID kept).
void xziv_clear_device_info(zivexport::TZIVFRomfile& f);

} // namespace fluxport::app
