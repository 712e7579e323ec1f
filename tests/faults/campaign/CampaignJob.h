#pragma once
// One kind of job of the fault campaign (a fetch or a send, on the newer or
// the older instrument family), run once without a fault for reference and
// then once per drawn fault, each time on a fresh simulated instrument
// through the console tool's job frame. Each faulty run is judged against
// the invariant: either exit 0 with the fault-free document (a send: the
// instrument's memory as after the fault-free send), or exit 1 with a
// failure document and nothing that claims success.

#include "DrawnFault.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace fluxport::campaign {

enum class JobKind { Fetch, Send };

enum class Outcome {
    Identical,        // exit 0, the fault-free document (and memory)
    FailedCleanly,    // exit 1, a failure document
    UndetectedGarble, // exit 0, other bytes: a garbled answer read as data
    Violation,        // anything else
};

const char* outcomeName(Outcome outcome);

struct JobResult
{
    Outcome outcome = Outcome::Violation;
    QString detail; // why, for anything but Identical and FailedCleanly
};

class CampaignJob
{
public:
    // `readBack`: sends read the customer memory back (SEND_READ_BACK).
    CampaignJob(JobKind job, bool legacy, bool readBack = false);

    QString name() const;
    // Runs the fault-free job; false (with the reason in `error`) when even
    // that does not end well.
    bool prepare(QString* error);
    const QStringList& faultFreeWire() const { return m_wire; }

    JobResult run(const DrawnFault& fault) const;

private:
    QStringList arguments(const QString& folder) const;

    JobKind m_job;
    bool m_legacy;
    bool m_readBack;
    QStringList m_wire;
    QByteArray m_document;
    QByteArray m_zivid;
    QByteArrayList m_memory;
};

} // namespace fluxport::campaign
