#include "app/gui/FilePicker.h"

#include <QFileDialog>

namespace fluxport::app {

std::optional<QString> DialogFilePicker::saveFileName(QWidget* parent, const QString& current)
{
    const QString name = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Transferdatei Messdaten vom Messgerät"), current,
        kZivFileFilter.toString());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DialogFilePicker::openFileName(QWidget* parent, const QString& current)
{
    const QString name = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Transferdatei Kundennummern zum Messgerät"), current,
        kZivFileFilter.toString());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace fluxport::app
