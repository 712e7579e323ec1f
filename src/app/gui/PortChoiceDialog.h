#pragma once
// "Serielle Schnittstelle wählen": the machine's serial ports as `fluxport
// --list-ports` shows them (device, description, USB id, serial number; the
// one the USB search would take is marked) and the command family to speak
// on the port chosen. The window uses the choice when the USB search finds
// no adapter; "Zurücksetzen" forgets it.
//
// Controls by objectName: "portList" (one row per port, in the order
// given), "portProtocol" (NX41 / older family), "portButtons" (OK,
// Abbrechen, Zurücksetzen).

#include "link/PortListing.h"
#include "link/PortOverride.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QTreeWidget;

namespace fluxport::app {

class PortChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // exec()'s result besides Accepted and Rejected: forget the choice.
    static constexpr int kForget = 2;

    // `current`: the choice made before (preselected when it is listed).
    PortChoiceDialog(const QList<link::PortRow>& rows,
                     const std::optional<link::PortOverride>& current, QWidget* parent = nullptr);

    // The port and family selected now; nullopt when the list is empty.
    std::optional<link::PortOverride> choice() const;

private:
    void rowChanged();

    QList<link::PortRow> m_rows;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_protocol = nullptr;
};

} // namespace fluxport::app
