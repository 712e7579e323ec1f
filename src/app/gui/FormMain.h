#pragma once
// The main window "FluxportXML": the two transfer files with their pickers,
// the connection type (USB or Bluetooth LE with its instrument list), the
// fetch and send buttons, the status line and "Schliessen". It shows and
// forwards; the work is done by the Session's parts (app/core), which the
// window owns and hands its message boxes and status line to.
//
// Start-up (constructor): controls; settings "VON", "ZUM", "BTLE_DEVICE";
// version; USB detection (USB when an adapter or a named --port answers,
// otherwise Bluetooth LE with the pairing hint when "BTLE_DEVICE" is empty);
// the "BLE" button hidden and disabled; the scratch store (an error box
// with the reason when its folder is refused); the main periodic timer.
// First show: Bluetooth LE discovery when selected; with arguments the
// command line is evaluated on the next tick and its job runs unattended.
//
// While a job runs (button or unattended) the two job buttons are disabled.
// The context menu of "Verbindungstyp" shows the Bluetooth LE log and the
// choice of serial port for when the USB search finds no adapter.
//
// Closing: always sets the stop flags of a running job. While an unattended
// job runs the window stays open (the job's end ends the program); while a
// button job runs the close waits until the job has returned.

#include "app/core/Session.h"
#include "app/gui/FilePicker.h"
#include "app/gui/LabelStatusSink.h"
#include "app/gui/MessageBoxSink.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace fluxport::app {

class BleLogWindow;
class DevicePopup;
class ArchiveHistory;
class ViewerWindow;

struct FormMainOptions
{
    SessionOptions session;
    // Not owned, must outlive the window; null: modal Qt message boxes.
    common::MessageSink* messages = nullptr;
    // Not owned, must outlive the window; null: Qt file dialogs.
    FilePicker* filePicker = nullptr;
    // Ends the program after an unattended job with its exit status;
    // null: QCoreApplication::exit.
    std::function<void(int exitCode)> terminate;
};

class FormMain : public QWidget
{
    Q_OBJECT
public:
    explicit FormMain(FormMainOptions options = {}, QWidget* parent = nullptr);
    ~FormMain() override;

    Session& session() { return *m_session; }

    // Every control carries its name in the design as objectName ("BTHolen",
    // "edtDateivonMessgeraet", "LabelStatus", ...); the progress bar of a
    // fetch is "ProgressFetch".

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void BTHolenClick();
    void BTSendenClick();
    void SchliessenClick();
    void btnfileSelectFromDeviceClick();
    void btnfileSelectoToDeviceClick();
    void connectControls();
    void FormCreate();
    void FormShow();
    void radioBTLEChange();
    void BtnBLEClick();
    // "Serielle Schnittstelle wählen..." (context menu of "Verbindungstyp",
    // Ctrl+Shift+P): PortChoiceDialog; the choice goes to the settings and
    // the link (Session::chooseSerialPort).
    void chooseSerialPort();
    // The archive of earlier fetches (context menu of "Verbindungstyp",
    // Ctrl+Shift+A); a box says why when it cannot be read.
    void showArchive();
    template <typename Job> void runButtonJob(Job job);
    // "Messdaten vom Messgerät holen" and "Kundendaten zum Messgerät senden"
    // are disabled while a job (button or unattended) runs.
    void setTransferButtonsEnabled(bool enabled);
    void unattendedJobFinished(const JobOutcome& outcome);
    // "Messdaten anzeigen": the viewer of the fetch file, enabled while the
    // file exists (checked when the name changes, after a job and when the
    // window becomes active).
    void BtnMessdatenAnzeigenClick();
    void updateViewButton();

    MessageBoxSink m_boxes;
    DialogFilePicker m_dialogs;
    LabelStatusSink m_status;
    common::MessageSink* m_messages;
    FilePicker* m_filePicker;
    std::function<void(int)> m_terminate;
    // Declared last: destroyed first, while the sinks above still exist.
    std::unique_ptr<Session> m_session;

    // The controls, children of the window (Qt's parent chain owns them).
    QLabel* Label1 = nullptr;
    QLabel* labelVersion = nullptr;
    QLabel* labelCorvana = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edtDateizumMessgeraet = nullptr;
    QPushButton* btnfileSelectoToDevice = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edtDateivonMessgeraet = nullptr;
    QPushButton* btnfileSelectFromDevice = nullptr;
    QGroupBox* Dateityp = nullptr;
    QRadioButton* radioZIVXML = nullptr;
    QGroupBox* GroupVTyp = nullptr;
    QRadioButton* radioUSB = nullptr;
    QRadioButton* radioBTLE = nullptr;
    DevicePopup* popDevice = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Status = nullptr;
    QLabel* LabelStatus = nullptr;
    QProgressBar* ProgressFetch = nullptr;
    QFrame* Panel3 = nullptr;
    QPushButton* BTHolen = nullptr;
    QPushButton* BTSenden = nullptr;
    QPushButton* BtnBLE = nullptr;
    QPushButton* Schliessen = nullptr;
    QPushButton* BtnMessdatenAnzeigen = nullptr;
    // The viewer window, owned by this window as its Qt parent; it deletes
    // itself when closed.
    QPointer<ViewerWindow> m_viewer;
    QPointer<ArchiveHistory> m_history;

    // The Bluetooth LE link's log window, made when first asked for.
    BleLogWindow* m_bleLog = nullptr;
    bool m_shown = false;
    bool m_closePending = false;
};

} // namespace fluxport::app
