// The window's dialogs and job buttons offscreen: Qt's own dialogs in German
// (the distribution's Qt translations), the choice of serial port for when
// the USB search finds no adapter (listed, remembered, used, forgotten), the
// job buttons disabled while a job runs, and no reading status left behind
// by a send whose document cannot be read.

#include "WindowRig.h"
#include "ZivDocumentProbe.h"
#include "app/gui/MessageBoxSink.h"
#include "app/gui/PortChoiceDialog.h"
#include "app/gui/QtTranslations.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// Hands the first modal dialog of type T that comes up to `handle`, from the
// event loop; the handler must close it. Gives up at its deadline, so a test
// never hangs on a dialog.
template <typename T> class OnModal : public QObject
{
public:
    // The 60-second deadline starts here, at construction, not when the dialog appears. Polling
    // only happens while an event loop spins, so the object must exist before the call that opens
    // the dialog and blocks in its exec.
    explicit OnModal(std::function<void(T*)> handle)
        : m_handle(std::move(handle))
        , m_deadline(60000)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Past the deadline the polling ends for good and handled() stays false, which the
            // tests' QVERIFY on handled() then reports.
            if (m_deadline.hasExpired()) {
                m_timer.stop();
                return;
            }
            // qobject_cast yields null when no modal widget is active or when it is of another
            // type, so such a tick does nothing and the next one looks again.
            if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // The timer stops before the handler runs, so one OnModal hands over exactly one
                // dialog; serialPortChoice therefore builds a new one for each trigger.
                m_timer.stop();
                m_handle(dialog);
                m_handled = true;
            }
        });
        m_timer.start();
    }
    bool handled() const { return m_handled; }

private:
    std::function<void(T*)> m_handle;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_handled = false;
};

// Collects the texts of the visible buttons among all descendant buttons, in findChildren order,
// so only what a user could see counts.
QStringList buttonTexts(QWidget* dialog)
{
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible())
            texts.append(button->text());
    }
    return texts;
}

// portName is the last '/'-section of the location, so "/dev/ttyUSB1" gives "ttyUSB1" while
// "sim-chosen" stays whole. Vendor id and serial number are filled only when a product id is
// given, and the dialog shows them as "10C4:830F" and "0001" in the row serialPortChoice checks.
// Other ports leave those columns empty.
link::PortInfo port(const QString& location, std::optional<quint16> productId = std::nullopt,
                    const QString& description = {})
{
    link::PortInfo p;
    p.portName = location.section(u'/', -1);
    p.systemLocation = location;
    if (productId) {
        p.vendorId = 0x10C4;
        p.productId = productId;
        p.serialNumber = u"0001"_s;
    }
    p.description = description;
    return p;
}

// The window of `rig` over the ports `ports`.
std::unique_ptr<FormMain> openWith(WindowRig& rig, const QList<link::PortInfo>& ports)
{
    FormMainOptions options = rig.options();
    // The lister captures the list by value, so every listing the session makes returns these
    // ports whatever the machine has.
    options.session.portLister = [ports] { return ports; };
    // Each call builds a new window from the rig's options; serialPortChoice relies on a later
    // window reading what an earlier one stored in rig.settings.
    return std::make_unique<FormMain>(std::move(options));
}

QAction* serialPortAction(FormMain& w)
{
    return w.findChild<QAction*>(u"actionSerialPort"_s);
}

// Chooses the row of `device` with `protocol` in the dialog and confirms.
void choose(PortChoiceDialog* dialog, const QString& device, int protocolIndex)
{
    auto* list = dialog->findChild<QTreeWidget*>(u"portList"_s);
    // Every row whose first column equals device becomes current. When none matches, the
    // preselected row stays current and the Ok click confirms it.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == device)
            list->setCurrentItem(list->topLevelItem(i));
    }
    // The protocol is set after the row; in serialPortChoice, index 1 is what ends up stored as
    // "legacy".
    dialog->findChild<QComboBox*>(u"portProtocol"_s)->setCurrentIndex(protocolIndex);
    // Confirmed through the button box's Ok button rather than accept(), so whatever the dialog
    // ties to that button runs as for a user click.
    dialog->findChild<QDialogButtonBox*>(u"portButtons"_s)->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every test function. The German button texts compared below, such as "&Ja"
    // and "Abbrechen", come from these translations, and a false return fails the whole case.
    void initTestCase() { QVERIFY(installQtTranslations(*qApp)); }

    void messageBoxesSpeakGerman()
    {
        MessageBoxSink boxes(nullptr);
        QStringList texts;
        // The handler records the Yes and No texts and clicks No while Question is still blocked
        // inside the box.
        OnModal<QMessageBox> answer([&texts](QMessageBox* box) {
            texts = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
            box->button(QMessageBox::No)->click();
        });
        QVERIFY(!boxes.Question(u"Kundendaten senden?"_s));
        QVERIFY(answer.handled());
        QCOMPARE(texts, (QStringList{u"&Ja"_s, u"&Nein"_s}));
    }

    void fileDialogsAreQtsOwnInGerman()
    {
        // The folder only supplies a path for the default name; no file is created in it.
        QTemporaryDir dir;
        DialogFilePicker picker;
        bool ownDialog = false;
        QStringList texts;
        QStringList filters;
        OnModal<QFileDialog> cancel([&](QFileDialog* dialog) {
            // DontUseNativeDialog shows that Qt's widget dialog is used: the kind whose buttons
            // findChildren can reach and whose texts the installed translations supply.
            ownDialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
            texts = buttonTexts(dialog);
            filters = dialog->nameFilters();
            dialog->reject();
        });
        QCOMPARE(picker.openFileName(nullptr, dir.filePath(u"kunden.xml"_s)), std::nullopt);
        QVERIFY(cancel.handled());
        QVERIFY(ownDialog);
        QVERIFY2(texts.contains(u"&Öffnen"_s), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(u"Abbrechen"_s), qPrintable(texts.join(u'|')));
        QCOMPARE(filters, QStringList{u"ZIV 2012 Dateien (*.xml)"_s});
    }

    // The list shows what `fluxport --list-ports` shows; the choice is
    // remembered for the next start and can be forgotten.
    void serialPortChoice()
    {
        // One rig for all three windows of this test, so its settings carry the choice from one
        // start to the next.
        WindowRig rig;
        // Only ttyUSB1 gets a product id, so it is the port the USB search takes and the only row
        // with vendor, product and serial columns filled.
        const QList<link::PortInfo> ports{
            port(u"/dev/ttyS0"_s),
            port(u"/dev/ttyUSB1"_s, 0x830F, u"CP2102 USB to UART Bridge Controller"_s),
            port(u"/dev/ttyACM0"_s)};
        {
            auto w = openWith(rig, ports);
            QVERIFY(w->session().link().chosenPort() == std::nullopt);
            QStringList rows;
            OnModal<PortChoiceDialog> pick([&rows](PortChoiceDialog* dialog) {
                auto* list = dialog->findChild<QTreeWidget*>(u"portList"_s);
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    QStringList columns;
                    for (int c = 0; c < list->columnCount(); ++c)
                        columns.append(list->topLevelItem(i)->text(c));
                    // Columns are joined with '|', so a port that has only a location reads
                    // "/dev/ttyS0||||": five columns, four of them empty.
                    rows.append(columns.join(u'|'));
                }
                // The adapter the USB search takes is preselected, with its
                // family.
                QCOMPARE(list->currentItem()->text(0), u"/dev/ttyUSB1"_s);
                QCOMPARE(dialog->choice(), std::optional<link::PortOverride>(link::PortOverride{
                                               u"/dev/ttyUSB1"_s, link::Protocol::legacy}));
                // Picks ttyACM0 instead of the preselected adapter, with protocol index 1.
                choose(dialog, u"/dev/ttyACM0"_s, 1);
            });
            // The dialog runs modally inside trigger(), and the call returns only after the
            // handler has confirmed it. That is why pick.handled() holds at once.
            serialPortAction(*w)->trigger();
            QVERIFY(pick.handled());
            QCOMPARE(rows, (QStringList{
                               u"/dev/ttyS0||||"_s,
                               u"/dev/ttyUSB1|CP2102 USB to UART Bridge Controller|10C4:830F|0001|"
                               u"USB-Suche"_s,
                               u"/dev/ttyACM0||||"_s}));
            // Ok stores both the port and its protocol and hands the same choice to the link
            // straight away.
            QCOMPARE(rig.settings.read(u"SERIAL_PORT"_s), u"/dev/ttyACM0"_s);
            QCOMPARE(rig.settings.read(u"SERIAL_PROTOCOL"_s), u"legacy"_s);
            QCOMPARE(w->session().link().chosenPort(),
                     std::optional<link::PortOverride>(
                         link::PortOverride{u"/dev/ttyACM0"_s, link::Protocol::legacy}));
        }
        {
            // The next start knows it and offers it first.
            auto w = openWith(rig, ports);
            QCOMPARE(w->session().link().chosenPort(),
                     std::optional<link::PortOverride>(
                         link::PortOverride{u"/dev/ttyACM0"_s, link::Protocol::legacy}));
            QString preselected;
            OnModal<PortChoiceDialog> cancel([&preselected](PortChoiceDialog* dialog) {
                preselected =
                    dialog->findChild<QTreeWidget*>(u"portList"_s)->currentItem()->text(0);
                dialog->reject();
            });
            serialPortAction(*w)->trigger();
            QVERIFY(cancel.handled());
            QCOMPARE(preselected, u"/dev/ttyACM0"_s);
            QCOMPARE(rig.settings.read(u"SERIAL_PORT"_s), u"/dev/ttyACM0"_s);

            // The Reset button forgets the choice: SERIAL_PORT reads empty afterwards and the
            // link's chosen port is cleared.
            OnModal<PortChoiceDialog> forget([](PortChoiceDialog* dialog) {
                dialog->findChild<QDialogButtonBox*>(u"portButtons"_s)
                    ->button(QDialogButtonBox::Reset)
                    ->click();
            });
            serialPortAction(*w)->trigger();
            QVERIFY(forget.handled());
            QCOMPARE(rig.settings.read(u"SERIAL_PORT"_s), QString());
            QVERIFY(w->session().link().chosenPort() == std::nullopt);
        }
        auto w = openWith(rig, ports);
        QVERIFY(w->session().link().chosenPort() == std::nullopt);
    }

    void serialPortChoiceWithoutPorts()
    {
        WindowRig rig;
        auto w = openWith(rig, {});
        bool okEnabled = true;
        QString explanation;
        OnModal<PortChoiceDialog> look([&](PortChoiceDialog* dialog) {
            okEnabled = dialog->findChild<QDialogButtonBox*>(u"portButtons"_s)
                            ->button(QDialogButtonBox::Ok)
                            ->isEnabled();
            // Gathers every label's text, one per line, so the check does not depend on which
            // label carries the explanation.
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                explanation += label->text() + u'\n';
            dialog->reject();
        });
        serialPortAction(*w)->trigger();
        QVERIFY(look.handled());
        QVERIFY(!okEnabled);
        QVERIFY2(explanation.contains(u"Keine serielle Schnittstelle gefunden."_s),
                 qPrintable(explanation));
        // Rejecting this empty dialog leaves SERIAL_PORT reading "-1", unlike the empty string
        // that Reset leaves in serialPortChoice.
        QCOMPARE(rig.settings.read(u"SERIAL_PORT"_s), u"-1"_s);
    }

    // No adapter: the port chosen by hand carries the fetch.
    void chosenPortCarriesTheFetch()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        // Neither port has a product id, so the USB search finds no adapter.
        auto w = openWith(rig, {port(u"/dev/ttyS0"_s), port(u"sim-chosen"_s)});
        // Without an adapter the window starts on Bluetooth LE.
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());

        OnModal<PortChoiceDialog> pick(
            [](PortChoiceDialog* dialog) { choose(dialog, u"sim-chosen"_s, 0); });
        serialPortAction(*w)->trigger();
        QVERIFY(pick.handled());
        // Confirming a port by hand switches the window to USB.
        QVERIFY(control<QRadioButton>(*w, "radioUSB")->isChecked());

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);

        QVERIFY2(rig.recorder.entries().isEmpty(),
                 qPrintable(rig.recorder.texts(Kind::Error).join(u'|')));
        // comport() names the port the link used for the fetch: the one chosen, not the listed
        // ttyS0.
        QCOMPARE(w->session().link().comport(), u"sim-chosen"_s);
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetch);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_OK"_s);
    }

    void jobButtonsDisabledDuringAButtonJob()
    {
        WindowRig rig;
        rig.plugInstrument();
        rig.store(u"VON"_s, rig.path(u"fetch.xml"_s));
        auto w = rig.open();
        auto* fetchButton = control<QPushButton>(*w, "BTHolen");
        auto* sendButton = control<QPushButton>(*w, "BTSenden");
        QList<bool> enabledDuring;
        // Samples both buttons each time the command "R301" goes out, that is, while the job is
        // talking to the instrument. The two expected values mean it goes out once.
        connect(&w->session().link(), &link::InstrumentLink::commandSent, this,
                [&](const QString& command) {
                    if (command == u"R301"_s)
                        enabledDuring << fetchButton->isEnabled() << sendButton->isEnabled();
                });

        // The click runs the whole job before returning, so the samples and the re-enabled buttons
        // can be checked right after.
        QTest::mouseClick(fetchButton, Qt::LeftButton);

        QCOMPARE(enabledDuring, (QList<bool>{false, false}));
        QVERIFY(fetchButton->isEnabled());
        QVERIFY(sendButton->isEnabled());
        QCOMPARE(control<QLabel>(*w, "LabelStatus")->text(), u"Fertig"_s);
    }

    void jobButtonsDisabledDuringAnUnattendedJob()
    {
        WindowRig rig;
        rig.plugInstrument();
        // A fetch job from the command line: "-R", an empty second argument and the fetch path,
        // the same shape as in the driver tests.
        rig.arguments = {u"-R"_s, QString(), rig.path(u"fetch.xml"_s)};
        auto w = rig.open();
        auto* fetchButton = control<QPushButton>(*w, "BTHolen");
        auto* sendButton = control<QPushButton>(*w, "BTSenden");
        QList<bool> enabledDuring;
        connect(&w->session().link(), &link::InstrumentLink::commandSent, this,
                [&](const QString& command) {
                    if (command == u"R301"_s)
                        enabledDuring << fetchButton->isEnabled() << sendButton->isEnabled();
                });
        QVERIFY(fetchButton->isEnabled());

        w->show();
        // Waits up to a minute for the run to end with a single exit code 0.
        QTRY_COMPARE_WITH_TIMEOUT(rig.exitCodes, QList<int>{0}, 60000);

        QCOMPARE(enabledDuring, (QList<bool>{false, false}));
    }

    // A send whose document cannot be read leaves "Fehler", not "Lese aus
    // Datei.", on the status line.
    void unreadableSendFileLeavesNoReadingStatus()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString send = rig.path(u"kaputt.xml"_s);
        QFile file(send);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The root and Customer elements are opened and never closed, so the document cannot be
        // parsed.
        file.write("<?xml version=\"1.0\"?>\n<PcToInstrument><Customer>");
        file.close();
        rig.store(u"ZUM"_s, send);
        rig.recorder.queueAnswer(true);
        auto w = rig.open();

        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);

        QCOMPARE(control<QLabel>(*w, "LabelStatus")->text(), u"Fehler"_s);
        // The failed send still writes TransmissionResult.xml next to the send file, with an error
        // state.
        const ZivDocumentProbe doc = ZivDocumentProbe::read(rig.path(u"TransmissionResult.xml"_s));
        QCOMPARE(doc.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QVERIFY(control<QPushButton>(*w, "BTSenden")->isEnabled());
    }
};

FLUXPORT_GUI_TEST_MAIN(TestDialogs)
#include "tst_app_dialogs.moc"
