/*
 * Builds the fixed-layout main window and wires it to a Session that provides the link, the jobs,
 * the transfer files and the unattended driver. The constructor creates the controls, attaches the
 * status label and progress bar, builds the session, connects signals and then runs FormCreate.
 * FormCreate reads the settings, picks USB or Bluetooth LE, creates the scratch store and starts
 * Timer1. The first show starts Bluetooth discovery and arms the command-line countdown. Button
 * jobs run synchronously with the job buttons greyed, and closing is deferred or refused while a
 * job or an unattended run is active.
 */
#include "app/gui/FormMain.h"

#include "app/core/JobTexts.h"
#include "app/core/SettingNames.h"
#include "app/gui/BleLogWindow.h"
#include "app/gui/DevicePopup.h"
#include "app/gui/FormMainLayout.h"
#include "app/gui/PortChoiceDialog.h"
#include "app/viewer/ArchiveHistory.h"
#include "app/viewer/OpenViewer.h"
#include "app/viewer/ViewerWindow.h"
#include "common/Version.h"
#include "link/PortListing.h"
#include "link/ble/BtleDeviceList.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace fluxport::app {

namespace {

// Sets the object name and the absolute geometry, then returns the widget, so creating, naming and
// placing a control fit in one expression.
template <typename W> W* place(W* widget, const char* name, const QRect& rect)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(rect);
    return widget;
}

} // namespace

// These window flags give a title bar, system menu, minimise and close buttons but no maximise
// button, matching the fixed size set later.
FormMain::FormMain(FormMainOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
    , m_boxes(this)
    , m_messages(options.messages ? options.messages : &m_boxes)
    , m_filePicker(options.filePicker ? options.filePicker : &m_dialogs)
    , m_terminate(std::move(options.terminate))
    , m_bluetooth(options.bluetooth)
{
    createControls();
    // The status sink is attached to its widgets before the Session is built with it;
    // connectControls must come after, because it uses the session's files, driver and link.
    m_status.attach(LabelStatus, ProgressFetch);
    m_session = std::make_unique<Session>(*m_messages, m_status, std::move(options.session));
    connectControls();
    FormCreate();
}

FormMain::~FormMain() = default;

void FormMain::createControls()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(layout::windowTitle.toString());
    // The size is fixed because every control sits at an absolute rectangle from FormMainLayout
    // and nothing resizes.
    setFixedSize(layout::clientSize);

    Label1 = place(new QLabel(layout::titleText.toString(), this), "Label1", layout::title);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(layout::titlePixelSize);
    Label1->setFont(titleFont);
    labelVersion = place(new QLabel(this), "labelVersion", layout::version);
    labelCorvana =
        place(new QLabel(layout::makerText.toString(), this), "labelCorvana", layout::maker);

    Label3 =
        place(new QLabel(layout::sendCaptionText.toString(), this), "Label3", layout::sendCaption);
    edtDateizumMessgeraet = place(new QLineEdit(this), "edtDateizumMessgeraet", layout::sendEdit);
    btnfileSelectoToDevice = place(new QPushButton(layout::pickText.toString(), this),
                                   "btnfileSelectoToDevice", layout::sendPick);
    Label2 = place(new QLabel(layout::fetchCaptionText.toString(), this), "Label2",
                   layout::fetchCaption);
    edtDateivonMessgeraet = place(new QLineEdit(this), "edtDateivonMessgeraet", layout::fetchEdit);
    btnfileSelectFromDevice = place(new QPushButton(layout::pickText.toString(), this),
                                    "btnfileSelectFromDevice", layout::fetchPick);

    Dateityp = place(new QGroupBox(layout::fileTypeText.toString(), this), "Dateityp",
                     layout::fileTypeGroup);
    radioZIVXML = place(new QRadioButton(layout::zivXmlText.toString(), Dateityp), "radioZIVXML",
                        layout::zivXml);
    // There is only one file type, so it is checked from the start.
    radioZIVXML->setChecked(true);

    GroupVTyp = place(new QGroupBox(layout::linkTypeText.toString(), this), "GroupVTyp",
                      layout::linkTypeGroup);
    radioUSB =
        place(new QRadioButton(layout::usbText.toString(), GroupVTyp), "radioUSB", layout::usb);
    radioBTLE =
        place(new QRadioButton(layout::btleText.toString(), GroupVTyp), "radioBTLE", layout::btle);
    // Both unchecked until the USB detection has decided (group "groupVTyp").
    auto* linkType = new QButtonGroup(GroupVTyp);
    linkType->setObjectName(QStringLiteral("groupVTyp"));
    // A non-exclusive group is what allows both radios to be unchecked at start; FormCreate
    // switches it to exclusive later.
    linkType->setExclusive(false);
    linkType->addButton(radioUSB);
    linkType->addButton(radioBTLE);
    popDevice = place(new DevicePopup(GroupVTyp), "popDevice", layout::devicePopup);

    Panel1 = place(new QFrame(this), "Panel1", layout::statusPanel);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Status = place(new QLabel(layout::statusCaptionText.toString(), Panel1), "Status",
                   layout::statusCaption);
    LabelStatus =
        place(new QLabel(texts::statusIdle.toString(), Panel1), "LabelStatus", layout::statusText);
    ProgressFetch = place(new QProgressBar(Panel1), "ProgressFetch", layout::statusProgress);
    ProgressFetch->setTextVisible(false);
    ProgressFetch->hide();

    Panel3 = place(new QFrame(this), "Panel3", layout::jobPanel);
    Panel3->setFrameShape(QFrame::StyledPanel);
    BTHolen = place(new QPushButton(layout::fetchButtonText.toString(), Panel3), "BTHolen",
                    layout::fetchButton);
    BTSenden = place(new QPushButton(layout::sendButtonText.toString(), this), "BTSenden",
                     layout::sendButton);
    // BTSenden is a direct child of the window, not of Panel3; raise stacks it above siblings
    // created earlier, such as the panel.
    BTSenden->raise();

    BtnBLE =
        place(new QPushButton(layout::bleButtonText.toString(), this), "BtnBLE", layout::bleButton);
    Schliessen = place(new QPushButton(layout::closeButtonText.toString(), this), "Schliessen",
                       layout::closeButton);
    BtnMessdatenAnzeigen = place(new QPushButton(layout::viewButtonText.toString(), this),
                                 "BtnMessdatenAnzeigen", layout::viewButton);
}

void FormMain::connectControls()
{
    TransferFiles& files = m_session->files();
    connect(&files, &TransferFiles::fetchFileChanged, edtDateivonMessgeraet,
            [this](const QString& name) {
                // The comparison breaks the loop: setText fires textChanged, which calls
                // setFetchFile, which emits only when the name changed.
                if (edtDateivonMessgeraet->text() != name)
                    edtDateivonMessgeraet->setText(name);
            });
    connect(&files, &TransferFiles::sendFileChanged, edtDateizumMessgeraet,
            [this](const QString& name) {
                if (edtDateizumMessgeraet->text() != name)
                    edtDateizumMessgeraet->setText(name);
            });
    // Typed text writes back at once, keystroke by keystroke, into the transfer file names the
    // jobs read.
    connect(edtDateivonMessgeraet, &QLineEdit::textChanged, &files, &TransferFiles::setFetchFile);
    connect(edtDateizumMessgeraet, &QLineEdit::textChanged, &files, &TransferFiles::setSendFile);

    connect(BTHolen, &QPushButton::clicked, this, &FormMain::BTHolenClick);
    connect(BTSenden, &QPushButton::clicked, this, &FormMain::BTSendenClick);
    connect(Schliessen, &QPushButton::clicked, this, &FormMain::SchliessenClick);
    connect(btnfileSelectFromDevice, &QPushButton::clicked, this,
            &FormMain::btnfileSelectFromDeviceClick);
    connect(btnfileSelectoToDevice, &QPushButton::clicked, this,
            &FormMain::btnfileSelectoToDeviceClick);
    // Each handler unchecks the other radio by hand because the group is still non-exclusive
    // during start-up. Only the side that becomes checked updates the link.
    connect(radioUSB, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            radioBTLE->setChecked(false);
            m_session->link().setBleSelected(false);
        }
    });
    connect(radioBTLE, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) {
            radioUSB->setChecked(false);
            m_session->link().setBleSelected(true);
        }
        // This runs on both checking and unchecking, so the device list or the popup follows
        // either way.
        radioBTLEChange();
    });

    connect(&m_session->driver(), &UnattendedDriver::jobStarting, this,
            [this] { setTransferButtonsEnabled(false); });
    connect(&m_session->driver(), &UnattendedDriver::jobFinished, this,
            &FormMain::unattendedJobFinished);

    // The Bluetooth LE instrument list drives the device popup.
    if (link::ble::BtleDeviceList* devices = m_session->ble().deviceList())
        popDevice->bind(devices);
    // The link's log for support: the "BLE" button stays hidden, so the log
    // window is also reached by Ctrl+Shift+B and by the context menu of the
    // connection-type box.
    connect(BtnBLE, &QPushButton::clicked, this, &FormMain::BtnBLEClick);
    auto* showLog = new QShortcut(layout::bleLogShortcut, this);
    connect(showLog, &QShortcut::activated, this, &FormMain::BtnBLEClick);
    auto* logAction = new QAction(layout::bleLogMenuText.toString(), GroupVTyp);
    logAction->setObjectName(QStringLiteral("actionBleLog"));
    connect(logAction, &QAction::triggered, this, &FormMain::BtnBLEClick);
    GroupVTyp->addAction(logAction);
    // The serial port for when the USB search finds no adapter: reached the
    // same way, the window's layout stays as it is.
    auto* portAction = new QAction(layout::serialPortMenuText.toString(), GroupVTyp);
    portAction->setObjectName(QStringLiteral("actionSerialPort"));
    portAction->setShortcut(layout::serialPortShortcut);
    // The window shortcut context, together with addAction on the window itself, makes the key
    // work anywhere in the window, not only when the group box has focus.
    portAction->setShortcutContext(Qt::WindowShortcut);
    connect(portAction, &QAction::triggered, this, &FormMain::chooseSerialPort);
    GroupVTyp->addAction(portAction);
    addAction(portAction);
    auto* archiveAction = new QAction(layout::archiveMenuText.toString(), GroupVTyp);
    archiveAction->setObjectName(QStringLiteral("actionArchive"));
    archiveAction->setShortcut(layout::archiveShortcut);
    archiveAction->setShortcutContext(Qt::WindowShortcut);
    connect(archiveAction, &QAction::triggered, this, &FormMain::showArchive);
    GroupVTyp->addAction(archiveAction);
    addAction(archiveAction);
    // The actions added to GroupVTyp become its right-click menu.
    GroupVTyp->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(BtnMessdatenAnzeigen, &QPushButton::clicked, this,
            &FormMain::BtnMessdatenAnzeigenClick);
    connect(&files, &TransferFiles::fetchFileChanged, this, &FormMain::updateViewButton);
}

void FormMain::FormCreate()
{
    Session& s = *m_session;
    s.readSettings();
    labelVersion->setText(layout::versionPrefix % common::versionText());

    // If a USB instrument is found, or Bluetooth is unavailable, USB is selected and the popup is
    // disabled. Otherwise Bluetooth LE is selected and the device list is told it was created.
    const bool usb = s.detectUsbInstrument();
    BtnBLE->setEnabled(false);
    BtnBLE->hide();
    link::ble::BtleDeviceList* devices = s.ble().deviceList();
    if (usb || !m_bluetooth) {
        radioUSB->setChecked(true);
        popDevice->setEnabled(false);
        if (devices)
            devices->setDevicelistcreated(false);
    } else {
        radioBTLE->setChecked(true);
        s.link().setVerbindungsTypUSB(false);
        if (devices)
            devices->setDevicelistcreated(true);
        // Without a remembered paired instrument, a hint about pairing is shown.
        if (s.verbundenesBTLEGeraet().isEmpty())
            m_messages->ShowInfo(texts::blePairingHint.toString());
    }
    if (!m_bluetooth)
        showBluetoothUnavailable();
    // The radio buttons are exclusive from here on; only the start leaves
    // both unchecked.
    if (auto* group = GroupVTyp->findChild<QButtonGroup*>(QStringLiteral("groupVTyp")))
        group->setExclusive(true);

    // A store failure does not stop start-up; the reason is shown and the window carries on.
    if (!s.createStore())
        m_messages->ShowError(s.xziv().storeProblem());
    for (const QString& error : s.commandLineErrors())
        m_messages->ShowError(error);

    // Timer1 starts last, after the settings and the store are in place, because its ticks can
    // start jobs.
    s.driver().Timer1().start();
    updateViewButton();
}

void FormMain::radioBTLEChange()
{
    // A device list, when present, handles the switch itself. Without one, the popup is enabled
    // only for Bluetooth LE with at least one entry.
    if (link::ble::BtleDeviceList* devices = m_session->ble().deviceList()) {
        devices->radioBTLEChange();
        return;
    }
    // Instruments appear in the list as the discovery finds them.
    popDevice->setEnabled(radioBTLE->isChecked() && popDevice->count() > 0);
}

void FormMain::showBluetoothUnavailable()
{
    radioBTLE->setEnabled(false);
    radioBTLE->setToolTip(layout::noBluetoothHint.toString());
    // The note takes the popup's rectangle, so the layout of the group stays unchanged.
    popDevice->hide();
    QLabel* note = place(new QLabel(layout::noBluetoothText.toString(), GroupVTyp), "labelNoBTLE",
                         layout::devicePopup);
    note->setToolTip(layout::noBluetoothHint.toString());
}

void FormMain::BtnBLEClick()
{
    // The log window is created once, on first use, and reused after that; as a child of this
    // window it is deleted with it.
    if (!m_bleLog)
        m_bleLog = new BleLogWindow(m_session->log(), *m_messages, {}, this);
    m_bleLog->show();
    m_bleLog->raise();
    m_bleLog->activateWindow();
}

void FormMain::chooseSerialPort()
{
    Session& s = *m_session;
    PortChoiceDialog dialog(link::portRows(s.serialPorts()), s.link().chosenPort(), this);
    const int result = dialog.exec();
    // Forget clears the stored port override whatever the dialog's choice was. A cancel, or an
    // accept with no choice, changes nothing.
    if (result == PortChoiceDialog::kForget) {
        s.chooseSerialPort(std::nullopt);
        return;
    }
    const std::optional<link::PortOverride> port = dialog.choice();
    if (result != QDialog::Accepted || !port)
        return;
    s.chooseSerialPort(*port);
    // A port chosen by hand is a serial line: select it, unless a job runs
    // on the current one.
    if (!s.state().bTransferInArbeit)
        radioUSB->setChecked(true);
}

void FormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show, so later shows, such as after minimising, neither
    // restart discovery nor re-arm Auto.
    if (!m_shown)
        FormShow();
}

void FormMain::FormShow()
{
    m_shown = true;
    Session& s = *m_session;
    if (link::ble::BtleDeviceList* devices = s.ble().deviceList())
        devices->setShown(true);
    if (s.link().bleSelected())
        s.ble().BTinit(layout::bleDiscoveryMs);
    // One tick, about 100 ms, until Auto evaluates the positional arguments.
    if (!s.commandLine().positional.isEmpty())
        s.driver().setTimecntr(1);
}

template <typename Job> void FormMain::runButtonJob(Job job)
{
    // The job pumps events: this window may be asked to close meanwhile.
    const QPointer<FormMain> self(this);
    setTransferButtonsEnabled(false);
    job();
    // The QPointer turns null if the window was deleted during the job, so members are touched
    // only while it still exists.
    if (self) {
        setTransferButtonsEnabled(true);
        updateViewButton();
    }
    // A close asked for during the job was ignored by closeEvent; it is carried out now that no
    // job is running.
    if (self && m_closePending && !m_session->state().bTransferInArbeit) {
        m_closePending = false;
        close();
    }
}

void FormMain::setTransferButtonsEnabled(bool enabled)
{
    // A click during a job would be ignored anyway; a grey button says so.
    BTHolen->setEnabled(enabled);
    BTSenden->setEnabled(enabled);
}

void FormMain::BTHolenClick()
{
    runButtonJob([this] { m_session->jobs().BTHolenClick(); });
}

void FormMain::BTSendenClick()
{
    runButtonJob([this] { m_session->jobs().BTSendenClick(); });
}

void FormMain::SchliessenClick()
{
    Session& s = *m_session;
    // The stop flags are set first so a running job can wind down. In a remote run the window is
    // not closed here; the program ends through jobFinished.
    s.setStopFlags();
    if (s.ble().bMldpReady())
        s.ble().disconnectAndRelease();
    if (!s.state().remote)
        close();
}

void FormMain::closeEvent(QCloseEvent* event)
{
    Session& s = *m_session;
    s.setStopFlags();
    // Remote runs refuse every close; only unattendedJobFinished ends the program.
    if (s.state().remote) {
        event->ignore();
        return;
    }
    if (s.state().bTransferInArbeit) {
        // Deleting the link or the data exchange under a running job would
        // pull the ground from under it: close once the job has returned.
        m_closePending = true;
        event->ignore();
        return;
    }
    event->accept();
}

void FormMain::btnfileSelectFromDeviceClick()
{
    const std::optional<QString> name =
        m_filePicker->saveFileName(this, m_session->files().fetchFile());
    if (!name)
        return;
    m_session->files().setFetchFile(*name);
    // The chosen name is also saved as the fetch-file setting, so it is restored at the next
    // start.
    m_session->settings().write(settingVon.toString(), *name);
}

void FormMain::btnfileSelectoToDeviceClick()
{
    const std::optional<QString> name =
        m_filePicker->openFileName(this, m_session->files().sendFile());
    if (!name)
        return;
    m_session->files().setSendFile(*name);
    // The chosen name is also saved as the send-file setting, so it is restored at the next start.
    m_session->settings().write(settingZum.toString(), *name);
}

void FormMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The file may have come or gone while another program was in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateViewButton();
}

void FormMain::updateViewButton()
{
    // The button is enabled only when the fetch file exists as a regular file; an empty name or a
    // folder leaves it disabled.
    BtnMessdatenAnzeigen->setEnabled(QFileInfo(m_session->files().fetchFile()).isFile());
}

void FormMain::BtnMessdatenAnzeigenClick()
{
    const QString file = m_session->files().fetchFile();
    showFetchInViewer(m_viewer, file, this);
}

void FormMain::showArchive()
{
    archive::FetchArchive* archive = m_session->archiving().archive(true);
    // With no archive available, the archiving problem is shown instead.
    if (!archive) {
        m_messages->ShowError(m_session->archiving().problem());
        return;
    }
    // The history window is created once; later calls rerun its search before showing it again.
    if (!m_history)
        m_history = new ArchiveHistory(*archive, this);
    else
        m_history->search();
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void FormMain::unattendedJobFinished(const JobOutcome& outcome)
{
    setTransferButtonsEnabled(true);
    const int exitCode = exitCodeFor(outcome);
    // The exit code comes from exitCodeFor. An injected terminate callback replaces
    // QCoreApplication::exit when one is given.
    if (m_terminate)
        m_terminate(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

} // namespace fluxport::app
