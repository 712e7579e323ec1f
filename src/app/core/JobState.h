#pragma once
// The job fields of the main window: what the command line set up for the
// jobs, whether a job runs, and the pending unattended requests. Plain data,
// owned by the Session and shared by reference.

#include <QString>

namespace fluxport::app {

struct JobState
{
    // Instrument-identity-only fetch; the document goes to info_file_name.
    bool only_info = false;
    QString info_file_name;
    // Transmission-info file handed to the fetch; empty when none.
    QString xziv_transmissIdfile;
    // Result file of the send job; empty until first needed, then kept for
    // the rest of the run.
    QString err_file;
    // An unattended job runs (the window cannot be closed).
    bool remote = false;
    // A job runs; blocks a second one.
    bool bTransferInArbeit = false;
    // Pending unattended jobs; never cleared, the program ends after the job.
    bool bReadRequest = false;
    bool bSendRequest = false;
};

} // namespace fluxport::app
