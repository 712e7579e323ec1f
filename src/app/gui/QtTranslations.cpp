/*
 * Loads Qt's German base translation from the installed Qt translations folder and installs it for
 * the application, whatever the system locale.
 */
#include "app/gui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace fluxport::app {

bool installQtTranslations(QCoreApplication& app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleted on failure so the application keeps no unused translator as its child.
        delete translator;
        qWarning("fluxportxml: Qt's German translation (qtbase_de.qm) is not in %s; Qt's "
                 "dialogs stay English",
                 qPrintable(folder));
        return false;
    }
    return true;
}

} // namespace fluxport::app
