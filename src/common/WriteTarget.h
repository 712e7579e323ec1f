#pragma once
// Whether a document may be written at a path. The writers save through a
// temporary file that is renamed over the target (QSaveFile), which would
// turn a device, a FIFO or a socket standing there into a plain file, and
// opening a FIFO to test it would block until some reader came along. So a
// target is looked at before it is opened:
//  - nothing there yet, or a regular file: fine;
//  - a symbolic link counts as what it points to: a link to a regular file
//    (or a dangling one) is written through, the link stays and its target
//    is replaced;
//  - anything else (character or block device, FIFO, socket, folder) is
//    refused.

#include <QString>

namespace fluxport::common {

// Empty when `path` may be written; otherwise one German sentence for the
// user naming the path and what stands there ("... ist eine Gerätedatei,
// keine gewöhnliche Datei."). Touches nothing; follows symbolic links.
QString writeTargetProblem(const QString& path);

} // namespace fluxport::common
