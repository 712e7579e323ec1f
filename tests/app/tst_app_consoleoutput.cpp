// What the console tool prints besides the job's messages: the progress
// line on a terminal (text, pace, repaints), the port list of
// --list-ports and the summary line after a successful job. Time comes from
// a fake clock.

#include "app/core/ConsoleMessages.h"
#include "app/core/ConsoleProgress.h"
#include "app/core/JobSummary.h"
#include "app/core/PortListText.h"
#include "support/TestMain.h"

#include <QTextStream>

using namespace fluxport;
using namespace fluxport::app;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH need these types registered as metatypes to carry them in test data.
Q_DECLARE_METATYPE(fluxport::app::JobFigures)
Q_DECLARE_METATYPE(fluxport::link::PortRow)

namespace {

// Builds a row the way portListText receives it: choice marks the USB search pick, and protocol is
// the adapter's.
link::PortRow row(const QString& device, const QString& description, const QString& usbId,
                  const QString& serial, bool choice = false,
                  std::optional<link::Protocol> protocol = std::nullopt)
{
    link::PortRow r;
    r.device = device;
    r.description = description;
    r.usbId = usbId;
    r.serialNumber = serial;
    r.usbSearchChoice = choice;
    r.adapterProtocol = protocol;
    return r;
}

const QString kErase = u"\x1b[K"_s;

} // namespace

class TestConsoleOutput : public QObject
{
    Q_OBJECT
private slots:
    // firstDone is the done count when pacing began, and elapsedMs is the time since then;
    // together they give the pace for the time left.
    void progressLine_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("firstDone");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("expected");

        // A total of 0 shows the phase alone, without counts or percent.
        QTest::newRow("phase alone") << u"Starten"_s << 0 << 0 << -1 << qint64(0) << u"Starten"_s;
        // Nothing is done since the first count and no time has passed, so there is no pace and
        // the line has no time left; 1 of 20 shows as 5 %.
        QTest::newRow("no pace yet")
            << u"Kunden: 1"_s << 1 << 20 << 1 << qint64(0) << u"Kunden: 1 - 1 of 20 (5 %)"_s;
        // 4 items in 2 s since the first: 8 left take 4 s.
        QTest::newRow("time left") << u"Kunden: 5"_s << 12 << 20 << 8 << qint64(2000)
                                   << u"Kunden: 5 - 12 of 20 (60 %), 0:04 left"_s;
        // 10 items in 1 s means 10 per second, so the 9990 left take 999 s, shown as 16:39; 10 of
        // 10000 is 0.1 %, shown as 0 %.
        QTest::newRow("minutes, rounded up")
            << u"Messungen: 10"_s << 10 << 10000 << 0 << qint64(1000)
            << u"Messungen: 10 - 10 of 10000 (0 %), 16:39 left"_s;
        QTest::newRow("done") << u"Messungen: 12"_s << 20 << 20 << 0 << qint64(3000)
                              << u"Messungen: 12 - 20 of 20 (100 %), 0:00 left"_s;
        // A done count of 25 is clamped to the total of 20, giving 100 % and 0:00.
        QTest::newRow("more done than total is the total")
            << u"x"_s << 25 << 20 << 0 << qint64(1000) << u"x - 20 of 20 (100 %), 0:00 left"_s;
    }
    void progressLine()
    {
        QFETCH(QString, phase);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, firstDone);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, expected);
        QCOMPARE(app::progressLine(phase, done, total, firstDone, elapsedMs), expected);
    }

    // One line, rewritten in place; within 100 ms only a new step or the
    // last item repaints it.
    void progressRepaints()
    {
        QString text;
        QTextStream out(&text);
        qint64 now = 0;
        // The clock lambda reads now by reference, so each assignment below moves the time the
        // progress object sees.
        ConsoleProgress progress(out, [&now] { return now; });

        progress.setStatus(u"Starten"_s);
        QCOMPARE(text, u"\rStarten"_s + kErase);
        text.clear();

        progress.setStatus(u"Kunden: 1"_s);
        progress.setProgress(1, 4);
        // The new status is drawn at once, but the progress set at the same moment is not drawn
        // yet.
        QCOMPARE(text, u"\rKunden: 1"_s + kErase);
        text.clear();

        now = 50; // too soon: nothing
        progress.setStatus(u"Kunden: 2"_s);
        progress.setProgress(2, 4);
        QCOMPARE(text, QString());

        now = 150;
        progress.setStatus(u"Kunden: 3"_s);
        // At 150 ms the redraw also shows the stored count of 2 of 4; the little time left rounds
        // up to 0:01.
        QCOMPARE(text, u"\rKunden: 3 - 2 of 4 (50 %), 0:01 left"_s + kErase);
        text.clear();

        now = 160; // the last item, at once
        progress.setProgress(4, 4);
        QCOMPARE(text, u"\rKunden: 3 - 4 of 4 (100 %), 0:00 left"_s + kErase);
        text.clear();

        // A total of 0 drops the counts, so the next status stands alone.
        progress.setProgress(0, 0);
        progress.setStatus(u"Erstelle XML Dokument."_s);
        QCOMPARE(text, u"\rErstelle XML Dokument."_s + kErase);
        text.clear();

        progress.clear();
        QCOMPARE(text, u"\r"_s + kErase);
        text.clear();
        // Nothing is drawn after the first clear, so a second clear writes nothing.
        progress.clear();
        QCOMPARE(text, QString());
    }

    void messagesClearTheLine_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("all") << false;
        QTest::newRow("quiet") << true;
    }
    // A message stands on a line of its own; quiet leaves only the errors.
    void messagesClearTheLine()
    {
        QFETCH(bool, quiet);
        QString text;
        QTextStream out(&text);
        ConsoleProgress progress(out, [] { return qint64(0); });
        common::ConsoleMessageSink console;
        console.setStream(&out);
        // Messages go through the console sink; when a progress line is drawn, it is cleared
        // before the first message.
        ConsoleMessages messages(console, &progress, quiet);

        progress.setStatus(u"Kunden: 1"_s);
        messages.ShowInfo(u"Keine Antwort vom Messgerät"_s);
        messages.ShowError(u"1. 2.  Kommunikationsfehler 2 mit dem Messgerät!"_s);
        // Question returns yes and, unless quiet, prints the answer as "-> Ja".
        QVERIFY(messages.Question(u"Senden?"_s));

        // The line is drawn once and cleared once; later messages do not draw it again, in both
        // modes.
        const QString line = u"\rKunden: 1"_s + kErase + u"\r"_s + kErase;
        if (quiet)
            QCOMPARE(text, line + u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s);
        else
            QCOMPARE(text, line + u"Hinweis: Keine Antwort vom Messgerät\n"
                                  u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"
                                  u"Frage: Senden? -> Ja\n"_s);
    }

    void portList_data()
    {
        QTest::addColumn<QList<link::PortRow>>("rows");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("expected");

        const QList<link::PortRow> withAdapter{
            row(u"/dev/ttyS0"_s, {}, {}, {}),
            row(u"/dev/ttyUSB0"_s, u"CP2102 USB to UART Bridge Controller"_s, u"10C4:830F"_s,
                u"0001"_s, true, link::Protocol::legacy)};
        // Empty fields show as "-", and the chosen row ends with "<- USB search"; the last line
        // names that device with its protocol and speed.
        QTest::newRow("adapter")
            << withAdapter << false
            << u"DEVICE        DESCRIPTION                           USB ID     "
               u"SERIAL\n"
               u"/dev/ttyS0    -                                     -          "
               u"-\n"
               u"/dev/ttyUSB0  CP2102 USB to UART Bridge Controller  10C4:830F  "
               u"0001    <- USB search\n"
               u"The USB search takes /dev/ttyUSB0 (legacy, 9600 bit/s).\n"_s;
        // Printed whenever no row is the USB search choice, including when there are no rows at
        // all.
        const QString noAdapter =
            u"The USB search finds no analyser adapter (USB id 10C4:8310 or 10C4:830F, serial "
            u"number 0001).\n"_s;
        QTest::newRow("no adapter")
            << QList<link::PortRow>{row(u"/dev/ttyS0"_s, {}, {}, {})} << false
            << u"DEVICE      DESCRIPTION  USB ID  SERIAL\n"
               u"/dev/ttyS0  -            -       -\n"_s +
                   noAdapter;
        // With no rows the table is replaced by "No serial ports found."; the override adds the
        // line about the window's choice.
        QTest::newRow("no ports, port chosen in the window")
            << QList<link::PortRow>{} << true
            << u"No serial ports found.\n"_s + noAdapter +
                   u"Jobs use the port chosen in the window: /dev/ttyACM0 (legacy, 9600 bit/s).\n"_s;
    }
    void portList()
    {
        QFETCH(QList<link::PortRow>, rows);
        QFETCH(bool, chosen);
        QFETCH(QString, expected);
        const std::optional<link::PortOverride> port =
            chosen ? std::optional<link::PortOverride>(
                         link::PortOverride{u"/dev/ttyACM0"_s, link::Protocol::legacy})
                   : std::nullopt;
        QCOMPARE(portListText(rows, port), expected);
    }

    void summary_data()
    {
        QTest::addColumn<JobFigures>("figures");
        QTest::addColumn<QString>("expected");
        // The fields are kind, customers, fireplaces, measurements, installations and path, as the
        // expected texts show.
        QTest::newRow("fetch") << JobFigures{JobFigures::Kind::fetch, 8, 11, 12, 0, u"/x/f.xml"_s}
                               << u"Fetched 8 customers, 11 fireplaces, 12 measurements into "
                                  u"/x/f.xml"_s;
        // Counts of 1 use the singular nouns.
        QTest::newRow("fetch of one") << JobFigures{JobFigures::Kind::fetch, 1, 1, 1, 0, u"f"_s}
                                      << u"Fetched 1 customer, 1 fireplace, 1 measurement into f"_s;
        // The instrument information summary ignores all counts.
        QTest::newRow("instrument information")
            << JobFigures{JobFigures::Kind::instrumentInfo, 0, 0, 0, 0, u"/x/i.xml"_s}
            << u"Fetched the instrument information into /x/i.xml"_s;
        // A send reports customers and installations only; the fireplace and measurement counts
        // stay 0.
        QTest::newRow("send") << JobFigures{JobFigures::Kind::send, 3, 0, 0, 4, u"/x/r.xml"_s}
                              << u"Sent 3 customers with 4 installations; result in /x/r.xml"_s;
    }
    void summary()
    {
        QFETCH(JobFigures, figures);
        QFETCH(QString, expected);
        QCOMPARE(jobSummary(figures), expected);
    }
};

FLUXPORT_TEST_MAIN(TestConsoleOutput)
#include "tst_app_consoleoutput.moc"
