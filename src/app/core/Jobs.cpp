#include "app/core/Jobs.h"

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
#include "link/InstrumentLink.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace fluxport::app {

namespace {

// The fetch file must be creatable before the instrument is touched. The
// text a missing setting reads as is no file name, whatever the current
// folder would allow.
bool canCreate(const QString& fileName)
{
    if (fileName.isEmpty() || fileName == settingMissing)
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.close();
    return true;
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
    ~TransferScope() { m_state.bTransferInArbeit = false; }
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

private:
    JobState& m_state;
};

QString reasonOf(const std::exception& e)
{
    if (const auto* store = dynamic_cast<const acquisition::store::StoreError*>(&e))
        return store->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

QString folderOf(const QString& fileName)
{
    qsizetype cut = fileName.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    cut = std::max(cut, fileName.lastIndexOf(u'\\'));
#endif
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
    if (m_link.bleSelected() && !m_ble.bMldpReady()) {
        m_messages.ShowError(texts::bleNotReadyFetch.toString());
        return std::nullopt;
    }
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
    if (!m_messages.Question(texts::sendQuestion.toString()))
        return std::nullopt;
    return Senden();
}

bool Jobs::shutdownRequested() const
{
    return m_xziv.bShutdown();
}

JobOutcome Jobs::failFetch(const QString& fetchFile, const QString& reason)
{
    m_messages.ShowError(reason);
    JobOutcome outcome;
    try {
        if (m_xziv.xziv_write_failure(fetchFile, reason, m_state.only_info))
            outcome.document = fetchFile;
    } catch (const std::exception&) {
        // The reason has been shown; a second failure adds nothing for the user.
    }
    m_status.setProgress(0, 0);
    m_status.setStatus(texts::statusFailed.toString());
    return outcome;
}

JobOutcome Jobs::Holen()
{
    const QString fetchFile = m_files.fetchFile();
    if (!canCreate(fetchFile)) {
        m_messages.ShowError(texts::cannotCreatePrefix % fetchFile % texts::cannotCreateSuffix);
        return {};
    }

    m_status.setStatus(texts::statusStarting.toString());
    m_link.setTdaError(false);

    const QString storeProblem = m_xziv.storeProblem();
    if (!storeProblem.isEmpty())
        return failFetch(fetchFile, storeProblem);

    JobOutcome outcome;
    bool failed = false;
    QString error_text;
    try {
        failed = !m_xziv.xziv_make(folderOf(fetchFile), m_state.xziv_transmissIdfile, error_text,
                                   m_state.only_info);
        if (failed || m_link.TdaError() || m_ble.bError() || m_ble.bShutdown()) {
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
                m_messages.ShowError(reasons % texts::communicationError2);
            failed = true;
            if (m_xziv.xziv_write_failure(fetchFile, error_text, m_state.only_info))
                outcome.document = fetchFile;
        }
    } catch (const std::exception& e) {
        return failFetch(fetchFile, reasonOf(e));
    }

    m_status.setProgress(0, 0);
    m_status.setStatus(m_link.TdaError() ? texts::statusFailed.toString()
                                         : texts::statusDone.toString());

    if (!m_link.TdaError() && common::TestString(fetchFile) && !failed) {
        const QString target = m_state.only_info ? m_state.info_file_name : fetchFile;
        bool written = false;
        try {
            written = m_xziv.xziv_write(target);
        } catch (const std::exception&) {
            written = false;
        }
        if (written) {
            outcome.ok = true;
            outcome.document = target;
        } else {
            m_messages.ShowError(texts::writeErrorPrefix % fetchFile);
            m_status.setStatus(texts::statusFailed.toString());
        }
    }
    return outcome;
}

JobOutcome Jobs::Senden()
{
    const QString sendFile = m_files.sendFile();
    if (m_state.err_file.isEmpty())
        m_state.err_file = folderOf(sendFile) % texts::transmissionResultName;
    const QString resultFile = m_state.err_file;

    JobOutcome outcome;
    try {
        const QString storeProblem = m_xziv.storeProblem();
        if (!storeProblem.isEmpty()) {
            m_status.setStatus(texts::statusFailed.toString());
            m_messages.ShowError(storeProblem);
            if (m_xziv.xziv_write_transmissionResult(resultFile, false, storeProblem))
                outcome.document = resultFile;
            return outcome;
        }
        if (QFile::exists(sendFile)) {
            outcome.ok = m_xziv.xziv_read(sendFile, resultFile);
            if (outcome.ok || QFileInfo::exists(resultFile))
                outcome.document = resultFile;
        } else {
            m_status.setStatus(texts::statusFailed.toString());
            m_messages.ShowError(texts::fileMissingPrefix % sendFile % texts::fileMissingBoxSuffix);
            m_xziv.xziv_clear_device_info();
            if (m_xziv.xziv_write_transmissionResult(resultFile, false,
                                                     texts::fileMissingPrefix % sendFile %
                                                         texts::fileMissingDocumentSuffix))
                outcome.document = resultFile;
        }
    } catch (const std::exception&) {
        // Whatever the transfer last showed ("Lese aus Datei.", "Sende
        // Anlage:7") is no longer true.
        m_status.setProgress(0, 0);
        m_status.setStatus(texts::statusFailed.toString());
        m_messages.ShowError(texts::readErrorPrefix % sendFile);
        outcome.ok = false;
    }
    return outcome;
}

} // namespace fluxport::app
