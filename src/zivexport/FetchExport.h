#pragma once
// The fetch document made from what a fetch read: the instrument block from
// the reading (acquisition/InstrumentReading.h), then, from the scratch
// tables the fetch filled, the customers with their fireplaces, testers and
// measurements and the measurements without customer (CustomerExport.h),
// the capacities of an NX41-generation instrument and the counts.
//
//   setFetchApplication(builder.toolkit());
//   openFetchDocument(builder, onlyInfo, transID);
//   fetch.read(...)              -> reading
//   exportFetch(builder, reading, tables, onlyInfo, cancel)  -> counts
//   builder.ziv_write(...)
//
// Cancel: once requested, exportFetch writes the instrument block and the
// counts (none) only: no customers, no capacities.
// Errors: StoreError from the store, passed on (the fetch job ends failed).
// Single-threaded; the builder's current document is the one opened here.

#include "acquisition/InstrumentReading.h"
#include "common/CancelRequest.h"
#include "zivexport/CustomerExport.h"

namespace fluxport::acquisition::store {
class ScratchTables;
}

namespace fluxport::zivexport {

class XmlToolkit;
class ZivBuilder;

// The application every document written from now on names in its closing
// comment: this program and its version.
void setFetchApplication(XmlToolkit& toolkit);

// Opens a new fetch document ("InstrumentToPc" with TransmissionId
// `transID`, or a generated identifier when it is empty), or with
// `only_info` an instrument-information document.
void openFetchDocument(ZivBuilder& builder, bool only_info, const QString& transID);

// Fills the document openFetchDocument opened (see above). The instrument
// block: Typ, Manufacturer, SerialNumber and InstrumentID as read, the six
// properties, MaxNumCustomers the customer records passed over;
// Certifications, LastCheckDate and TestCenter absent. Returns what was
// written (nothing but the block with `only_info`).
ExportCounts exportFetch(ZivBuilder& builder, const acquisition::InstrumentReading& reading,
                         acquisition::store::ScratchTables& tables, bool only_info,
                         const common::CancelRequest& cancel);

} // namespace fluxport::zivexport
