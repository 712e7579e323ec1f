// The frame of the fetch and send jobs over a scripted data exchange: the
// file checks, the status line, the reason list, the document chosen, the
// errors caught at job level, and the guards of the two buttons.

#include "AppTestSupport.h"
#include "acquisition/store/StoreError.h"
#include "app/core/JobState.h"
#include "app/core/Jobs.h"
#include "app/core/TransferFiles.h"
#include "common/DiagnosticLog.h"
#include "common/MessageSink.h"
#include "link/InstrumentLink.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace fluxport;
using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;
using Kind = common::RecordingMessageSink::Kind;

namespace {

// The application's job graph, with fakes for Bluetooth LE and the data exchange. Declaration
// order matters, since jobs takes references to every member declared before it.
struct Rig
{
    common::RecordingMessageSink messages;
    common::DiagnosticLog log;
    link::InstrumentLink link{messages, log};
    FakeBleLink ble;
    FakeDataExchange xziv;
    RecordingStatusSink status;
    JobState state;
    TransferFiles files;
    Jobs jobs{link, ble, xziv, messages, status, state, files};
};

} // namespace

class TestJobs : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory before each test, restored by cleanup().
    QString m_oldCurrent;

    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // A fresh folder per test, made current, so relative names such as "nowhere/fetch.xml" and
    // "-1" resolve inside it and an empty folder shows a job created nothing.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }
    void cleanup()
    {
        // The old directory is made current before the folder is removed, so the process never
        // stays in a deleted directory.
        QDir::setCurrent(m_oldCurrent);
        m_dir.reset();
    }

    void fetchWritesTheDocument()
    {
        Rig r;
        const QString fetch = path(u"out/fetch.xml"_s);
        QVERIFY(QDir(m_dir->path()).mkdir(u"out"_s));
        r.files.setFetchFile(fetch);
        // Passed through unchanged as make's in_file.
        r.state.xziv_transmissIdfile = u"/x/info.xml"_s;

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(outcome.ok);
        QCOMPARE(outcome.document, fetch);
        // make runs first; only then is the document written to the fetch path.
        QCOMPARE(r.xziv.calls, (QStringList{u"make"_s, u"write "_s + fetch}));
        QCOMPARE(r.xziv.makeCalls.size(), 1);
        // make gets the fetch file's folder as an absolute path ending in '/'.
        QCOMPARE(r.xziv.makeCalls[0].path, m_dir->path() + u"/out/"_s);
        QCOMPARE(r.xziv.makeCalls[0].in_file, u"/x/info.xml"_s);
        QCOMPARE(r.xziv.makeCalls[0].only_info, false);
        QCOMPARE(readMarker(fetch), u"STATE_OK"_s);
        // A good fetch shows "Starten" and then "Fertig" and raises no message.
        QCOMPARE(r.status.statuses, (QStringList{u"Starten"_s, u"Fertig"_s}));
        QVERIFY(r.messages.entries().isEmpty());
    }

    void identityGoesToTheInfoFile()
    {
        Rig r;
        r.files.setFetchFile(path(u"fetch.xml"_s));
        // Identity only: the document goes to info_file_name instead of the fetch file.
        r.state.only_info = true;
        r.state.info_file_name = path(u"info.xml"_s);

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(outcome.ok);
        QCOMPARE(outcome.document, path(u"info.xml"_s));
        QCOMPARE(r.xziv.makeCalls[0].only_info, true);
        QCOMPARE(readMarker(path(u"info.xml"_s)), u"STATE_OK"_s);
        // The fetch file was only tested: created empty.
        QVERIFY(QFile::exists(path(u"fetch.xml"_s)));
        QCOMPARE(readMarker(path(u"fetch.xml"_s)), QString());
    }

    void fetchFileThatCannotBeCreated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("details"); // how the details begin
        QTest::newRow("missing folder")
            << u"nowhere/fetch.xml"_s << u"nowhere/fetch.xml: "_s; // + the system's reason
        // "-1" is refused like an empty name, with the same detail, before any file is touched.
        QTest::newRow("missing setting") << u"-1"_s << u"Es ist kein Dateiname angegeben."_s;
        QTest::newRow("empty") << QString() << u"Es ist kein Dateiname angegeben."_s;
    }
    void fetchFileThatCannotBeCreated()
    {
        QFETCH(QString, name);
        QFETCH(QString, details);
        Rig r;
        r.files.setFetchFile(name);

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(!outcome.ok);
        // A refused fetch file yields no document path.
        QCOMPARE(outcome.document, QString());
        QCOMPARE(r.messages.texts(Kind::Error),
                 QStringList{u"Kann Datei: "_s + name + u" nicht erzeugen!"_s});
        QCOMPARE(r.messages.errorDetails().size(), 1);
        QVERIFY2(r.messages.errorDetails().first().startsWith(details),
                 qPrintable(r.messages.errorDetails().first()));
        // Refused before anything runs: no data exchange, no status, and the folder stays empty.
        QVERIFY(r.xziv.calls.isEmpty());
        QVERIFY(r.status.statuses.isEmpty());
        QVERIFY(QDir(m_dir->path()).isEmpty());
    }

    // Which flags are up after the fetch decides the reason list, the box,
    // the status and the failure document.
    void failedFetch_data()
    {
        QTest::addColumn<bool>("fetchFails");
        QTest::addColumn<bool>("tdaError");
        QTest::addColumn<bool>("bleError");
        QTest::addColumn<bool>("bleShutdown");
        QTest::addColumn<bool>("userClosed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        // The box lists a number for each flag that is up, followed by the fixed text: "1." for a
        // failed fetch, "2." for a link error, and "4. 5." when a Bluetooth LE error and a
        // shutdown are both up. A failed fetch plus a link error reads "1. 2.
        // Kommunikationsfehler 2 mit dem Messgerät!".
        QTest::newRow("fetch failed")
            << true << false << false << false << false
            << u"1.  Kommunikationsfehler 2 mit dem Messgerät!"_s << u"Fertig"_s;
        // In these rows the status is "Fehler" exactly where the link error is up, and "Fertig"
        // otherwise.
        QTest::newRow("fetch failed, link error")
            << true << true << false << false << false
            << u"1. 2.  Kommunikationsfehler 2 mit dem Messgerät!"_s << u"Fehler"_s;
        QTest::newRow("link error only")
            << false << true << false << false << false
            << u"2.  Kommunikationsfehler 2 mit dem Messgerät!"_s << u"Fehler"_s;
        QTest::newRow("Bluetooth LE error and shutdown")
            << false << false << true << true << false
            << u"4. 5.  Kommunikationsfehler 2 mit dem Messgerät!"_s << u"Fertig"_s;
        // A close by the user replaces the numbered list with the abort text, even with other
        // flags up.
        QTest::newRow("closed by the user")
            << true << true << false << true << true << u"Abbruch durch Benutzer!"_s << u"Fehler"_s;
    }
    void failedFetch()
    {
        QFETCH(bool, fetchFails);
        QFETCH(bool, tdaError);
        QFETCH(bool, bleError);
        QFETCH(bool, bleShutdown);
        QFETCH(bool, userClosed);
        QFETCH(QString, box);
        QFETCH(QString, status);
        Rig r;
        const QString fetch = path(u"fetch.xml"_s);
        r.files.setFetchFile(fetch);
        r.state.only_info = true;
        r.state.info_file_name = path(u"info.xml"_s);
        r.link.setTdaError(true); // the job clears it before the fetch
        r.xziv.make = [&](QString& error_text) {
            if (r.link.TdaError())
                return true; // a stale latch would be a wrong test
            // The flags are raised only inside the fetch, after the job has cleared the link
            // error.
            r.link.setTdaError(tdaError);
            r.ble.error = bleError;
            r.ble.shutdown = bleShutdown;
            r.xziv.shutdown = userClosed;
            error_text = fetchFails ? u"Kommunikationsfehler mit dem Messgeraet!"_s : QString();
            return !fetchFails;
        };

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.document, fetch);
        // Exactly one box per failed fetch, whatever the flags.
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{box});
        const QString text = fetchFails ? u"Kommunikationsfehler mit dem Messgeraet!"_s : QString();
        // The failure document goes into the fetch file even for identity only.
        QCOMPARE(r.xziv.calls, (QStringList{u"make"_s, u"failure %1|%2|1"_s.arg(fetch, text)}));
        // The fetch file holds the error state followed by the fetch's error text, which is empty
        // when the fetch itself succeeded.
        QCOMPARE(readMarker(fetch), u"STATE_ERROR "_s + text);
        // A failed fetch does not create the info file.
        QVERIFY(!QFile::exists(path(u"info.xml"_s)));
        QCOMPARE(r.status.last(), status);
    }

    // A document that cannot be written is a failed job.
    void writeFailure()
    {
        Rig r;
        const QString fetch = path(u"fetch.xml"_s);
        r.files.setFetchFile(fetch);
        // The fake refuses to write the document.
        r.xziv.writeSucceeds = false;

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(!outcome.ok);
        // A write failure names no document, and the box gives "Schreibfehler" with the path.
        QCOMPARE(outcome.document, QString());
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{u"Schreibfehler "_s + fetch});
        QCOMPARE(r.status.last(), u"Fehler"_s);
    }

    void storeErrorDuringTheFetch()
    {
        Rig r;
        const QString fetch = path(u"fetch.xml"_s);
        r.files.setFetchFile(fetch);
        // The job catches an exception thrown inside the fetch; its text becomes both the box and
        // the failure document's text.
        r.xziv.make = [](QString&) -> bool {
            throw acquisition::store::StoreError(u"Tabelle messung: Datenträger voll"_s);
        };

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(!outcome.ok);
        QCOMPARE(r.messages.texts(Kind::Error),
                 QStringList{u"Tabelle messung: Datenträger voll"_s});
        QCOMPARE(r.xziv.calls.last(),
                 u"failure %1|Tabelle messung: Datenträger voll|0"_s.arg(fetch));
        QCOMPARE(readMarker(fetch), u"STATE_ERROR Tabelle messung: Datenträger voll"_s);
        QCOMPARE(r.status.last(), u"Fehler"_s);
        // The progress shown is reset to 0 of 0 after the failure.
        QCOMPARE(r.status.progress.last(), (QPair<int, int>{0, 0}));
    }

    void storeRefusedAtStart()
    {
        Rig r;
        const QString fetch = path(u"fetch.xml"_s);
        r.files.setFetchFile(fetch);
        // The fake reports a problem before the job, so make is never called and both jobs fail
        // with this text.
        r.xziv.problem = u"Ordner /run/x gehört einem anderen Benutzer"_s;

        QVERIFY(!r.jobs.Holen().ok);
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{r.xziv.problem});
        QCOMPARE(r.xziv.calls, QStringList{u"failure %1|%2|0"_s.arg(fetch, r.xziv.problem)});

        // Cleared between the two jobs, so the next check sees only the send's messages.
        r.messages.clear();
        r.files.setSendFile(path(u"kunden.xml"_s));
        QVERIFY(writeMarker(path(u"kunden.xml"_s), u"<x/>"_s));
        const JobOutcome send = r.jobs.Senden();
        QVERIFY(!send.ok);
        // The send still writes its result document, with the error state and the problem.
        QCOMPARE(send.document, path(u"TransmissionResult.xml"_s));
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{r.xziv.problem});
        QCOMPARE(readMarker(send.document), u"STATE_ERROR "_s + r.xziv.problem);
    }

    void blankFetchFileGetsNoDocument()
    {
        Rig r;
        // Only blanks: unlike an empty name or "-1", the fetch runs, but no document is written,
        // no message appears and the status ends "Fertig".
        r.files.setFetchFile(u"   "_s);

        const JobOutcome outcome = r.jobs.Holen();

        QVERIFY(!outcome.ok);
        QCOMPARE(r.xziv.calls, QStringList{u"make"_s});
        QCOMPARE(r.status.last(), u"Fertig"_s);
        QVERIFY(r.messages.entries().isEmpty());
    }

    void sendRunsTheTransfer()
    {
        Rig r;
        const QString send = path(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.files.setSendFile(send);

        const JobOutcome outcome = r.jobs.Senden();

        QVERIFY(outcome.ok);
        QCOMPARE(outcome.document, path(u"TransmissionResult.xml"_s));
        // The result file is derived as TransmissionResult.xml in the send file's folder and kept
        // in err_file.
        QCOMPARE(r.state.err_file, path(u"TransmissionResult.xml"_s));
        QCOMPARE(r.xziv.calls,
                 QStringList{u"read %1|%2"_s.arg(send, path(u"TransmissionResult.xml"_s))});
    }

    void missingSendFile()
    {
        Rig r;
        const QString send = path(u"fehlt.xml"_s);
        r.files.setSendFile(send);
        // A result file already set is used as is, instead of one derived from the send file.
        r.state.err_file = path(u"res.xml"_s);

        const JobOutcome outcome = r.jobs.Senden();

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.document, path(u"res.xml"_s));
        QCOMPARE(r.messages.texts(Kind::Error),
                 QStringList{u"Datei: "_s + send + u" nicht gefunden !"_s});
        // No read happens: the exchange is cleared, and a result document with the not-found text
        // is written.
        QCOMPARE(r.xziv.calls,
                 (QStringList{u"clear"_s, u"result %1|0|Datei: %2 nicht gefunden!"_s.arg(
                                              path(u"res.xml"_s), send)}));
        // The status shows only "Fehler", with no "Starten" before it.
        QCOMPARE(r.status.statuses, QStringList{u"Fehler"_s});
    }

    // The result file derived by the first send stays for the run.
    void resultFileIsKept()
    {
        Rig r;
        QVERIFY(QDir(m_dir->path()).mkdir(u"a"_s));
        QVERIFY(QDir(m_dir->path()).mkdir(u"b"_s));
        QVERIFY(writeMarker(path(u"a/k.xml"_s), u"<x/>"_s));
        QVERIFY(writeMarker(path(u"b/k.xml"_s), u"<x/>"_s));
        r.files.setSendFile(path(u"a/k.xml"_s));
        // The first send sets err_file to a/TransmissionResult.xml; the second, from folder b,
        // writes there too.
        QVERIFY(r.jobs.Senden().ok);
        r.files.setSendFile(path(u"b/k.xml"_s));
        QVERIFY(r.jobs.Senden().ok);
        QCOMPARE(
            r.xziv.calls,
            (QStringList{
                u"read %1|%2"_s.arg(path(u"a/k.xml"_s), path(u"a/TransmissionResult.xml"_s)),
                u"read %1|%2"_s.arg(path(u"b/k.xml"_s), path(u"a/TransmissionResult.xml"_s))}));
    }

    void transferRaises()
    {
        Rig r;
        const QString send = path(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.files.setSendFile(send);
        // The transfer got as far as showing its progress.
        r.xziv.read = [&r](const QString&, const QString&) -> bool {
            r.status.setStatus(u"Sende Anlage:7"_s);
            // The exception becomes "Lesefehler" with the send path, and "Fehler" replaces the
            // progress text set by the read.
            throw acquisition::store::StoreError(u"Tabelle Kunden: voll"_s);
        };

        const JobOutcome outcome = r.jobs.Senden();

        QVERIFY(!outcome.ok);
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{u"Lesefehler "_s + send});
        QCOMPARE(r.status.last(), u"Fehler"_s);
        QCOMPARE(r.status.progress.last(), (QPair<int, int>{0, 0}));
    }

    void buttonsRefuseBluetoothNotReady()
    {
        Rig r;
        r.files.setFetchFile(path(u"fetch.xml"_s));
        r.link.setBleSelected(true);
        // Bluetooth LE is selected but the fake link is not ready, so each button refuses with its
        // own error before starting any job.
        QVERIFY(!r.jobs.BTHolenClick());
        QVERIFY(!r.jobs.BTSendenClick());
        QCOMPARE(r.messages.texts(Kind::Error),
                 (QStringList{u"bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s,
                              u"Bluetooth LE Schnittstelle ist noch nicht initialisiert!"_s}));
        QVERIFY(r.xziv.calls.isEmpty());
        // The refusals leave the busy flag down.
        QVERIFY(!r.state.bTransferInArbeit);
    }

    // A click while a job runs (arriving through the job's event pumping) is
    // ignored without a message.
    void clickDuringAJobIsIgnored()
    {
        Rig r;
        r.files.setFetchFile(path(u"fetch.xml"_s));
        bool nestedFetchRan = true;
        bool nestedSendRan = true;
        bool flagSeen = false;
        r.xziv.make = [&](QString&) {
            flagSeen = r.state.bTransferInArbeit;
            // Clicks that arrive while the job runs return nullopt: the busy flag is up during
            // make, and the nested clicks start nothing.
            nestedFetchRan = r.jobs.BTHolenClick().has_value();
            nestedSendRan = r.jobs.BTSendenClick().has_value();
            return true;
        };

        const std::optional<JobOutcome> outcome = r.jobs.BTHolenClick();

        QVERIFY(outcome && outcome->ok);
        QVERIFY(flagSeen);
        QVERIFY(!nestedFetchRan);
        QVERIFY(!nestedSendRan);
        QCOMPARE(r.xziv.calls.count(u"make"_s), 1);
        QVERIFY(r.messages.entries().isEmpty());
        // The flag is down again after the job.
        QVERIFY(!r.state.bTransferInArbeit);
    }

    void sendAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void sendAsksFirst()
    {
        QFETCH(bool, yes);
        Rig r;
        const QString send = path(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.files.setSendFile(send);
        // The sink answers the coming question with the row's yes or no.
        r.messages.queueAnswer(yes);
        r.xziv.check = [](const QString&) {
            zivimport::DocumentCheck ready;
            ready.ready = true;
            // The question renders these counts {2, 3} as "2 Kunden mit 3 Anlagen".
            ready.counts = {2, 3};
            return ready;
        };

        const std::optional<JobOutcome> outcome = r.jobs.BTSendenClick();

        // The document is read before the question, which names what will
        // be written.
        QCOMPARE(r.xziv.checks, QStringList{send});
        QCOMPARE(r.messages.texts(Kind::Question),
                 QStringList{u"Kundendaten zum Corvana Messgerät senden?\r"
                             u"ACHTUNG : KUNDENDATEN UND MESSDATEN im Gerät \r"
                             u"werden vorher gelöscht!\r"
                             u"Zu senden: 2 Kunden mit 3 Anlagen."_s});
        // A no returns nullopt, starts no transfer and writes no result file.
        QCOMPARE(outcome.has_value(), yes);
        QCOMPARE(r.xziv.calls.size(), yes ? 1 : 0);
        QCOMPARE(QFile::exists(path(u"TransmissionResult.xml"_s)), yes);
        // Declined: the result file is still to be derived by the first send.
        QCOMPARE(r.state.err_file.isEmpty(), !yes);
        QVERIFY(!r.state.bTransferInArbeit);
    }

    // A document that will not be sent is reported at once, by the button
    // without a question, and nothing goes to the instrument.
    void sendRefusesTheDocument_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("button") << true;
        QTest::newRow("unattended") << false;
    }
    void sendRefusesTheDocument()
    {
        QFETCH(bool, button);
        Rig r;
        const QString send = path(u"seite.xml"_s);
        QVERIFY(writeMarker(send, u"<html/>"_s));
        r.files.setSendFile(send);
        const QString refusal = u"Datei: "_s + send + u" ist kein Kundendokument (...)!"_s;
        r.xziv.check = [&](const QString&) {
            zivimport::DocumentCheck refused;
            refused.refusal = refusal;
            return refused;
        };

        // For a refused document the button returns an outcome, not nullopt, so value() is taken
        // directly.
        const JobOutcome outcome = button ? r.jobs.BTSendenClick().value() : r.jobs.Senden();

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.document, path(u"TransmissionResult.xml"_s));
        QCOMPARE(r.messages.texts(Kind::Question), QStringList());
        QCOMPARE(r.messages.texts(Kind::Error), QStringList{refusal});
        // The refusal goes into the result document, and err_file is set to it, even though
        // nothing was sent.
        QCOMPARE(r.xziv.calls,
                 QStringList{u"result %1|0|%2"_s.arg(path(u"TransmissionResult.xml"_s), refusal)});
        QCOMPARE(r.state.err_file, path(u"TransmissionResult.xml"_s));
    }

    // A send that fails ends with an error box, never with a notice alone;
    // when closing stopped it, whoever closed says so instead.
    void sendFailureIsAnError_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("instrument silent") << false;
        QTest::newRow("closing") << true;
    }
    void sendFailureIsAnError()
    {
        QFETCH(bool, closing);
        Rig r;
        const QString send = path(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.files.setSendFile(send);
        r.xziv.read = [&](const QString&, const QString& result) {
            // The read writes an error result and returns false; in the closing row it also
            // reports a shutdown.
            r.xziv.shutdown = closing;
            return writeMarker(result, u"STATE_ERROR"_s) && false;
        };

        const JobOutcome outcome = r.jobs.Senden();

        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.document, path(u"TransmissionResult.xml"_s));
        // Without closing, the box gives the communication error; with closing, the job raises
        // none.
        QCOMPARE(r.messages.texts(Kind::Error),
                 closing ? QStringList() : QStringList{u"Kommunikationsfehler 3 mit Geraet!"_s});
    }

    // A result file that is no regular file stops the send before the
    // document is read.
    void sendResultTargetRefused()
    {
        Rig r;
        const QString send = path(u"kunden.xml"_s);
        QVERIFY(writeMarker(send, u"<x/>"_s));
        r.files.setSendFile(send);
        // A folder takes the result file's name.
        QVERIFY(QDir(m_dir->path()).mkdir(u"TransmissionResult.xml"_s));

        const JobOutcome outcome = r.jobs.Senden();

        QVERIFY(!outcome.ok);
        // A refused result target leaves the outcome without a document.
        QVERIFY(outcome.document.isEmpty());
        QCOMPARE(r.messages.texts(Kind::Error),
                 QStringList{u"Kann Datei: "_s + path(u"TransmissionResult.xml"_s) +
                             u" nicht erzeugen!"_s});
        // The detail explains that the path is a folder. The document is never checked, and
        // nothing is sent.
        QCOMPARE(r.messages.errorDetails(),
                 QStringList{path(u"TransmissionResult.xml"_s) +
                             u" ist ein Ordner, keine gewöhnliche Datei."_s});
        QVERIFY(r.xziv.checks.isEmpty());
        QVERIFY(r.xziv.calls.isEmpty());
    }
};

FLUXPORT_TEST_MAIN(TestJobs)
#include "tst_app_jobs.moc"
