#pragma once
// The documents that tell the office software how a job ended: the fetch or
// instrument-information document closed with "STATE_OK", the failure
// document of the same kind with an empty instrument block, "STATE_ERROR"
// and the reason, and the transmission result of a send job.
//
// Every function returns whether the file was written. false means the user
// has already seen "Kann Datei nicht schreiben: " + name; the caller must not
// report the job as successful. Callers choose the file names and texts.

#include "zivexport/document/ZivBuilder.h"

#include <functional>

namespace fluxport::zivexport {

// Closes the document the fetch built and writes it to `name`. It always
// ends with TransmissionState "STATE_OK" and never with an ErrorText: the
// workflow calls this only after a successful fetch (a failed one writes
// xziv_write_failure's document).
bool xziv_write(ZivBuilder& builder, const QString& name);

// Writes the failure document to `name`, abandoning whatever the failed
// fetch had begun:
// - `ony_info`: <InstrumentInfo xmlns> (no TransmissionId, whatever transID
//   holds); otherwise <InstrumentToPc xmlns TransmissionId=transID, or a
//   generated identifier when transID is empty>;
// - an Instrument block of empty texts (Manufacturer, Type, SerialNumber,
//   Certifications, TestCenter, Properties);
// - TransmissionState "STATE_ERROR", then ErrorText `txt` unless empty.
// `disconnectStore` runs first: the data-exchange object passes the
// disconnection of its scratch table store here (all scratch tables are
// closed before the failure document is written; the next fetch connects
// the store again). It may be empty.
bool xziv_write_failure(ZivBuilder& builder, const QString& name, const QString& txt, bool ony_info,
                        const QString& transID, const std::function<void()>& disconnectStore = {});

// The transmission result of a send job: ZivBuilder::ziv_write_transmissionResult
// with the record `f` the reader filled from the file that was sent.
bool xziv_write_transmissionResult(ZivBuilder& builder, const QString& name, const TZIVFRomfile& f,
                                   bool state, const QString& err_text);

} // namespace fluxport::zivexport
