#pragma once
// The send job: customers and installations of a customer document written
// into the instrument's customer memory, and the transmission result
// document that tells the office software how it went.
//
//   CustomerTransfer transfer(link, tables, document, reader, builder, status,
//                             InstrumentCodes::fromSettings(settings), cancel);
//   const TransferResult r = transfer.xziv_read(sendFile, resultFile);
//   return r.succeeded() ? 0 : 1;
//
// or in two steps, when someone is to confirm what will be written:
//
//   const DocumentCheck check = transfer.readDocument(sendFile);
//   if (check.ready && confirmed(check.counts))
//       transfer.sendDocument(sendFile, resultFile);
//
// xziv_read reads the document into `document` first (readDocument) and
// refuses it before the link is opened, so that nothing reaches the
// instrument, when it is missing, unreadable or no customer document: a
// customer document has the root "PcToInstrument" in the namespace
// "urn:ZIV-schema" (any other document, an HTML page say, would otherwise
// erase the instrument and write nothing). A customer document without
// customers is sent: it empties the instrument's customer memory. Then
// (sendDocument) it opens the link, empties the scratch tables, copies the
// document into "Kunden" and "Anlagen" (DocumentTables.h) and runs the
// dialogue (xziv_sende_kunden_zum_geraet). The dialogue wakes the instrument
// ("R001"), puts an older instrument into service mode, identifies it
// ("R001", "R004"), unlocks it, chooses the record form (NX41: the
// four-answer form; older instruments: "W3071", the four-answer form when
// the answer is exactly "OK", else the short form), ERASES THE CUSTOMER
// MEMORY (and with it the stored measurements), then writes every
// installation in table order with its customer: in the four-answer form
// the customer record (when the customer is found), then the installation,
// boiler and burner records; in the short form one short record. Records
// are "W303" + record (records/*.h); their answers are not examined.
//
// Customers are found by the installation's Kundennr through the table's
// equality filter (a bound parameter: quotes and the like are plain
// characters), compared exactly, letter case included. The first matching
// row counts, so two customers with one number both send the first one's
// data. Should no row match, the four-answer form sends the installation
// without a customer record and the short form sends the installation's own
// customer number with an empty name, so no installation is silently left
// out. (A document read by this job always yields the customer row.)
//
// Read-back (setReadBack, off unless switched on): after the last record the
// customer memory is read back and compared field by field with what was
// written (ReadBack.h). It adds commands to the line, so it is off by
// default: a send without it goes over the line exactly as always.
//
// Outcome. The result document says STATE_OK only when every command of the
// dialogue completed as a transaction (TdaError false after each one; the
// older family's service-mode command included: the instrument refuses
// everything after it without it), the
// read-back (when on) found every field as written, and the program is not
// closing; otherwise STATE_ERROR with one of these texts:
//   "Kommunikationsfehler 1 mit Geraet!"  the link could not be opened
//   "Datei: " + file + " kann nicht gelesen werden!"  missing or unreadable
//       (nothing has been sent, the link was not opened; the reader has
//       shown "Invalid XML: ..." for a broken file)
//   "Datei: " + file + " ist kein Kundendokument (...)!"  another root
//       (nothing has been sent, the link was not opened)
//   "Kommunikationsfehler 3 mit Geraet!"  a transaction failed or the
//       program is closing; records sent before stay in the instrument.
//   "Kontrolle nach dem Senden: Datensatz n, Feld F weicht ab (gesendet
//       \"...\", gelesen \"...\")!"  the read-back found the first
//       differing field F in the instrument's record n (from 1).
// The document repeats the sent document's TransmissionId (a generated one
// when it has none or could not be read) and its instrument block. Records
// written before a failure stay in the instrument; there is no roll-back.
// When the result document cannot be written the user has seen "Kann Datei
// nicht schreiben: " + name and the returned result says so.
//
// Errors: the scratch store throws StoreError (folder gone, disk full). It
// is not absorbed: before it leaves xziv_read the link is closed, the
// "Kunden" filter is off and a result document with STATE_ERROR and
// "Lesefehler " + document file is written (so no earlier result document
// can be mistaken for this job's), then the StoreError reaches the caller,
// whose job frame shows "Lesefehler " + file.
//
// Waiting: each transaction lets queued events run (InstrumentLink.h); the
// program may start closing inside the job (`cancel`, TdaError) and
// the dialogue stops at its next check. Single-threaded (GUI thread). All
// references must outlive the transfer; never run two jobs at once.

#include "acquisition/store/ScratchTables.h"
#include "common/CancelRequest.h"
#include "common/InstrumentCodes.h"
#include "zivexport/document/ZivFileRecords.h"
#include "zivimport/DocumentTables.h"
#include "zivimport/ReadBack.h"
#include "zivimport/records/RecordRows.h"

#include <QString>

#include <optional>

namespace fluxport::common {
class StatusSink;
}
namespace fluxport::link {
class InstrumentLink;
}
namespace fluxport::zivexport {
class ZivBuilder;
}

namespace fluxport::zivimport {

class ZivReader;

// What readDocument found.
struct DocumentCheck
{
    // The document can be sent.
    bool ready = false;
    // Why not: the text the result document gives (empty when ready).
    QString refusal;
    // What the send will write (DocumentTables.h); 0 when not ready.
    SendCounts counts;
};

struct TransferResult
{
    // The verdict of the document: STATE_OK (every record acknowledged)
    // or STATE_ERROR.
    bool stateOk = false;
    // The document's ErrorText; empty with stateOk.
    QString errorText;
    // The result document is on disk.
    bool documentWritten = false;

    // The send succeeded and the office software can read that it did.
    bool succeeded() const { return stateOk && documentWritten; }
};

class CustomerTransfer
{
public:
    // `codes`: the service-mode, unlock and clear-customer-memory commands
    // of the product's settings. `document`: where the document read last
    // is kept (the data exchange keeps it for the result documents of later
    // jobs). The builder's toolkit and the reader show their own boxes.
    CustomerTransfer(link::InstrumentLink& link, acquisition::store::ScratchTables& tables,
                     zivexport::TZIVFRomfile& document, ZivReader& reader,
                     zivexport::ZivBuilder& builder, common::StatusSink& status,
                     common::InstrumentCodes codes, const common::CancelRequest& cancel);

    // The whole send job (see above): readDocument, then, when the document
    // is ready, sendDocument; otherwise only the result document with the
    // refusal. Status texts: "Lese aus Datei.", "Sende Daten zum Geraet.",
    // "Sende Kundendaten.", "Sende Anlage:" + n, "Fertig." (only when the
    // job ran to its end). Throws StoreError.
    TransferResult xziv_read(const QString& docFile, const QString& resultFile);

    // Forgets the document read before, reads `docFile` into `document` and
    // judges it. Touches neither the link nor the scratch tables nor any
    // file but `docFile`; the reader's box ("Invalid XML: ...") is the only
    // message.
    DocumentCheck readDocument(const QString& docFile);
    // The rest of the job for the document readDocument last found ready
    // (its name names it in texts): open the link, fill the tables, the
    // dialogue, the result document. Throws StoreError.
    TransferResult sendDocument(const QString& docFile, const QString& resultFile);

    // The instrument dialogue over "Kunden" and "Anlagen" as they stand; the
    // link must be open. Sets bs_plus() to the chosen record form.
    // Returns true when every command completed (the caller still checks
    // TdaError and `cancel`). Leaves the "Kunden" filter off. Throws
    // StoreError.
    bool xziv_sende_kunden_zum_geraet();

    // The record form the last dialogue chose: the four-answer form.
    bool bs_plus() const { return m_bs_plus; }

    // Read the customer memory back after the records and compare (above).
    void setReadBack(bool on) { m_readBack = on; }
    bool readBackOn() const { return m_readBack; }

private:
    bool readBack(const std::vector<WrittenRecord>& written);
    bool stopped() const;
    bool transact(const QString& command);
    bool sendInstallations();
    std::optional<records::KundenRow> findCustomer(const QString& kundennr);
    TransferResult writeResult(const QString& resultFile, bool ok, const QString& text);

    link::InstrumentLink& m_link;
    acquisition::store::ScratchTables& m_tables;
    zivexport::TZIVFRomfile& m_document;
    ZivReader& m_reader;
    zivexport::ZivBuilder& m_builder;
    common::StatusSink& m_status;
    common::InstrumentCodes m_codes;
    const common::CancelRequest& m_cancel;
    bool m_bs_plus = false;
    bool m_readBack = false;
    QString m_readBackDifference;
};

} // namespace fluxport::zivimport
