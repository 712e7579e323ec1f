#pragma once
// Where a job reports how far it is: the one-line status text of the main
// window ("Starten", "Kunden: 3", "Fertig") and a determinate progress figure.

#include <QString>

namespace fluxport::common {

class StatusSink
{
public:
    virtual ~StatusSink() = default;
    virtual void setStatus(const QString& text) = 0;
    // `done` of `total` work items (customer records and measurements of a
    // fetch); total 0 hides the progress.
    virtual void setProgress(int done, int total)
    {
        (void)done;
        (void)total;
    }
};

// Discards everything (headless callers that do not show progress).
class NullStatusSink : public StatusSink
{
public:
    void setStatus(const QString&) override {}
};

} // namespace fluxport::common
