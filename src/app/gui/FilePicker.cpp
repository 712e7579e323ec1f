#include "app/gui/FilePicker.h"

#include <QFileDialog>

namespace fluxport::app {

namespace {
// Qt's own dialog rather than the desktop's: it speaks the window's German
// (QtTranslations.h) whatever language the desktop is set to.
constexpr QFileDialog::Options kDialogOptions = QFileDialog::DontUseNativeDialog;
} // namespace

std::optional<QString> DialogFilePicker::saveFileName(QWidget* parent, const QString& current)
{
    const QString name = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Transferdatei Messdaten vom Messgerät"), current,
        kZivFileFilter.toString(), nullptr, kDialogOptions);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DialogFilePicker::openFileName(QWidget* parent, const QString& current)
{
    const QString name = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Transferdatei Kundennummern zum Messgerät"), current,
        kZivFileFilter.toString(), nullptr, kDialogOptions);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace fluxport::app
