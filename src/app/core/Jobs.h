#pragma once
// The frame around the two jobs: the fetch ("Messdaten vom Messgerät holen",
// Holen) and the send ("Kundendaten zum Messgerät senden", Senden), and the
// guarded starts the two buttons use. The work itself is the data
// exchange's (DataExchange.h); this frame checks the transfer files, sets
// the status line, sums up errors for the user and chooses which document
// is written.
//
// Re-entry: a job runs on the user-interface thread and pumps the event loop
// while it waits for the instrument, so clicks, timers and close requests
// arrive during it. JobState::bTransferInArbeit blocks a second start (a
// click during a job is ignored without a message); closing sets the stop
// flags (link TdaError, data-exchange and Bluetooth LE bShutdown) and the
// job ends at its next check. None of the objects passed in may be
// destroyed while a job runs.
//
// Files: before the instrument is touched, every file a job will write must
// be one it may write: the fetch file (created or emptied as the test), the
// instrument-information file of an identity fetch, ZIVID.txt beside the
// fetch file, the send's result file. A target that exists and is not a
// regular file (device, FIFO, socket, folder) is refused with "Kann Datei: "
// + name + " nicht erzeugen!" and the reason as details, and the job ends
// without a document; a symbolic link counts as the file it points to and
// is written through (common/WriteTarget.h).
//
// Send: the customer document is read and judged before anything else
// (DataExchange::checkSendDocument); a missing, unreadable or foreign
// document ends the job with the error box and a result document saying
// why, before the link is opened. The button reads the document before it
// asks and names in its question what will be written; a document found
// unfit is reported at once (there is nothing to confirm), a missing one
// after the question as before. Declining writes nothing and keeps the
// result file name open. A send that fails
// ends with the error box of its result text (with the link's reason as
// details when the port could not be had), unless the program is closing.
//
// Errors: a StoreError (or any other exception) raised inside a job is caught
// here. A fetch then fails with the reason in an error box and in the
// failure document; a send shows "Lesefehler " + the send file. A scratch
// store that could not be created at start makes every job fail with the
// store's reason. A fetch whose document cannot be written is a failed job
// ("Schreibfehler " + fetch file, status "Fehler"), never a success. A send
// that fails before its dialogue with the instrument (send file missing or
// unreadable, store refused, "Lesefehler") ends with the status "Fehler",
// never with a progress text of the transfer left standing.

#include "app/core/JobOutcome.h"
#include "zivimport/DocumentTables.h"

#include <QString>

#include <functional>
#include <optional>

namespace fluxport::common {
class MessageSink;
class StatusSink;
} // namespace fluxport::common

namespace fluxport::link {
class InstrumentLink;
}

namespace fluxport::app {

class BleLink;
class DataExchange;
class TransferFiles;
struct JobState;

// The folder part of `fileName` including its last separator ('/', on
// Windows also '\'); empty when the name has no folder.
QString folderOf(const QString& fileName);

class Jobs
{
public:
    // Everything is held by reference and must outlive the frame.
    Jobs(link::InstrumentLink& link, BleLink& ble, DataExchange& xziv,
         common::MessageSink& messages, common::StatusSink& status, JobState& state,
         TransferFiles& files);
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // The fetch button: refuses while Bluetooth LE is selected and its data
    // path is not ready; does nothing while a job runs. nullopt when no job
    // ran.
    std::optional<JobOutcome> BTHolenClick();
    // The send button: the same guards; then the send's checks (see above),
    // and for a document that will be sent (or a missing one) the
    // confirmation question (Yes default), for a readable one with a line
    // naming what will be written; a No runs nothing and writes nothing
    // (nullopt).
    std::optional<JobOutcome> BTSendenClick();

    // The fetch into the fetch file (or, for instrument information only,
    // into JobState::info_file_name). The caller sets bTransferInArbeit.
    JobOutcome Holen();
    // The send of the send file; the result goes to JobState::err_file,
    // which the first send derives from the send file's folder when empty.
    JobOutcome Senden();

    // The data exchange's shutdown flag (the user closed the window).
    bool shutdownRequested() const;

    // Told, just before a send starts, what it will write; the console tool
    // says it when nothing but the erasing will happen. Unset: nobody.
    void setSendAnnouncer(std::function<void(const zivimport::SendCounts&)> announcer);
    // Told the name of every fetch document a fetch wrote, success or
    // failure document, once it is on disk (the archive). Unset: nobody.
    void setFetchDocumentHook(std::function<void(const QString& document)> hook);
    // Asked just before a send goes on to the instrument (after the
    // question): a text stops it before anything is erased, with that text
    // in the result document (STATE_ERROR) and the error box. Unset: the
    // send goes on.
    void setSendGuard(std::function<std::optional<QString>()> guard);

private:
    // A send up to the point where it would go to the instrument.
    struct SendStart
    {
        QString sendFile;
        QString resultFile;
        zivimport::SendCounts counts;
        // Set when the job has already ended (refused, missing, unreadable).
        std::optional<JobOutcome> ended;
    };

    JobOutcome failFetch(const QString& fetchFile, const QString& reason);
    bool fetchTargetsWritable(const QString& fetchFile);
    bool refuseTarget(const QString& fileName, const QString& problem);
    SendStart startSend();
    JobOutcome finishSend(const SendStart& start);
    JobOutcome refuseSend(const SendStart& start, const QString& text);

    link::InstrumentLink& m_link;
    BleLink& m_ble;
    DataExchange& m_xziv;
    common::MessageSink& m_messages;
    common::StatusSink& m_status;
    JobState& m_state;
    TransferFiles& m_files;
    std::function<void(const zivimport::SendCounts&)> m_sendAnnouncer;
    std::function<void(const QString&)> m_fetchDocumentHook;
    std::function<std::optional<QString>()> m_sendGuard;
};

} // namespace fluxport::app
