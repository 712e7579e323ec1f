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

#include <QString>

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
    // The send button: the same guards, then the confirmation question (Yes
    // default); a No runs nothing and writes nothing (nullopt).
    std::optional<JobOutcome> BTSendenClick();

    // The fetch into the fetch file (or, for instrument information only,
    // into JobState::info_file_name). The caller sets bTransferInArbeit.
    JobOutcome Holen();
    // The send of the send file; the result goes to JobState::err_file,
    // which the first send derives from the send file's folder when empty.
    JobOutcome Senden();

    // The data exchange's shutdown flag (the user closed the window).
    bool shutdownRequested() const;

private:
    JobOutcome failFetch(const QString& fetchFile, const QString& reason);

    link::InstrumentLink& m_link;
    BleLink& m_ble;
    DataExchange& m_xziv;
    common::MessageSink& m_messages;
    common::StatusSink& m_status;
    JobState& m_state;
    TransferFiles& m_files;
};

} // namespace fluxport::app
