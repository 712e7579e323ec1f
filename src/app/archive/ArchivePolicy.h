#pragma once
// How the archive of fetch documents is kept, from the product's per-user
// settings (group "VKM", application "FLUXPORTXML"):
//
//   "ARCHIVE"            "0": no fetch is archived; anything else: on
//   "ARCHIVE_FOLDER"     the archive's folder; missing or empty: the folder
//                        "Archiv" in the user's data folder
//                        (QStandardPaths::AppDataLocation)
//   "ARCHIVE_KEEP_DAYS"  fetches older than this many days are removed by
//                        the clean-up; missing, 0 or unreadable: kept
//   "ARCHIVE_KEEP_MB"    the clean-up removes the oldest fetches until the
//                        archive's documents take at most this many MiB;
//                        missing, 0 or unreadable: no limit
//   "SEND_BACKUP"        "1": before a send erases the instrument, its
//                        measurements are fetched into the archive unless
//                        an archived fetch holds them all; anything else:
//                        the send erases as it always did
//
// The clean-up never removes the newest fetch of an instrument.

#include <QString>
#include <QStringView>

namespace fluxport::common {
class UserSettings;
}

namespace fluxport::app::archive {

inline constexpr QStringView settingArchive = u"ARCHIVE";
inline constexpr QStringView settingArchiveFolder = u"ARCHIVE_FOLDER";
inline constexpr QStringView settingKeepDays = u"ARCHIVE_KEEP_DAYS";
inline constexpr QStringView settingKeepMb = u"ARCHIVE_KEEP_MB";
inline constexpr QStringView settingSendBackup = u"SEND_BACKUP";

struct ArchivePolicy
{
    bool enabled = true;
    QString folder;
    // 0: no limit.
    int keepDays = 0;
    qint64 keepBytes = 0;
    // Off unless switched on: a send that reads the instrument first sends
    // other command lines than the send office software expects.
    bool sendBackup = false;
};

// The folder the archive takes when no setting names one.
QString defaultArchiveFolder();

// The policy the settings give; `folderOverride`, when not empty, wins over
// the folder setting (tests, portable use).
ArchivePolicy readArchivePolicy(const common::UserSettings& settings,
                                const QString& folderOverride = {});

} // namespace fluxport::app::archive
