/*
 * Opens fetch files in viewer windows: openFetchViewer makes a self-deleting window, and
 * showFetchInViewer reuses the window its QPointer still tracks, which becomes null once that
 * window is deleted.
 */
#include "app/viewer/OpenViewer.h"

#include "app/viewer/ViewerWindow.h"

namespace fluxport::app {

ViewerWindow* openFetchViewer(const QString& fileName, QWidget* parent)
{
    auto* window = new ViewerWindow(parent); // deletes itself on close
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->openFile(fileName);
    window->show();
    return window;
}

void showFetchInViewer(QPointer<ViewerWindow>& viewer, const QString& fileName, QWidget* parent)
{
    if (viewer) {
        viewer->openFile(fileName);
        viewer->raise();
        viewer->activateWindow();
        return;
    }
    viewer = openFetchViewer(fileName, parent);
}

} // namespace fluxport::app
