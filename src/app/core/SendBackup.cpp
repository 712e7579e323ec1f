/*
 * Decides, before a send erases the instrument, whether its measurements are already archived, and
 * fetches them into the archive when they are not. beforeErase reads the serial number, the counts
 * and the last record over the link, then asks the archive whether a fetch covers them. If none
 * does, backUp runs a full fetch into a temporary folder, checks that the result matches what was
 * read, and writes and archives it. Every failure yields a German refusal text; nullopt lets the
 * send go on.
 */
#include "app/core/SendBackup.h"

#include "acquisition/FetchCommands.h"
#include "acquisition/RecordLayouts.h"
#include "acquisition/store/StoreError.h"
#include "app/core/BleLink.h"
#include "app/core/FetchArchiving.h"
#include "app/core/JobTexts.h"
#include "app/core/TFormXZIV.h"
#include "common/Funcs.h"
#include "common/StatusSink.h"
#include "link/InstrumentLink.h"

#include <QScopeGuard>
#include <QTemporaryDir>

namespace fluxport::app {

namespace {

const QString kBackupFailed = QStringLiteral("Sicherung der Messdaten fehlgeschlagen: ");
const QString kNothingErased = QStringLiteral(" Es wurde nichts gelöscht und nichts gesendet.");

// For example, refusal("x") gives "Sicherung der Messdaten fehlgeschlagen: x Es wurde nichts
// gelöscht und nichts gesendet.".
QString refusal(const QString& why)
{
    return kBackupFailed + why + kNothingErased;
}

} // namespace

SendBackup::SendBackup(link::InstrumentLink& link, BleLink& ble, TFormXZIV& xziv,
                       FetchArchiving& archiving, common::StatusSink& status)
    : m_link(link)
    , m_ble(ble)
    , m_xziv(xziv)
    , m_archiving(archiving)
    , m_status(status)
{}

std::optional<QString> SendBackup::beforeErase()
{
    if (!m_archiving.policy().sendBackup)
        return std::nullopt;
    // The archive is checked before the line is opened, so a missing archive causes no line
    // traffic.
    if (!m_archiving.archive())
        return refusal(QStringLiteral("Archiv nicht verfügbar (") + m_archiving.problem() +
                       QStringLiteral(")."));

    m_link.OpenRs232();
    // A line that cannot be had is the send's to report; it erases nothing.
    if (m_link.TdaError())
        return std::nullopt;

    using namespace acquisition;
    // Wake the instrument; the first answer may be stale, as in the send.
    m_link.Tda(cmdTyp.toString());
    // The wake command's answer is discarded: the line buffer and the answer are cleared before
    // the real query.
    m_link.Clearrs232();
    m_link.ClearAnswer();
    m_link.Tda(cmdSerialNumber.toString());
    const QString serial = m_link.Answer();
    if (m_link.TdaError() || serial.trimmed().isEmpty())
        return refusal(QStringLiteral("keine Seriennummer vom Messgerät."));
    m_link.Tda(cmdCounts.toString());
    if (m_link.TdaError())
        return refusal(QStringLiteral("keine Zählerstände vom Messgerät."));
    // The count field is cut out by position and width; a negative value is taken as 0.
    const int measurements =
        std::max(common::StrInt(common::Copy(m_link.Answer(), countMessungenPos, countWidth)), 0);
    // An empty instrument has nothing to lose, so the line is closed and the send may erase.
    if (measurements == 0) {
        m_link.CloseRs232();
        return std::nullopt;
    }
    // The last measurement has index measurements - 1, padded with zeros: 12 measurements ask for
    // index 11.
    m_link.Tda(cmdMeasurement.toString() +
               common::Int0str(measurements - 1, measurementIndexWidth));
    const QString lastRecord = m_link.Answer();
    if (m_link.TdaError())
        return refusal(QStringLiteral("letzte Messung nicht lesbar."));

    archive::FetchArchive* archive = m_archiving.archive();
    // The archive compares serial, count and last record; a covering fetch means no backup is
    // needed.
    if (archive && archive->covering(serial, measurements, lastRecord)) {
        m_link.CloseRs232();
        return std::nullopt;
    }
    return backUp(serial, measurements, lastRecord);
}

std::optional<QString> SendBackup::backUp(const QString& serial, int measurements,
                                          const QString& lastRecord)
{
    m_status.setStatus(texts::statusBackup.toString());
    // The fetch leaves its ZIVID.txt beside its document: neither belongs
    // to the user's folders.
    QTemporaryDir folder;
    if (!folder.isValid())
        return refusal(QStringLiteral("kein temporärer Ordner (") + folder.errorString() +
                       QStringLiteral(")."));
    // The send's result document carries the application line of the last
    // fetch the user ran, not of this one.
    zivexport::XmlToolkit& toolkit = m_xziv.toolkit();
    const QString application = toolkit.xml_tool_application();
    // The guard restores the application line on every return path, including the exception path.
    const auto restore =
        qScopeGuard([&toolkit, application] { toolkit.set_xml_tool_application(application); });

    const QString path = folder.path() + u'/';
    QString error_text;
    try {
        const bool ok = m_xziv.xziv_make(path, QString(), error_text, false);
        // The fetch also fails if a line error or a stop request shows on the link, the Bluetooth
        // LE link or the data exchange, even when xziv_make returned true.
        if (!ok || m_link.TdaError() || m_ble.bError() || m_ble.bShutdown() || m_xziv.bShutdown())
            return refusal(error_text.isEmpty() ? texts::communicationError2.trimmed().toString()
                                                : error_text);
    } catch (const acquisition::store::StoreError& e) {
        return refusal(e.message());
    }
    // The backup must hold what the check saw.
    const acquisition::InstrumentReading& reading = m_xziv.lastReading();
    // A measurement added between the check and the fetch changes the count or the last record,
    // and the backup is refused.
    if (reading.anzMessungen != measurements || reading.lastMeasurementRecord != lastRecord ||
        reading.identity.SerialNumber != serial)
        return refusal(QStringLiteral("das Messgerät hat sich während der Sicherung geändert."));

    const QString document = path + QStringLiteral("backup.xml");
    if (!m_xziv.xziv_write(document))
        return refusal(QStringLiteral("Sicherungsdokument nicht geschrieben."));
    archive::FetchArchive* archive = m_archiving.archive();
    if (!archive || !archive->keepFile(document, fetchFactsOf(reading, false)))
        return refusal(QStringLiteral("Archiv nicht beschreibbar (") +
                       (archive ? archive->error() : m_archiving.problem()) + QStringLiteral(")."));
    // Clean-up by policy runs only after the document was kept.
    archive->cleanUp(m_archiving.policy());
    return std::nullopt;
}

} // namespace fluxport::app
