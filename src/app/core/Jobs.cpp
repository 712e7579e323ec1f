/*
 * Runs the fetch and send jobs around the data exchange. The button entry points check Bluetooth
 * readiness and the running-job flag, hold a TransferScope for the job, and then call Holen or the
 * two send halves. A send is split into startSend, which checks the result target, the store and
 * the customer document and collects the counts, and finishSend, which runs the guard and the
 * transfer; the button asks its question between them. Each path sets the outcome document and the
 * status, and shows the error boxes. Exceptions from the exchange become failure documents or read
 * errors.
 */
#include "app/core/Jobs.h"

#include "acquisition/ZividFile.h"
#include "acquisition/store/StoreError.h"
#include "app/core/BleLink.h"
#include "app/core/DataExchange.h"
#include "app/core/JobState.h"
#include "app/core/JobTexts.h"
#include "app/core/SettingNames.h"
#include "app/core/TransferFiles.h"
#include "common/Funcs.h"
#include "common/MessageSink.h"
#include "common/StatusSink.h"
#include "common/WriteTarget.h"
#include "link/InstrumentLink.h"

#include <QFile>

#include <exception>

namespace fluxport::app {

namespace {

// The fetch file must be creatable before the instrument is touched: it is
// created (or emptied) as the test. The text a missing setting reads as is
// no file name, whatever the current folder would allow. Empty when it
// could be created; otherwise why not. Only for a target WriteTarget.h
// passed: opening a FIFO would block.
QString createProblem(const QString& fileName)
{
    // An empty name and the settingMissing text are refused before any open is tried, so neither
    // is created as a relative file in the current folder.
    if (fileName.isEmpty() || fileName == settingMissing)
        return texts::noFileNamed.toString();
    QFile file(fileName);
    // WriteOnly with Truncate creates a missing file and empties an existing one, so this test
    // discards any previous content of the fetch file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileName + QStringLiteral(": ") + file.errorString();
    file.close();
    return {};
}

// Sets bTransferInArbeit for one job, also when the job leaves by an
// exception.
class TransferScope
{
public:
    explicit TransferScope(JobState& state)
        : m_state(state)
    {
        m_state.bTransferInArbeit = true;
    }
    // Clears the flag on every exit from the job, so an exception leaving Holen or a send cannot
    // block later clicks.
    ~TransferScope() { m_state.bTransferInArbeit = false; }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    JobState& m_state;
};

QString reasonOf(const std::exception& e)
{
    // A StoreError supplies its own message; any other exception falls back to what(), decoded
    // with the local 8-bit codec.
    if (const auto* store = dynamic_cast<const acquisition::store::StoreError*>(&e))
        return store->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString folderOf(const QString& fileName)
{
    qsizetype cut = fileName.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    // On Windows the later separator wins: for "C:\a/b\f.xml" the last '/' is at 4 and the last
    // '\' is at 6, so the result is "C:\a/b\".
    cut = std::max(cut, fileName.lastIndexOf(u'\\'));
#endif
    // For "/x/fetch.xml" cut is 2 and the result is "/x/"; for "fetch.xml" cut is -1 and the
    // result is empty.
    return cut < 0 ? QString() : fileName.left(cut + 1);
}

Jobs::Jobs(link::InstrumentLink& link, BleLink& ble, DataExchange& xziv,
           common::MessageSink& messages, common::StatusSink& status, JobState& state,
           TransferFiles& files)
    : m_link(link)
    , m_ble(ble)
    , m_xziv(xziv)
    , m_messages(messages)
    , m_status(status)
    , m_state(state)
    , m_files(files)
{}

std::optional<JobOutcome> Jobs::BTHolenClick()
{
    // This test comes before the running-job flag, so the not-ready box appears even when a click
    // arrives during a job.
    if (m_link.bleSelected() && !m_ble.bMldpReady()) {
        m_messages.ShowError(texts::bleNotReadyFetch.toString());
        return std::nullopt;
    }
    // A click delivered by the event loop while a job runs returns here silently.
    if (m_state.bTransferInArbeit)
        return std::nullopt;
    TransferScope scope(m_state);
    return Holen();
}

std::optional<JobOutcome> Jobs::BTSendenClick()
{
    if (m_link.bleSelected() && !m_ble.bMldpReady()) {
        m_messages.ShowError(texts::bleNotReadySend.toString());
        return std::nullopt;
    }
    if (m_state.bTransferInArbeit)
        return std::nullopt;
    TransferScope scope(m_state);
    // Without a file there is nothing to read before asking; the question
    // comes first and the send then reports the missing file.
    if (!QFile::exists(m_files.sendFile())) {
        if (!m_messages.Question(texts::sendQuestion.toString()))
            return std::nullopt;
        return Senden();
    }
    // The document is judged before the question. A refused or unreadable one has already shown
    // its box and fixed err_file, so its outcome is returned without asking.
    const SendStart start = startSend();
    if (start.ended)
        return start.ended;
    // The count line is joined to the question after a carriage return, matching the question's
    // own line ends.
    if (!m_messages.Question(
            texts::sendQuestion % u'\r' %
            texts::sendCountLine(start.counts.customers, start.counts.installations)))
        return std::nullopt;
    // err_file is fixed only inside finishSend, so a No to the question above leaves the result
    // file name unset.
    return finishSend(start);
}

bool Jobs::shutdownRequested() const
{
    return m_xziv.bShutdown();
}

void Jobs::setSendAnnouncer(std::function<void(const zivimport::SendCounts&)> announcer)
{
    m_sendAnnouncer = std::move(announcer);
}

void Jobs::setFetchDocumentHook(std::function<void(const QString&)> hook)
{
    m_fetchDocumentHook = std::move(hook);
}

void Jobs::setSendGuard(std::function<std::optional<QString>()> guard)
{
    m_sendGuard = std::move(guard);
}

bool Jobs::refuseTarget(const QString& fileName, const QString& problem)
{
    // An empty problem means the target passed. Otherwise the box frames the name with the
    // cannotCreate texts, gives the problem as details, and the caller stops.
    if (problem.isEmpty())
        return false;
    m_messages.ShowErrorWithDetails(
        texts::cannotCreatePrefix % fileName % texts::cannotCreateSuffix, problem);
    return true;
}

bool Jobs::fetchTargetsWritable(const QString& fetchFile)
{
    // Targets are checked in order: the fetch file, the info file when only_info is set, then
    // zividPath of the fetch folder. The first refused target ends the check with one box.
    QStringList targets{fetchFile};
    if (m_state.only_info)
        targets.append(m_state.info_file_name);
    targets.append(acquisition::zividPath(folderOf(fetchFile)));
    // Every kind first, so that a refused one leaves the fetch file as it was.
    for (const QString& target : std::as_const(targets))
        if (refuseTarget(target, common::writeTargetProblem(target)))
            return false;
    // The fetch file is created or emptied only after every target has passed writeTargetProblem,
    // because that is the only check that changes the disk.
    return !refuseTarget(fetchFile, createProblem(fetchFile));
}

JobOutcome Jobs::failFetch(const QString& fetchFile, const QString& reason)
{
    m_messages.ShowError(reason);
    JobOutcome outcome;
    try {
        // When the failure document cannot be written (false or a throw), document stays empty and
        // the hook below is not called.
        if (m_xziv.xziv_write_failure(fetchFile, reason, m_state.only_info))
            outcome.document = fetchFile;
    } catch (const std::exception&) {
        // The reason has been shown; a second failure adds nothing for the user.
    }
    if (!outcome.document.isEmpty() && m_fetchDocumentHook)
        m_fetchDocumentHook(outcome.document);
    // Every failFetch path resets the progress to 0 of 0 and leaves the status at statusFailed.
    m_status.setProgress(0, 0);
    m_status.setStatus(texts::statusFailed.toString());
    return outcome;
}

JobOutcome Jobs::Holen()
{
    const QString fetchFile = m_files.fetchFile();
    if (!fetchTargetsWritable(fetchFile))
        return {};

    m_status.setStatus(texts::statusStarting.toString());
    // The link's error flag is cleared before the job, so a TdaError left over from an earlier job
    // does not fail this one.
    m_link.setTdaError(false);

    // A store problem ends the fetch before xziv_make is ever called.
    const QString storeProblem = m_xziv.storeProblem();
    if (!storeProblem.isEmpty())
        return failFetch(fetchFile, storeProblem);

    JobOutcome outcome;
    bool failed = false;
    QString error_text;
    try {
        // xziv_make returns false on failure and fills error_text. That text goes into the failure
        // document, while the box shows the numbered reasons.
        failed = !m_xziv.xziv_make(folderOf(fetchFile), m_state.xziv_transmissIdfile, error_text,
                                   m_state.only_info);
        // The disconnected flag only adds a reason when one of these four conditions already
        // holds; on its own it does not fail the job.
        if (failed || m_link.TdaError() || m_ble.bError() || m_ble.bShutdown()) {
            // Reasons are joined in a fixed order: a failed make together with a link error gives
            // "1. 2. " followed by communicationError2.
            QString reasons;
            if (failed)
                reasons += texts::reasonFetchFailed;
            if (m_link.TdaError())
                reasons += texts::reasonLinkError;
            if (m_ble.disconnectedError())
                reasons += texts::reasonBleDisconnected;
            if (m_ble.bError())
                reasons += texts::reasonBleError;
            if (m_ble.bShutdown())
                reasons += texts::reasonBleShutdown;
            if (m_xziv.bShutdown())
                m_messages.ShowError(texts::cancelledByUser.toString());
            else
                m_messages.ShowErrorWithDetails(reasons % texts::communicationError2,
                                                m_link.openProblem());
            // failed is set here even when only a link or Bluetooth flag led into this branch,
            // which skips the document write below.
            failed = true;
            if (m_xziv.xziv_write_failure(fetchFile, error_text, m_state.only_info))
                outcome.document = fetchFile;
        }
    } catch (const std::exception& e) {
        return failFetch(fetchFile, reasonOf(e));
    }
    // The hook sees the failure document only when it was written; a thrown exception has already
    // returned through failFetch.
    if (failed && !outcome.document.isEmpty() && m_fetchDocumentHook)
        m_fetchDocumentHook(outcome.document);

    m_status.setProgress(0, 0);
    m_status.setStatus(m_link.TdaError() ? texts::statusFailed.toString()
                                         : texts::statusDone.toString());

    // The document is written only when there is no link error, the fetch file passes
    // common::TestString, and the job did not fail. Otherwise outcome.ok stays false.
    if (!m_link.TdaError() && common::TestString(fetchFile) && !failed) {
        // An identity-only fetch writes its document to info_file_name instead of the fetch file.
        const QString target = m_state.only_info ? m_state.info_file_name : fetchFile;
        bool written = false;
        try {
            // A throw counts the same as a false return: both lead to the writeError box and
            // status statusFailed.
            written = m_xziv.xziv_write(target);
        } catch (const std::exception&) {
            written = false;
        }
        if (written) {
            outcome.ok = true;
            outcome.document = target;
            if (m_fetchDocumentHook)
                m_fetchDocumentHook(target);
        } else {
            m_messages.ShowError(texts::writeErrorPrefix % fetchFile);
            m_status.setStatus(texts::statusFailed.toString());
        }
    }
    return outcome;
}

// Uses the same two halves as the button with no question between them; a start that has ended
// returns its outcome directly.
JobOutcome Jobs::Senden()
{
    const SendStart start = startSend();
    if (start.ended)
        return *start.ended;
    return finishSend(start);
}

Jobs::SendStart Jobs::startSend()
{
    SendStart start;
    start.sendFile = m_files.sendFile();
    // The first send derives the name from the send file's folder, so "/x/send.xml" gives
    // "/x/TransmissionResult.xml". Later sends reuse err_file.
    start.resultFile = m_state.err_file.isEmpty()
                           ? folderOf(start.sendFile) % texts::transmissionResultName
                           : m_state.err_file;
    // Once a send has run, also a refused one, its result file stays for the
    // rest of the run; a declined question leaves it open.
    // Every end here is a failure: the status says so.
    const auto end = [this, &start](JobOutcome outcome) {
        // end returns start by value with ended filled, so the caller's check sees the job as
        // over. err_file is fixed even for refusals.
        m_status.setStatus(texts::statusFailed.toString());
        m_state.err_file = start.resultFile;
        start.ended = std::move(outcome);
        return start;
    };
    const auto refuse = [this, &start, &end](const QString& text) {
        // refuse shows the text in a box and also writes it as the result document. The outcome
        // names that document only when the write returned true.
        m_messages.ShowError(text);
        JobOutcome outcome;
        if (m_xziv.xziv_write_transmissionResult(start.resultFile, false, text))
            outcome.document = start.resultFile;
        return end(outcome);
    };

    try {
        // A result target that fails writeTargetProblem ends the job with no document at all,
        // since that target is the one the result would go to.
        if (refuseTarget(start.resultFile, common::writeTargetProblem(start.resultFile)))
            return end({});
        const QString storeProblem = m_xziv.storeProblem();
        if (!storeProblem.isEmpty())
            return refuse(storeProblem);
        if (!QFile::exists(start.sendFile)) {
            m_messages.ShowError(texts::fileMissingPrefix % start.sendFile %
                                 texts::fileMissingBoxSuffix);
            // A missing send file clears the device info. The result text then differs from the
            // box only in its suffix constant.
            m_xziv.xziv_clear_device_info();
            JobOutcome outcome;
            if (m_xziv.xziv_write_transmissionResult(start.resultFile, false,
                                                     texts::fileMissingPrefix % start.sendFile %
                                                         texts::fileMissingDocumentSuffix))
                outcome.document = start.resultFile;
            return end(outcome);
        }
        const zivimport::DocumentCheck check = m_xziv.checkSendDocument(start.sendFile);
        // An unfit document's refusal text becomes both the error box and the result document.
        if (!check.ready)
            return refuse(check.refusal);
        // Only a ready document leaves ended empty; its counts feed the question and the
        // announcer.
        start.counts = check.counts;
        return start;
    } catch (const std::exception&) {
        m_messages.ShowError(texts::readErrorPrefix % start.sendFile);
        return end({});
    }
}

JobOutcome Jobs::finishSend(const SendStart& start)
{
    // err_file is set before the guard and the transfer, so every outcome from here on, even a
    // refused one, keeps this result file for later sends.
    m_state.err_file = start.resultFile;
    if (m_sendAnnouncer)
        m_sendAnnouncer(start.counts);

    JobOutcome outcome;
    // The guard runs after the announcer and before sendCheckedDocument. If it throws, the send is
    // refused with the exception's reason.
    if (m_sendGuard) {
        std::optional<QString> refusal;
        try {
            refusal = m_sendGuard();
        } catch (const std::exception& e) {
            refusal = reasonOf(e);
        }
        if (refusal)
            return refuseSend(start, *refusal);
    }
    try {
        const zivimport::TransferResult result =
            m_xziv.sendCheckedDocument(start.sendFile, start.resultFile);
        // ok follows result.succeeded(), and the document is named whenever it was written,
        // whether the send succeeded or not.
        outcome.ok = result.succeeded();
        if (result.documentWritten)
            outcome.document = start.resultFile;
        // When stateOk is false, the result's error text is shown with the link's openProblem as
        // details. When stateOk holds but no document was written, the writeError box is shown
        // instead.
        if (!result.stateOk) {
            // Closing: whoever closed says "Abbruch durch Benutzer!".
            if (!m_xziv.bShutdown())
                m_messages.ShowErrorWithDetails(result.errorText, m_link.openProblem());
        } else if (!result.documentWritten) {
            m_messages.ShowError(texts::writeErrorPrefix % start.resultFile);
        }
    } catch (const std::exception&) {
        // Whatever the transfer last showed ("Lese aus Datei.", "Sende
        // Anlage:7") is no longer true.
        m_status.setProgress(0, 0);
        m_status.setStatus(texts::statusFailed.toString());
        m_messages.ShowError(texts::readErrorPrefix % start.sendFile);
        outcome.ok = false;
    }
    return outcome;
}

JobOutcome Jobs::refuseSend(const SendStart& start, const QString& text)
{
    JobOutcome outcome;
    try {
        // Whether this write returns false or throws, the steps below still run: the link is
        // closed, the status set to failed, and the box shown.
        if (m_xziv.xziv_write_transmissionResult(start.resultFile, false, text))
            outcome.document = start.resultFile;
    } catch (const std::exception&) {
        // The box below says what matters: nothing was erased.
    }
    m_link.CloseRs232();
    m_status.setProgress(0, 0);
    m_status.setStatus(texts::statusFailed.toString());
    // Closing: whoever closed says "Abbruch durch Benutzer!".
    if (!m_xziv.bShutdown())
        m_messages.ShowErrorWithDetails(text, m_link.openProblem());
    return outcome;
}

} // namespace fluxport::app
