// The main window offscreen: start-up with and without an adapter and with
// missing or empty settings, the controls, the file pickers, the real
// message boxes, and the close rules.

#include "ModalAnswerer.h"
#include "WindowRig.h"
#include "ZivDocumentProbe.h"
#include "app/core/Session.h"
#include "simulator/Faults.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <functional>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// Looks a control up by object name as a label, line edit, button or group box, in that order, and
// returns its text, or a group box's title; each branch relies on control<T> yielding null when no
// widget of that type has the name.
QString text(QWidget& w, const char* name)
{
    if (auto* label = control<QLabel>(w, name))
        return label->text();
    if (auto* edit = control<QLineEdit>(w, name))
        return edit->text();
    if (auto* button = control<QAbstractButton>(w, name))
        return button->text();
    if (auto* group = control<QGroupBox>(w, name))
        return group->title();
    // A control absent under every tried type gives this marker, so a QCOMPARE on a renamed or
    // retyped control fails by showing "<missing>" instead of dereferencing null.
    return u"<missing>"_s;
}

// Runs `action` once, from the event loop, while the job waits for the
// answer to `command`: the moment is fixed by the wire, not by a clock.
class OnCommand : public QObject
{
public:
    // Connects to the instrument's commandReceived signal. The first received line equal to
    // `command` posts `action` through a zero-delay timer, so the action runs from the event loop
    // the job pumps while it waits for that command's answer, not inside the signal handler.
    OnCommand(sim::Instrument& instrument, const QString& command, std::function<void()> action)
        : m_action(std::move(action))
    {
        connect(&instrument, &sim::Instrument::commandReceived, this,
                [this, command](const QString& line) {
                    // The match is exact equality with the whole received line. m_posted makes
                    // later copies of the same command post nothing, so `action` is posted at most
                    // once per OnCommand.
                    if (line == command && !m_posted) {
                        m_posted = true;
                        // The timer's context object is `this`, so the action cannot run after
                        // this OnCommand is destroyed; tests keep it alive on the stack until
                        // their checks are done.
                        QTimer::singleShot(0, this, [this] {
                            m_action();
                            // Set only after `action` returns, so ran() also tells whether the
                            // event loop reached the posted call before the job ended.
                            m_ran = true;
                        });
                    }
                });
    }
    // Tests check ran() first, so a command that never went over the wire fails the test instead
    // of silently skipping its assertions.
    bool ran() const { return m_ran; }

private:
    std::function<void()> m_action;
    // m_posted is set when the command is seen and m_ran when the action has run; the gap between
    // the two is the one event-loop turn.
    bool m_posted = false;
    bool m_ran = false;
};

// Counts exact, whole-line matches of `command` in a wire log; prefixes and partial lines do not
// count.
int countOf(const QStringList& lines, const QString& command)
{
    return int(std::count(lines.begin(), lines.end(), command));
}

} // namespace

// Each slot builds its own WindowRig, so settings, the simulated instrument, the recorder and the
// picker answers are fresh for every test.
class TestWindow : public QObject
{
    Q_OBJECT
private slots:
    // A first run: no settings, no adapter. Both files read "-1", Bluetooth
    // LE is chosen, and the missing "BTLE_DEVICE" (also "-1") brings no
    // pairing hint.
    void firstRunWithoutAdapter()
    {
        WindowRig rig;
        // `w` is a smart pointer to the window (w.get() is passed to Qt), so the window is
        // destroyed when the slot ends.
        auto w = rig.open();

        QCOMPARE(text(*w, "edtDateivonMessgeraet"), u"-1"_s);
        QCOMPARE(text(*w, "edtDateizumMessgeraet"), u"-1"_s);
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());
        QVERIFY(!control<QRadioButton>(*w, "radioUSB")->isChecked());
        QVERIFY(w->session().link().bleSelected());
        QVERIFY(!w->session().link().verbindungsTypUSB());
        QVERIFY(!control<QComboBox>(*w, "popDevice")->isEnabled());
        // The recorder stays empty because a "-1" BTLE_DEVICE brings no pairing hint.
        QVERIFY(rig.recorder.entries().isEmpty());

        // Construction alone starts no Bluetooth LE discovery; the count is 0 until the window is
        // shown.
        QCOMPARE(rig.ble.discoveries, 0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(rig.ble.discoveries, 1);
        w->hide();
        // A second show after hide leaves the count at 1, so discovery runs once per window, not
        // once per show.
        w->show();
        QCOMPARE(rig.ble.discoveries, 1);
    }

    void controls()
    {
        WindowRig rig;
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        QCOMPARE(w->windowTitle(), u"FluxportXML"_s);
        // The exact size is compared, and the equal minimum and maximum sizes make the window
        // fixed; the flags then check that there is no maximize button but a minimize button.
        QCOMPARE(w->size(), QSize(466, 518));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);

        // Texts are compared literally, umlauts and punctuation included, so any wording change in
        // the form must be made here too.
        QCOMPARE(text(*w, "Label1"), u"Dateninterface für KA31 / NX41 / NX43 / NX46"_s);
        QCOMPARE(control<QLabel>(*w, "Label1")->font().family(), u"Arial"_s);
        QCOMPARE(text(*w, "labelVersion"), u"Version 2.1,001"_s);
        QCOMPARE(text(*w, "labelCorvana"), u"Corvana VKM"_s);
        QCOMPARE(text(*w, "Label3"), u"Transferdatei Kundennummern zum Messgerät"_s);
        QCOMPARE(text(*w, "Label2"), u"Transferdatei Messdaten vom Messgerät"_s);
        QCOMPARE(text(*w, "btnfileSelectoToDevice"), u"..."_s);
        QCOMPARE(text(*w, "btnfileSelectFromDevice"), u"..."_s);
        QCOMPARE(text(*w, "Dateityp"), u"Dateityp"_s);
        QCOMPARE(text(*w, "radioZIVXML"), u"ZIV XML"_s);
        QVERIFY(control<QRadioButton>(*w, "radioZIVXML")->isChecked());
        QCOMPARE(text(*w, "GroupVTyp"), u"Verbindungstyp"_s);
        QCOMPARE(text(*w, "radioUSB"), u"USB"_s);
        QCOMPARE(text(*w, "radioBTLE"), u"Bluetooth LE"_s);
        QCOMPARE(text(*w, "Status"), u"Status"_s);
        QCOMPARE(text(*w, "LabelStatus"), u"-"_s);
        QCOMPARE(text(*w, "BTHolen"), u"Messdaten vom Messgerät holen"_s);
        QCOMPARE(text(*w, "BTSenden"), u"Kundendaten zum Messgerät senden"_s);
        QCOMPARE(text(*w, "Schliessen"), u"Schliessen"_s);
        QCOMPARE(text(*w, "BtnBLE"), u"BLE"_s);
        QVERIFY(!control<QPushButton>(*w, "BtnBLE")->isVisible());
        QVERIFY(!control<QPushButton>(*w, "BtnBLE")->isEnabled());
        QVERIFY(!control<QProgressBar>(*w, "ProgressFetch")->isVisible());

        // Maps each control's origin into window coordinates, so nested controls such as those
        // inside GroupVTyp are checked at their place in the window. For example, radioUSB at (16,
        // 25) inside the group at (116, 234) lands at (132, 259).
        auto at = [&](const char* name) {
            QWidget* c = control<QWidget>(*w, name);
            return QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        };
        QCOMPARE(at("Label1"), QRect(24, 40, 393, 17));
        QCOMPARE(at("edtDateizumMessgeraet"), QRect(24, 148, 372, 25));
        QCOMPARE(at("btnfileSelectoToDevice"), QRect(410, 150, 25, 22));
        QCOMPARE(at("edtDateivonMessgeraet"), QRect(24, 202, 372, 25));
        QCOMPARE(at("btnfileSelectFromDevice"), QRect(410, 204, 25, 22));
        QCOMPARE(at("Dateityp"), QRect(24, 232, 89, 89));
        QCOMPARE(at("GroupVTyp"), QRect(116, 234, 321, 88));
        QCOMPARE(at("radioUSB").topLeft(), QPoint(116 + 16, 234 + 25));
        // The device list sits at (120, 47) inside GroupVTyp, which withoutBluetooth relies on
        // when it places its note.
        QCOMPARE(at("popDevice"), QRect(116 + 120, 234 + 47, 193, 22));
        QCOMPARE(at("Panel1"), QRect(24, 344, 417, 33));
        QCOMPARE(at("Panel3"), QRect(24, 384, 417, 73));
        QCOMPARE(at("BTHolen"), QRect(32, 424, 401, 22));
        QCOMPARE(at("BTSenden"), QRect(32, 392, 401, 22));
        QCOMPARE(at("Schliessen"), QRect(352, 480, 88, 22));
    }

    // A build without Bluetooth LE: USB even without an adapter, no pairing
    // hint, no discovery; the disabled "Bluetooth LE" says why.
    void withoutBluetooth()
    {
        WindowRig rig;
        // An empty BTLE_DEVICE would bring the pairing hint in Bluetooth LE mode; here the empty
        // recorder shows that the build without Bluetooth asks nothing.
        rig.store(u"BTLE_DEVICE"_s, QString());
        // Builds FormMain directly from the rig's options instead of rig.open(), so `bluetooth`
        // can be switched off before construction.
        FormMainOptions options = rig.options();
        options.bluetooth = false;
        FormMain w(std::move(options));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QVERIFY(control<QRadioButton>(w, "radioUSB")->isChecked());
        QVERIFY(!control<QRadioButton>(w, "radioBTLE")->isChecked());
        QVERIFY(!control<QRadioButton>(w, "radioBTLE")->isEnabled());
        QVERIFY(!w.session().link().bleSelected());
        QVERIFY(!control<QComboBox>(w, "popDevice")->isVisible());
        QLabel* note = control<QLabel>(w, "labelNoBTLE");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), u"in dieser Ausgabe nicht verfügbar"_s);
        // geometry() is relative to the parent, and these are the device list's in-group
        // coordinates, so the note takes exactly the hidden list's place.
        QCOMPARE(note->geometry(), QRect(120, 47, 193, 22));
        QVERIFY(rig.recorder.entries().isEmpty());
        QCOMPARE(rig.ble.discoveries, 0);
    }

    // An empty "BTLE_DEVICE" in Bluetooth LE mode brings the pairing hint,
    // here through the real message box (plain, with OK).
    void pairingHintInARealBox()
    {
        WindowRig rig;
        rig.store(u"BTLE_DEVICE"_s, QString());
        // The answerer exists before open(true), so it catches the box shown during start-up
        // itself.
        ModalAnswerer answerer;
        auto w = rig.open(true);

        QCOMPARE(answerer.boxes().size(), 1);
        const ModalAnswerer::Box box = answerer.boxes().at(0);
        QCOMPARE(box.text,
                 u"Vorm Datenaustausch über BTLE muss Ihr Gerät mit dem PC gekoppelt werden!"_s);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        // Only OK is offered, and with NoIcon the box is plain rather than a warning.
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());
    }

    // With the adapter present the link is USB, the device list stays off and
    // no Bluetooth LE discovery runs; the stored names show.
    void startWithAdapter()
    {
        WindowRig rig;
        rig.store(u"VON"_s, u"/daten/von.xml"_s);
        rig.store(u"ZUM"_s, u"/daten/zum.xml"_s);
        // This empty BTLE_DEVICE would bring the pairing hint if Bluetooth LE were chosen; the
        // empty recorder below shows that the adapter's USB choice suppresses it.
        rig.store(u"BTLE_DEVICE"_s, QString());
        rig.plugInstrument();
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        QVERIFY(control<QRadioButton>(*w, "radioUSB")->isChecked());
        QVERIFY(!control<QRadioButton>(*w, "radioBTLE")->isChecked());
        QVERIFY(!w->session().link().bleSelected());
        QVERIFY(w->session().link().verbindungsTypUSB());
        // The plugged simulated instrument is expected under the port name "sim0".
        QCOMPARE(w->session().link().comport(), u"sim0"_s);
        QVERIFY(!control<QComboBox>(*w, "popDevice")->isEnabled());
        QCOMPARE(rig.ble.discoveries, 0);
        QCOMPARE(text(*w, "edtDateivonMessgeraet"), u"/daten/von.xml"_s);
        QCOMPARE(text(*w, "edtDateizumMessgeraet"), u"/daten/zum.xml"_s);
        QVERIFY(rig.recorder.entries().isEmpty());
        // Nothing went over the line at start.
        QVERIFY(rig.instrument->wireLog().isEmpty());
    }

    // A device named with --port counts as the USB instrument.
    void startWithNamedPort()
    {
        WindowRig rig;
        rig.plugInstrument();
        // With the adapter reported absent, only the --port argument can make the link USB; its
        // name "sim7" differs from the plugged "sim0" to show the argument wins.
        rig.adapterPresent = false;
        rig.arguments = {u"--port"_s, u"sim7"_s};
        auto w = rig.open();
        QVERIFY(control<QRadioButton>(*w, "radioUSB")->isChecked());
        QCOMPARE(w->session().link().comport(), u"sim7"_s);
        // Both "--port" and its value are taken as an option, so nothing is left as a positional
        // argument.
        QVERIFY(w->session().commandLine().positional.isEmpty());
    }

    void malformedOptionsAreReported()
    {
        WindowRig rig;
        // The expected errors come in a fixed order: the unknown option first, then the --protocol
        // complaint that no device was given.
        rig.arguments = {u"--protocol"_s, u"fast"_s, u"--bogus"_s};
        auto w = rig.open();
        QCOMPARE(rig.recorder.texts(Kind::Error),
                 (QStringList{u"unknown option --bogus"_s,
                              u"--protocol needs a device: --port DEVICE or FLUXPORT_PORT"_s}));
    }

    // A store folder open to others is refused: said at start, and every job
    // fails with that reason.
    void storeFolderRefused()
    {
        WindowRig rig;
        // The folder gets owner rwx plus read and execute for others; that access for others is
        // what gets it refused.
        rig.storeFolder = rig.path(u"shared"_s);
        QVERIFY(QDir().mkpath(rig.storeFolder));
        QVERIFY(QFile::setPermissions(rig.storeFolder,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther));
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        auto w = rig.open();

        // Start-up reports exactly one error, naming the folder, and the session keeps the same
        // text as its store problem.
        const QStringList atStart = rig.recorder.texts(Kind::Error);
        QCOMPARE(atStart.size(), 1);
        QVERIFY2(atStart[0].contains(rig.storeFolder), qPrintable(atStart[0]));
        QCOMPARE(w->session().xziv().storeProblem(), atStart[0]);

        // Clearing the recorder lets the button's error be compared on its own.
        rig.recorder.clear();
        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        // The fetch fails with the start-up text, yet still writes a fetch document marked
        // STATE_ERROR, and nothing goes over the line.
        QCOMPARE(rig.recorder.texts(Kind::Error), atStart);
        QCOMPARE(text(*w, "LabelStatus"), u"Fehler"_s);
        QFile doc(fetch);
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QByteArray content = doc.readAll();
        QVERIFY(content.contains("<TransmissionState>STATE_ERROR</TransmissionState>"));
        QVERIFY(rig.instrument->wireLog().isEmpty());
    }

    void filePickers()
    {
        WindowRig rig;
        rig.store(u"VON"_s, u"/alt/von.xml"_s);
        auto w = rig.open();
        auto* von = control<QLineEdit>(*w, "edtDateivonMessgeraet");
        auto* zum = control<QLineEdit>(*w, "edtDateizumMessgeraet");

        // Answers are consumed in click order; std::nullopt stands for a cancelled dialog, and
        // each click below takes the next answer.
        rig.picker.answers = {std::nullopt, u"/neu/von.xml"_s, u"/neu/zum.xml"_s, std::nullopt};
        QTest::mouseClick(control<QPushButton>(*w, "btnfileSelectFromDevice"), Qt::LeftButton);
        // A cancelled picker leaves both the field and the stored "VON" unchanged.
        QCOMPARE(von->text(), u"/alt/von.xml"_s);
        QCOMPARE(rig.settings.read(u"VON"_s), u"/alt/von.xml"_s);

        QTest::mouseClick(control<QPushButton>(*w, "btnfileSelectFromDevice"), Qt::LeftButton);
        QCOMPARE(von->text(), u"/neu/von.xml"_s);
        QCOMPARE(rig.settings.read(u"VON"_s), u"/neu/von.xml"_s);
        // A chosen name goes to the field, the stored setting and the session's fetch file at
        // once.
        QCOMPARE(w->session().files().fetchFile(), u"/neu/von.xml"_s);

        QTest::mouseClick(control<QPushButton>(*w, "btnfileSelectoToDevice"), Qt::LeftButton);
        QCOMPARE(zum->text(), u"/neu/zum.xml"_s);
        QCOMPARE(rig.settings.read(u"ZUM"_s), u"/neu/zum.xml"_s);

        QTest::mouseClick(control<QPushButton>(*w, "btnfileSelectoToDevice"), Qt::LeftButton);
        QCOMPARE(zum->text(), u"/neu/zum.xml"_s);
        // The fetch picker is a save dialog opened at the current name, still "/alt/von.xml" both
        // times because the first pick was cancelled; the send picker is an open dialog that
        // starts at "-1" and then at the name just chosen.
        QCOMPARE(rig.picker.asked, (QStringList{u"save /alt/von.xml"_s, u"save /alt/von.xml"_s,
                                                u"open -1"_s, u"open /neu/zum.xml"_s}));

        // A typed name is used by the jobs but not stored.
        von->clear();
        // Typing updates the session's fetch file directly, while the stored "VON" keeps the last
        // picked name.
        QTest::keyClicks(von, u"/getippt.xml"_s);
        QCOMPARE(w->session().files().fetchFile(), u"/getippt.xml"_s);
        QCOMPARE(rig.settings.read(u"VON"_s), u"/neu/von.xml"_s);
    }

    void fetchRefusedWhileBluetoothNotReady()
    {
        WindowRig rig;
        auto w = rig.open();
        // Bluetooth LE is the default after a first run, and its interface is not set up, so both
        // jobs are refused.
        QVERIFY(control<QRadioButton>(*w, "radioBTLE")->isChecked());
        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);
        // Each button has its own wording, compared exactly, including the first letter's case.
        // The status label stays at "-" because no job started.
        QCOMPARE(rig.recorder.texts(Kind::Error),
                 (QStringList{u"bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s,
                              u"Bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s}));
        QCOMPARE(text(*w, "LabelStatus"), u"-"_s);
    }

    // A document that is no customer document: the error box at once, no
    // question, nothing sent, a result document that says why.
    void sendRefusesAForeignDocument()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString send = rig.path(u"seite.xml"_s);
        QFile file(send);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An HTML root without a namespace makes the file well-formed XML that is not a customer
        // document.
        file.write("<html><body>hello</body></html>\n");
        file.close();
        rig.store(u"ZUM"_s, send);
        auto w = rig.open();

        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);

        // The expected text names the file, the expected root and namespace, and what was found
        // instead; the same text must appear in the error box and in the result document's
        // ErrorText.
        const QString text = u"Datei: "_s + send +
                             u" ist kein Kundendokument (erwartet: PcToInstrument im Namensraum "
                             "urn:ZIV-schema, gefunden: html ohne Namensraum)!"_s;
        // The refusal comes before the send question, so no question is recorded.
        QCOMPARE(rig.recorder.texts(Kind::Question), QStringList());
        QCOMPARE(rig.recorder.texts(Kind::Error), QStringList{text});
        QVERIFY(rig.instrument->wireLog().isEmpty());
        const ZivDocumentProbe doc = ZivDocumentProbe::read(rig.path(u"TransmissionResult.xml"_s));
        QCOMPARE(doc.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_ERROR"_s);
        QCOMPARE(doc.text(u"/TransmissionResult/ErrorText"_s), text);
    }

    // A port that cannot be had: the error box keeps its text and tells the
    // cause behind its "Details" button.
    void portProblemInTheDetails()
    {
        WindowRig rig;
        const QString device = rig.path(u"ttyNONE"_s);
        // The device path points into the rig's folder, where no such device exists.
        rig.arguments = {u"--port"_s, device};
        rig.store(u"VON"_s, rig.path(u"fetch.xml"_s));
        auto w = rig.open(true);
        // USB is chosen explicitly so the fetch goes to the named port.
        control<QRadioButton>(*w, "radioUSB")->setChecked(true);
        // Created after open(true), so only boxes raised by the click are recorded.
        ModalAnswerer answerer;

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);

        QCOMPARE(answerer.boxes().size(), 1);
        const ModalAnswerer::Box box = answerer.boxes().at(0);
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The box text is compared exactly, the double space included; the cause appears only in
        // the details.
        QCOMPARE(box.text, u"1. 2.  Kommunikationsfehler 2 mit dem Messgerät!"_s);
        // Only the start of the details is fixed: the device path and the reason. Anything after
        // it is free, and the details are printed when the check fails.
        QVERIFY2(box.details.startsWith(device + u": diese Schnittstelle gibt es nicht"_s),
                 qPrintable(box.details));
        // Even the failed port writes a fetch document, marked STATE_ERROR.
        QCOMPARE(ZivDocumentProbe::read(rig.path(u"fetch.xml"_s))
                     .text(u"/InstrumentToPc/TransmissionState"_s),
                 u"STATE_ERROR"_s);
    }

    // The real question box: Yes is the default; No sends nothing and writes
    // nothing; Yes with a missing send file gives the error box and a failed
    // transmission result.
    void sendQuestionInARealBox()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString send = rig.path(u"fehlt.xml"_s);
        rig.store(u"ZUM"_s, send);
        auto w = rig.open(true);
        auto* button = control<QPushButton>(*w, "BTSenden");

        {
            // Each block has its own answerer, so the boxes and queued answers of one click do not
            // leak into the next.
            ModalAnswerer answerer;
            answerer.queue(QMessageBox::No);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(answerer.boxes().size(), 1);
            const ModalAnswerer::Box box = answerer.boxes().at(0);
            QCOMPARE(box.icon, QMessageBox::Question);
            // With the send file missing, the question has no "Zu senden" line, and its lines are
            // broken with "\n".
            QCOMPARE(box.text, u"Kundendaten zum Corvana Messgerät senden?\n"
                               u"ACHTUNG : KUNDENDATEN UND MESSDATEN im Gerät \n"
                               u"werden vorher gelöscht!"_s);
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(box.defaultButton, QMessageBox::Yes);
            // Answering No writes no TransmissionResult.xml.
            QVERIFY(!QFile::exists(rig.path(u"TransmissionResult.xml"_s)));
        }
        {
            ModalAnswerer answerer;
            // Two answers are queued: Yes for the question and Ok for the error box that follows.
            answerer.queue(QMessageBox::Yes);
            answerer.queue(QMessageBox::Ok);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(answerer.boxes().size(), 2);
            QCOMPARE(answerer.boxes().at(1).icon, QMessageBox::Critical);
            // The box says "nicht gefunden !" with a space, while the result document's ErrorText
            // below has none; both are compared literally.
            QCOMPARE(answerer.boxes().at(1).text, u"Datei: "_s + send + u" nicht gefunden !"_s);
            QFile result(rig.path(u"TransmissionResult.xml"_s));
            QVERIFY(result.open(QIODevice::ReadOnly));
            const QByteArray content = result.readAll();
            QVERIFY(content.contains("<TransmissionState>STATE_ERROR</TransmissionState>"));
            // The expected ErrorText is converted to Latin-1 bytes to search the raw file content.
            QVERIFY(content.contains(
                (u"<ErrorText>Datei: "_s + send + u" nicht gefunden!</ErrorText>"_s).toLatin1()));
        }
        // Neither the declined nor the failed send put anything on the wire.
        QVERIFY(rig.instrument->wireLog().isEmpty());
    }

    void fetchByButton()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* progress = control<QProgressBar>(*w, "ProgressFetch");
        QList<int> progressSeen;
        // Records every value the bar takes, so the last value can be checked after the bar is
        // hidden again.
        connect(progress, &QProgressBar::valueChanged, this,
                [&](int value) { progressSeen << value; });
        bool progressShown = false;
        // Samples the bar's visibility while the job waits for that command's answer, since after
        // the job the bar is hidden again.
        OnCommand midway(*rig.instrument, u"R30200005"_s,
                         [&] { progressShown = progress->isVisible(); });

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);

        // On failure, all recorded error texts are printed, joined with '|'.
        QVERIFY2(rig.recorder.entries().isEmpty(),
                 qPrintable(rig.recorder.texts(Kind::Error).join(u'|')));
        QCOMPARE(text(*w, "LabelStatus"), u"Fertig"_s);
        QVERIFY(!progress->isVisible());
        // Eight customer records and twelve measurements, one step each.
        QVERIFY(midway.ran());
        QVERIFY(progressShown);
        QCOMPARE(progress->maximum(), 20);
        // The last value equals the maximum, so the bar was filled to its end before it was
        // hidden.
        QCOMPARE(progressSeen.last(), 20);
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetch);
        QVERIFY2(doc.ok, qPrintable(doc.error));
        QCOMPARE(doc.text(u"/InstrumentToPc/Instrument/Type"_s), u"NX41"_s);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_OK"_s);
        // That command is expected exactly once in the wire log.
        QCOMPARE(countOf(rig.instrument->wireLog(), u"R30200011"_s), 1);
        // The transfer-in-progress flag is cleared after the job returns.
        QVERIFY(!w->session().state().bTransferInArbeit);
    }

    void sendByButton_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }
    void sendByButton()
    {
        QFETCH(bool, yes);
        WindowRig rig;
        rig.plugInstrument();
        const QString send = rig.path(u"kunden.xml"_s);
        QFile file(send);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<PcToInstrument xmlns=\"urn:ZIV-schema\" "
                   "TransmissionId=\"TX-1\"><Version>3.00</Version>"
                   "<Customer CustomerId=\"K-9\"><Address><Name>Klara Test</Name></Address>"
                   "<Fireplace FireplaceNumber=\"1\"/></Customer></PcToInstrument>\n");
        file.close();
        rig.store(u"ZUM"_s, send);
        // The answer is queued on the recorder before the window opens; the question appears in
        // the recorder's Question texts below.
        rig.recorder.queueAnswer(yes);
        auto w = rig.open();

        QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);

        // The question names what the send will write.
        QCOMPARE(rig.recorder.texts(Kind::Question),
                 QStringList{u"Kundendaten zum Corvana Messgerät senden?\r"
                             u"ACHTUNG : KUNDENDATEN UND MESSDATEN im Gerät \r"
                             u"werden vorher gelöscht!\r"
                             u"Zu senden: 1 Kunde mit 1 Anlage."_s});
        QCOMPARE(rig.recorder.texts(Kind::Error), QStringList{});
        const QString result = rig.path(u"TransmissionResult.xml"_s);
        // Declining sends nothing and leaves no result file.
        if (!yes) {
            QVERIFY(rig.instrument->wireLog().isEmpty());
            QVERIFY(!QFile::exists(result));
            return;
        }
        const ZivDocumentProbe doc = ZivDocumentProbe::read(result);
        // The result document carries over the send document's TransmissionId, "TX-1".
        QCOMPARE(doc.rootAttributes.value(u"TransmissionId"_s), u"TX-1"_s);
        QCOMPARE(doc.text(u"/TransmissionResult/TransmissionState"_s), u"STATE_OK"_s);
        int records = 0;
        // Counts wire lines starting with "W303"; four are expected for this one-customer
        // document.
        for (const QString& line : rig.instrument->wireLog())
            records += line.startsWith(u"W303"_s) ? 1 : 0;
        QCOMPARE(records, 4);
        // The send ends with "Fertig." with a full stop, unlike the fetch's "Fertig".
        QCOMPARE(text(*w, "LabelStatus"), u"Fertig."_s);
    }

    // Clicks that arrive while the fetch pumps events start nothing and say
    // nothing.
    void clickDuringAFetchIsIgnored()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        rig.store(u"ZUM"_s, rig.path(u"kunden.xml"_s));
        auto w = rig.open();
        // Clicks both buttons from inside the running fetch, once at each of the two commands
        // below.
        auto clickBoth = [&] {
            QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(*w, "BTSenden"), Qt::LeftButton);
        };
        OnCommand duringCustomers(*rig.instrument, u"R30310002"_s, clickBoth);
        OnCommand duringMeasurements(*rig.instrument, u"R30200003"_s, clickBoth);

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);

        QVERIFY(duringCustomers.ran());
        QVERIFY(duringMeasurements.ran());
        // The ignored clicks raise no message at all.
        QVERIFY(rig.recorder.entries().isEmpty());
        // Each of these commands appearing once shows that the nested clicks added no traffic and
        // the one fetch ran to its end.
        QCOMPARE(countOf(rig.instrument->wireLog(), u"R004"_s), 1);
        QCOMPARE(countOf(rig.instrument->wireLog(), u"R30200011"_s), 1);
        QCOMPARE(ZivDocumentProbe::read(fetch).text(u"/InstrumentToPc/TransmissionState"_s),
                 u"STATE_OK"_s);
    }

    // Closing during a fetch stops it at its next check; the window closes
    // once the job has returned, never under it.
    void closeDuringAFetch()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.store(u"VON"_s, fetch);
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        bool stillOpen = false;
        // close() is called mid-job, and `stillOpen` records the window's visibility right after
        // close() returns, while the job is still on the stack.
        OnCommand closer(*rig.instrument, u"R30200003"_s, [&] {
            w->close();
            stillOpen = w->isVisible();
        });

        QTest::mouseClick(control<QPushButton>(*w, "BTHolen"), Qt::LeftButton);

        QVERIFY(closer.ran());
        // The window was visible just after close() and hidden only after the job returned.
        QVERIFY(stillOpen);
        QVERIFY(!w->isVisible());
        // The stopped fetch reports the user abort as its only error and leaves a STATE_ERROR
        // document.
        QCOMPARE(rig.recorder.texts(Kind::Error), QStringList{u"Abbruch durch Benutzer!"_s});
        const ZivDocumentProbe doc = ZivDocumentProbe::read(fetch);
        QCOMPARE(doc.text(u"/InstrumentToPc/TransmissionState"_s), u"STATE_ERROR"_s);
        // Zero occurrences show the job stopped before reaching this later command.
        QCOMPARE(countOf(rig.instrument->wireLog(), u"R30200011"_s), 0);
    }

    // Started with arguments, the window runs the job by itself and ends the
    // program with the job's outcome.
    void unattendedFetch()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        // After show() the test only waits; the exit code list fills when the job ends.
        rig.arguments = {u"-R"_s, QString(), fetch};
        auto w = rig.open();
        w->show();
        // QTRY_VERIFY_WITH_TIMEOUT keeps pumping events for up to 60 seconds until an exit code
        // arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.exitCodes.isEmpty(), 60000);
        // Exactly one exit code, 0, for the successful job.
        QCOMPARE(rig.exitCodes, QList<int>{0});
        QVERIFY(rig.recorder.entries().isEmpty());
        QCOMPARE(text(*w, "edtDateivonMessgeraet"), fetch);
        // The fetch path from the arguments is shown in the field and also stored as "VON".
        QCOMPARE(rig.settings.read(u"VON"_s), fetch);
        QCOMPARE(ZivDocumentProbe::read(fetch).text(u"/InstrumentToPc/TransmissionState"_s),
                 u"STATE_OK"_s);
        // The session records that it ran from arguments.
        QVERIFY(w->session().state().remote);
    }

    // Closing during an unattended job stops the job but leaves the window
    // open; the job's end ends the program.
    void closeDuringAnUnattendedFetch()
    {
        WindowRig rig;
        rig.plugInstrument();
        const QString fetch = rig.path(u"fetch.xml"_s);
        rig.arguments = {u"-R"_s, QString(), fetch};
        auto w = rig.open();
        bool stillOpen = false;
        // Both the Schliessen button and close() are tried mid-job; neither may hide the window of
        // an unattended job.
        OnCommand closer(*rig.instrument, u"R30200003"_s, [&] {
            QTest::mouseClick(control<QPushButton>(*w, "Schliessen"), Qt::LeftButton);
            w->close();
            stillOpen = w->isVisible();
        });
        w->show();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.exitCodes.isEmpty(), 60000);
        QVERIFY(closer.ran());
        QVERIFY(stillOpen);
        // The stopped job ends the program with exit code 1, and the window is still visible
        // afterwards.
        QCOMPARE(rig.exitCodes, QList<int>{1});
        QVERIFY(w->isVisible());
        QCOMPARE(rig.recorder.texts(Kind::Error), QStringList{u"Abbruch durch Benutzer!"_s});
        QCOMPARE(ZivDocumentProbe::read(fetch).text(u"/InstrumentToPc/TransmissionState"_s),
                 u"STATE_ERROR"_s);
    }

    // An idle close hides the window and shuts down the link, the session's xziv part and the
    // Bluetooth LE side, each checked below.
    void closeWhenIdle()
    {
        WindowRig rig;
        auto w = rig.open();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::mouseClick(control<QPushButton>(*w, "Schliessen"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(w->session().link().TdaError());
        QVERIFY(w->session().xziv().bShutdown());
        QVERIFY(rig.ble.shutdown);
    }
};

// The GUI variant of the test entry point is used here, where the tests create widgets and show
// windows.
FLUXPORT_GUI_TEST_MAIN(TestWindow)
#include "tst_app_window.moc"
