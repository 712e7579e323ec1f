#pragma once
// The one way the application opens the viewer for a fetch file.

#include <QPointer>
#include <QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace fluxport::app {

class ViewerWindow;

// Creates a viewer window for `fileName`, shows it and returns it. The
// window deletes itself when it is closed; with a parent it is also closed
// with the parent. A file that cannot be read opens the window all the same,
// showing why. The pointer is an observer: hold it in a QPointer.
ViewerWindow* openFetchViewer(const QString& fileName, QWidget* parent = nullptr);

// Shows `fileName` in `viewer` when that window is still open (raised to the
// front), otherwise in a new one that `viewer` then observes: one viewer per
// owner, however often the user asks.
void showFetchInViewer(QPointer<ViewerWindow>& viewer, const QString& fileName, QWidget* parent);

} // namespace fluxport::app
