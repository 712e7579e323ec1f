#pragma once
// How a fetch or send job ended, for whoever started it unattended (the
// console tool's exit status, the window's unattended run).

#include <QString>

namespace fluxport::app {

struct JobOutcome
{
    // True only when the job's document was written with "STATE_OK".
    bool ok = false;
    // The document written (result, fetch or failure document); empty when
    // none was written.
    QString document;
};

// The exit status of an unattended run: 0 when the job ended with a document
// in "STATE_OK", 1 on any failure.
inline int exitCodeFor(const JobOutcome& outcome)
{
    return outcome.ok ? 0 : 1;
}

} // namespace fluxport::app
