/*
 * Turns the per-user settings into an ArchivePolicy, falling back to a folder under the platform's
 * writable data location and clamping the day and size limits to bounded, non-negative numbers.
 */
#include "app/archive/ArchivePolicy.h"

#include "common/Settings.h"

#include <QDir>
#include <QStandardPaths>

namespace fluxport::app::archive {

namespace {

// What a setting that does not exist reads as.
constexpr QStringView kMissing = u"-1";

// Gives zero for anything that is not a positive whole number after trimming: " 30 " gives 30,
// while "-5", "abc" and kMissing give 0.
qint64 positiveNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

QString defaultArchiveFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    // The product's names, whichever of its programs asks: the window and the
    // console tool share one archive.
    return base + QStringLiteral("/VKM/FLUXPORTXML/Archiv");
}

ArchivePolicy readArchivePolicy(const common::UserSettings& settings, const QString& folderOverride)
{
    ArchivePolicy policy;
    // Only the exact text "0" switches archiving off; a missing setting reads as kMissing and so
    // leaves archiving on.
    policy.enabled = settings.read(settingArchive.toString()) != u"0";
    const QString folder = settings.read(settingArchiveFolder.toString());
    if (!folderOverride.isEmpty())
        policy.folder = folderOverride;
    else if (folder.trimmed().isEmpty() || folder == kMissing)
        policy.folder = defaultArchiveFolder();
    else
        policy.folder = folder;
    policy.keepDays = static_cast<int>(
        std::min<qint64>(positiveNumber(settings.read(settingKeepDays.toString())), 100000));
    const qint64 mb =
        std::min<qint64>(positiveNumber(settings.read(settingKeepMb.toString())), 1 << 30);
    // Capping at 2^30 MiB keeps the product at no more than 2^50 bytes, well inside qint64; "500"
    // gives 524,288,000 bytes.
    policy.keepBytes = mb * 1024 * 1024;
    policy.sendBackup = settings.read(settingSendBackup.toString()) == u"1";
    return policy;
}

} // namespace fluxport::app::archive
