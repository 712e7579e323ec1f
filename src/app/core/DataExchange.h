#pragma once
// What the fetch and send jobs (Jobs.h) need of the data exchange: the fetch
// sequence, the documents that tell the office software how a job ended,
// the customer transfer (zivimport/CustomerTransfer.h) and the shutdown
// flag. TFormXZIV implements it over the real parts.
//
// Errors: the operations may throw acquisition::store::StoreError (and any
// other std::exception from files); the jobs catch them at job level.

#include "zivimport/CustomerTransfer.h"

#include <QString>

namespace fluxport::app {

class DataExchange
{
public:
    virtual ~DataExchange() = default;

    // Empty when the scratch store is usable; otherwise the German reason why
    // not (every job then fails with it).
    virtual QString storeProblem() const = 0;

    // The fetch: reads the instrument into the scratch tables and builds the
    // fetch (or, with `only_info`, instrument-information) document. `path`
    // is the fetch file's folder ending with a separator (ZIVID.txt goes
    // there), or empty for the current folder; `in_file` a transmission-info
    // file or empty. True when it ran to its end without a shutdown;
    // otherwise `error_text` says why.
    virtual bool xziv_make(const QString& path, const QString& in_file, QString& error_text,
                           bool only_info) = 0;
    // Writes the document the fetch built, with "STATE_OK". False when the
    // file was not written (the user has been told which file).
    virtual bool xziv_write(const QString& name) = 0;
    // Writes the failure document ("STATE_ERROR", `txt`); false when not
    // written.
    virtual bool xziv_write_failure(const QString& name, const QString& txt, bool only_info) = 0;
    // Writes a transmission result with the instrument block of the document
    // read last; false when not written.
    virtual bool xziv_write_transmissionResult(const QString& name, bool state,
                                               const QString& err_text) = 0;
    // Forgets the instrument data of a document read earlier.
    virtual void xziv_clear_device_info() = 0;
    // The send, in two steps. First the customer document `fileName` is
    // read and judged (nothing goes to the instrument, nothing is written):
    // ready, or why not, and what a send would write.
    virtual zivimport::DocumentCheck checkSendDocument(const QString& fileName) = 0;
    // Then, for the document found ready last, the rest of the send: its
    // customers into the instrument and the transmission result into
    // `resultFile`.
    virtual zivimport::TransferResult sendCheckedDocument(const QString& fileName,
                                                          const QString& resultFile) = 0;

    virtual bool bShutdown() const = 0;
    virtual void setShutdown(bool on) = 0;
};

} // namespace fluxport::app
