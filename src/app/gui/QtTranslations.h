#pragma once
// Qt's own texts in the window (the buttons of the message boxes, the file
// dialogs, the print dialog) in German like the rest of the window, from the
// Qt translations the distribution installs (qtbase_de.qm), whatever the
// user's language.

class QCoreApplication;

namespace fluxport::app {

// Loads and installs the translation into `app`, which owns it. False when
// it is not installed: Qt's texts then stay English (a warning says so).
bool installQtTranslations(QCoreApplication& app);

} // namespace fluxport::app
