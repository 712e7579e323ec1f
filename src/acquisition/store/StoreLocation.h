#pragma once
// Where the scratch store file lives.
//
// Windows: the folder "vkm" in the user's temporary folder (%TEMP%\vkm; with
// TEMP unset, \vkm at the root of the current drive), created with any
// missing parents.
//
// Elsewhere the temporary folder is shared by all users, so the store goes
// into a folder private to the user:
//   $XDG_RUNTIME_DIR/fluxportxml            when XDG_RUNTIME_DIR is set,
//   <QStandardPaths::TempLocation>/vkm-<uid>  otherwise.
// A missing folder is created owner-only (0700; missing parents are created
// as usual). An existing folder is used only when it is a real folder (not a
// symbolic link), owned by the user and closed to group and others; anything
// else is refused with a message, never repaired or used silently.
//
// The store file in that folder is always StoreFileName.

#include <QString>

namespace fluxport::acquisition::store {

inline constexpr QLatin1StringView StoreFileName{"tmp.ABS"};

struct StoreFolder
{
    QString path;      // the folder, when usable
    QString errorText; // German reason why not; empty when usable
    bool ok() const { return errorText.isEmpty(); }
};

// The platform's folder for the store, computed from the environment; does
// not touch the file system.
QString defaultStoreFolder();

// Creates `folder` if missing and checks it as described above (on Windows:
// creates it with its parents, no further checks).
StoreFolder preparePrivateFolder(const QString& folder);

// preparePrivateFolder(defaultStoreFolder()).
StoreFolder prepareStoreFolder();

} // namespace fluxport::acquisition::store
