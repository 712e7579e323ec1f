/*
 * Runs one campaign job through the fault rig and judges it. prepare runs the job once without a
 * fault and keeps what it left behind: the output document, ZIVID.txt, a snapshot of the
 * instrument's memory and the wire log. run later repeats the same job with a drawn fault and
 * compares against those copies, so prepare must have succeeded before run is called. Each call
 * builds its own rig, so no instrument memory, fault or file carries from one run to the next. The
 * outcome comes from stray files, the exit status and the STATE_OK or STATE_ERROR marks in the
 * output document.
 */
#include "CampaignJob.h"

#include "../FaultRig.h"
#include "simulator/BuiltinProfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>

namespace fluxport::campaign {

namespace {

using faults::FaultRig;
using faults::fileBytes;
using faults::JobRun;
using faults::writeFile;

const QByteArray kTransmissionInfo =
    "<?xml version=\"1.0\"?>\n<TransmissionInfo xmlns=\"urn:ZIV-schema\" "
    "TransmissionId=\"TX-CAMPAIGN\"><Version>3.00</Version></TransmissionInfo>\n";

// Three customers, four installations, texts that fill or overflow their
// fields, a name with umlauts.
const QByteArray kCustomerDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-CAMPAIGN\">\n"
    " <Version>3.00</Version>\n"
    " <Customer CustomerId=\"K-001\">\n"
    "  <Address><Name>Anna Beispiel</Name><Street>Ringstr. 5</Street>"
    "<Postcode>70173</Postcode><City>Stuttgart</City><Telephone>0711 42</Telephone></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"><InstallPlace>Keller</InstallPlace></Fireplace>\n"
    "  <Fireplace FireplaceNumber=\"2\"><InstallPlace>Dach</InstallPlace></Fireplace>\n"
    " </Customer>\n"
    " <Customer CustomerId=\"K-002-EIN-SEHR-LANGER-SCHLUESSEL\">\n"
    "  <Address><Name>Jörg Müller-Lüdenscheidt und Söhne Heizungsbau</Name></Address>\n"
    "  <Fireplace FireplaceNumber=\"7\"/>\n"
    " </Customer>\n"
    " <Customer CustomerId=\"K-003\">\n"
    "  <Address><Name>Carla Ofen</Name><City>Ulm</City></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"><InstallPlace>Bad</InstallPlace></Fireplace>\n"
    " </Customer>\n"
    "</PcToInstrument>\n";

// Both states are searched as plain substrings of the output document, wherever they appear in it.
const QByteArray kStateOk = "<TransmissionState>STATE_OK</TransmissionState>";
const QByteArray kStateError = "<TransmissionState>STATE_ERROR</TransmissionState>";

// What the instrument holds after a send: counts and every customer record.
QByteArrayList memoryOf(sim::InstrumentMemory& memory)
{
    QByteArrayList out{QByteArray::number(memory.customerCount()),
                       QByteArray::number(memory.measurementCount()),
                       QByteArray::number(memory.extensionCount())};
    for (int i = 0; i < memory.customerCount(); ++i) {
        for (int part = 1; part <= 4; ++part)
            out << memory.customerPart(i, part).value_or("<none>");
        out << memory.shortCustomer(i).value_or("<none>");
    }
    return out;
}

// The first line where `a` and `b` differ, both sides.
QString firstDifference(const QByteArray& a, const QByteArray& b)
{
    // A shorter side is padded with "<end>", and lines are trimmed, so differences only in
    // indentation, trailing blanks or "\r" are not reported. Two texts that differ only in that
    // way give "(no line differs)".
    const QByteArrayList la = a.split('\n');
    const QByteArrayList lb = b.split('\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = la.value(i, "<end>").trimmed();
        const QByteArray y = lb.value(i, "<end>").trimmed();
        if (x != y)
            return QStringLiteral("line %1: expected \"%2\", got \"%3\"")
                .arg(i + 1)
                .arg(QString::fromLatin1(x), QString::fromLatin1(y));
    }
    return QStringLiteral("(no line differs)");
}

QString firstDifference(const QByteArrayList& a, const QByteArrayList& b)
{
    return firstDifference(a.join('\n'), b.join('\n'));
}

// Lets the event loop run until the instrument's line is up again.
bool waitForLine(sim::Instrument& instrument, int ms)
{
    // Each pass blocks for at most 50 ms waiting for events, so the simulator's timers can bring
    // the line back. The result is read after the loop, so it is false only if the line is still
    // down at the deadline.
    QDeadlineTimer deadline(ms);
    while (instrument.lineDown() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !instrument.lineDown();
}

sim::Profile profileFor(bool legacy)
{
    return legacy ? sim::legacyProfile() : sim::defaultProfile();
}

} // namespace

// The "?" below is reached only for a value outside the four enumerators.
const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Identical:
        return "ok, identical";
    case Outcome::FailedCleanly:
        return "failed cleanly";
    case Outcome::UndetectedGarble:
        return "garble read as data";
    case Outcome::Violation:
        return "VIOLATION";
    }
    return "?";
}

CampaignJob::CampaignJob(JobKind job, bool legacy, bool readBack)
    : m_job(job)
    , m_legacy(legacy)
    , m_readBack(readBack)
{}

QString CampaignJob::name() const
{
    // For example, a send with read-back on the older family gives "send read back (older
    // family)". main uses this text as the key of its counts.
    return QString::fromLatin1(m_job == JobKind::Fetch ? "fetch" : "send") +
           QString::fromLatin1(m_readBack ? " read back" : "") +
           QString::fromLatin1(m_legacy ? " (older family)" : " (newer family)");
}

QStringList CampaignJob::arguments(const QString& folder) const
{
    // A fetch gives "-R <folder>/info.xml <folder>/fetch.xml" and a send gives "-S
    // <folder>/kunden.xml <folder>/result.xml". FaultRig::run then appends "--port sim".
    QStringList a = m_job == JobKind::Fetch
                        ? QStringList{QStringLiteral("-R"), folder + QStringLiteral("/info.xml"),
                                      folder + QStringLiteral("/fetch.xml")}
                        : QStringList{QStringLiteral("-S"), folder + QStringLiteral("/kunden.xml"),
                                      folder + QStringLiteral("/result.xml")};
    if (m_legacy)
        a << QStringLiteral("--protocol") << QStringLiteral("legacy");
    return a;
}

// The rig and its temporary folder are gone when this returns, so everything later runs need is
// copied into members here. fileBytes turns a missing file into "<missing>", and that text is then
// the reference.
bool CampaignJob::prepare(QString* error)
{
    FaultRig rig(profileFor(m_legacy));
    if (m_readBack)
        rig.setSetting(QStringLiteral("SEND_READ_BACK"), QStringLiteral("1"));
    const bool fetch = m_job == JobKind::Fetch;
    writeFile(rig.jobFile(fetch ? QStringLiteral("info.xml") : QStringLiteral("kunden.xml")),
              fetch ? kTransmissionInfo : kCustomerDocument);
    const JobRun r = rig.run(arguments(rig.jobFolder()));
    m_document =
        fileBytes(rig.jobFile(fetch ? QStringLiteral("fetch.xml") : QStringLiteral("result.xml")));
    m_zivid = fileBytes(rig.jobFile(QStringLiteral("ZIVID.txt")));
    m_memory = memoryOf(rig.instrument().memory());
    m_wire = rig.instrument().wireLog();
    // A non-empty wire log is required because drawFault picks a command from it.
    if (r.exitCode != 0 || !m_document.contains(kStateOk) || m_wire.isEmpty()) {
        *error = QStringLiteral("the fault-free %1 ended with %2: %3")
                     .arg(name())
                     .arg(r.exitCode)
                     .arg(r.err);
        return false;
    }
    return true;
}

JobResult CampaignJob::run(const DrawnFault& fault) const
{
    // A fresh instrument per run, so a send starts from the profile's memory and not from the
    // reference run's.
    FaultRig rig(profileFor(m_legacy));
    if (m_readBack)
        rig.setSetting(QStringLiteral("SEND_READ_BACK"), QStringLiteral("1"));
    const bool fetch = m_job == JobKind::Fetch;
    const QString input = fetch ? QStringLiteral("info.xml") : QStringLiteral("kunden.xml");
    const QString output = fetch ? QStringLiteral("fetch.xml") : QStringLiteral("result.xml");
    writeFile(rig.jobFile(input), fetch ? kTransmissionInfo : kCustomerDocument);
    // The faults are switched on after the input is written and before the tool runs, so only the
    // job's traffic meets them.
    rig.instrument().setFaults(fault.faults);
    const JobRun r = rig.run(arguments(rig.jobFolder()));
    const QByteArray doc = fileBytes(rig.jobFile(output));

    // This check comes before the exit status is looked at. Any other file in the job folder,
    // hidden ones included, is a violation even when the job otherwise succeeded.
    QSet<QString> allowed{input, output};
    if (fetch)
        allowed << QStringLiteral("ZIVID.txt");
    for (const QString& file : rig.jobFiles())
        if (!allowed.contains(file))
            return {Outcome::Violation,
                    QStringLiteral("stray file %1 beside the document").arg(file)};

    JobResult result;
    if (r.exitCode == 0) {
        const bool sameDocument = doc == m_document;
        // The second comparison depends on the job: for a fetch it is ZIVID.txt, for a send the
        // instrument's memory snapshot.
        const bool sameRest = fetch ? fileBytes(rig.jobFile(QStringLiteral("ZIVID.txt"))) == m_zivid
                                    : memoryOf(rig.instrument().memory()) == m_memory;
        if (sameDocument && sameRest) {
            result = {Outcome::Identical, {}};
        } else {
            const QString what =
                !sameDocument ? QStringLiteral("exit 0 with another document, ") +
                                    firstDifference(m_document, doc)
                : fetch ? QStringLiteral("exit 0 with another ZIVID.txt")
                        : QStringLiteral("exit 0 but the instrument holds other records, ") +
                              firstDifference(m_memory, memoryOf(rig.instrument().memory()));
            const bool claimsOk = doc.contains(kStateOk);
            // Only a Garble fault whose document still claims STATE_OK counts as an undetected
            // garble. Any other kind of fault, or no STATE_OK, is a violation.
            result = {fault.kind == FaultKind::Garble && claimsOk ? Outcome::UndetectedGarble
                                                                  : Outcome::Violation,
                      what};
        }
    } else if (r.exitCode == 1) {
        // A missing document reads as "<missing>", which holds neither state, so it falls through
        // to "exit 1 without a failure document".
        if (doc.contains(kStateError) && !doc.contains(kStateOk))
            result = {Outcome::FailedCleanly, {}};
        else
            result = {Outcome::Violation,
                      doc.contains(kStateOk)
                          ? QStringLiteral("exit 1 but the document says STATE_OK")
                          : QStringLiteral("exit 1 without a failure document")};
    } else {
        // Every other status, for example 2 for usage or a negative code, is a violation, with the
        // error stream as the detail.
        result = {Outcome::Violation,
                  QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err.trimmed())};
    }

    // The instrument that came back serves the next fetch as if nothing had
    // happened (a send has already changed its memory).
    if (fault.kind == FaultKind::HangUpReturn && fetch && result.outcome != Outcome::Violation) {
        // The wait allows the drawn return delay plus five seconds; for example, a return after
        // 800 ms allows 5800 ms.
        if (!waitForLine(rig.instrument(), fault.faults.hangUp.returnAfterMs + 5000))
            return {Outcome::Violation, QStringLiteral("the line did not come back")};
        // The second fetch runs on the same rig and instrument, overwrites the output file and
        // must reproduce the reference document exactly.
        const JobRun again = rig.run(arguments(rig.jobFolder()));
        if (again.exitCode != 0 || fileBytes(rig.jobFile(output)) != m_document)
            return {Outcome::Violation,
                    QStringLiteral("the fetch after the return ended with %1: %2")
                        .arg(again.exitCode)
                        .arg(again.err.trimmed())};
    }
    return result;
}

} // namespace fluxport::campaign
