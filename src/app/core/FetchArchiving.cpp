/*
 * Ties the fetch jobs to the archive of fetch documents. Every call rereads the policy from the
 * settings; archive() opens the archive lazily and opens it again when the policy's folder
 * changes. documentWritten keeps a written document and then cleans up by that policy. A failure
 * leaves its reason in m_problem, and the archive's own lines go to the diagnostic log.
 */
#include "app/core/FetchArchiving.h"

#include "acquisition/InstrumentReading.h"
#include "common/DiagnosticLog.h"
#include "common/Settings.h"

#include <QDir>

namespace fluxport::app {

FetchArchiving::FetchArchiving(const common::UserSettings& settings, common::DiagnosticLog& log,
                               QString folderOverride)
    : m_settings(settings)
    , m_log(log)
    , m_folderOverride(std::move(folderOverride))
    , m_archive([this](const QString& line) { m_log.append(line); })
{}

archive::ArchivePolicy FetchArchiving::policy() const
{
    return archive::readArchivePolicy(m_settings, m_folderOverride);
}

archive::FetchArchive* FetchArchiving::archive(bool evenWhenOff)
{
    const archive::ArchivePolicy p = policy();
    if (!p.enabled && !evenWhenOff) {
        // Switched off: the reason is recorded and no archive is given, unless `evenWhenOff` asks
        // for reading anyway.
        m_problem = QStringLiteral("Das Archiv ist ausgeschaltet.");
        return nullptr;
    }
    // The open archive is reused only when it sits in the policy's folder, compared after
    // QDir::cleanPath, so "Archiv/" matches "Archiv". Any other folder opens it again below.
    if (m_archive.isOpen() && m_archive.folder() == QDir::cleanPath(p.folder))
        return &m_archive;
    if (!m_archive.open(p.folder)) {
        m_problem = m_archive.error();
        return nullptr;
    }
    m_problem.clear();
    return &m_archive;
}

void FetchArchiving::documentWritten(const QString& fileName,
                                     const acquisition::InstrumentReading& reading, bool onlyInfo)
{
    archive::FetchArchive* a = archive();
    if (!a)
        return;
    // Cleanup runs only after the file was kept, so a refused document deletes nothing.
    if (!a->keepFile(fileName, fetchFactsOf(reading, onlyInfo)))
        return;
    a->cleanUp(policy());
}

archive::FetchFacts fetchFactsOf(const acquisition::InstrumentReading& reading, bool onlyInfo)
{
    archive::FetchFacts facts;
    facts.serialNumber = reading.identity.SerialNumber;
    // Measurement facts only for a full fetch, and only when they are complete: none at all, or a
    // known last record. For example, 12 measurements with an empty last record leave just the
    // serial number.
    if (!onlyInfo && (reading.anzMessungen == 0 || !reading.lastMeasurementRecord.isEmpty())) {
        facts.instrumentMeasurements = reading.anzMessungen;
        facts.lastMeasurementRecord = reading.lastMeasurementRecord;
    }
    return facts;
}

} // namespace fluxport::app
