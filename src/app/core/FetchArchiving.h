#pragma once
// The jobs' side of the archive of fetch documents (app/archive): after a
// fetch has written its document, the document is archived with what the
// fetch knew of the instrument, and the archive is cleaned up by the
// policy of the settings (app/archive/ArchivePolicy.h). The archive is
// opened when first needed and again when the settings move it.
//
// Archiving never changes a job's outcome: the job's own document is
// written already. A failure to archive is a line in the diagnostic log.
//
// Single-threaded; the settings and the log must outlive it.

#include "app/archive/ArchivePolicy.h"
#include "app/archive/FetchArchive.h"

#include <QString>

namespace fluxport::acquisition {
struct InstrumentReading;
}
namespace fluxport::common {
class DiagnosticLog;
class UserSettings;
} // namespace fluxport::common

namespace fluxport::app {

class FetchArchiving
{
public:
    // `folderOverride`: the archive's folder whatever the settings say
    // (tests); empty: the settings' folder.
    FetchArchiving(const common::UserSettings& settings, common::DiagnosticLog& log,
                   QString folderOverride = {});
    FetchArchiving(const FetchArchiving&) = delete;
    FetchArchiving& operator=(const FetchArchiving&) = delete;

    archive::ArchivePolicy policy() const;

    // The archive as the settings place it, opened; nullptr when it is
    // switched off (unless `evenWhenOff`: to read what it holds) or cannot
    // be opened (the reason is in the log and in problem()).
    archive::FetchArchive* archive(bool evenWhenOff = false);
    const QString& problem() const { return m_problem; }

    // Archives the fetch document in `fileName` that the fetch described by
    // `reading` wrote (only_info: an instrument-information fetch), then
    // cleans up. Nothing when the archive is switched off.
    void documentWritten(const QString& fileName, const acquisition::InstrumentReading& reading,
                         bool onlyInfo);

private:
    const common::UserSettings& m_settings;
    common::DiagnosticLog& m_log;
    QString m_folderOverride;
    archive::FetchArchive m_archive;
    QString m_problem;
};

// What a fetch described by `reading` knew of the instrument besides its
// document: the serial number and, when it read every measurement, their
// number and the last record.
archive::FetchFacts fetchFactsOf(const acquisition::InstrumentReading& reading, bool onlyInfo);

} // namespace fluxport::app
