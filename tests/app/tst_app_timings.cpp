// The step timings of the console tool (FLUXPORT_TIMINGS=1): statuses and
// progress pass through unchanged, and one line per step names the step and
// counts its command transactions and the turnarounds added to it. The
// measured times themselves are not checked.

#include "AppTestSupport.h"
#include "app/core/PhaseTimings.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

using namespace fluxport::app;
using namespace fluxport::app::testing;
using namespace Qt::StringLiterals;

namespace {

// "fluxport timing: <wall> s wall, <cpu> s CPU, <n> transactions,
//  <t> s turnaround over <k>: <step>"
struct Line
{
    qint64 transactions = -1;
    QString turnaround;
    qint64 turnarounds = -1;
    QString step;
};

QList<Line> parse(const QString& text)
{
    static const QRegularExpression pattern(
        u"^fluxport timing: \\d+\\.\\d{4} s wall, \\d+\\.\\d{4} s CPU, (\\d+) transactions, "
        u"(\\d+\\.\\d{4}) s turnaround over (\\d+): (.*)$"_s);
    QList<Line> lines;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = pattern.match(line);
        lines.append(m.hasMatch() ? Line{m.captured(1).toLongLong(), m.captured(2),
                                         m.captured(3).toLongLong(), m.captured(4)}
                                  : Line{-1, {}, -1, u"unparsed: "_s + line});
    }
    return lines;
}

} // namespace

class TestTimings : public QObject
{
    Q_OBJECT

private slots:
    void stepOf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("step");
        QTest::newRow("counter") << u"Messungen: 1234"_s << u"Messungen:"_s;
        QTest::newRow("index from 0") << u"Prüfer 0"_s << u"Prüfer"_s;
        QTest::newRow("no counter") << u"Erstelle XML Dokument."_s << u"Erstelle XML Dokument."_s;
        QTest::newRow("digits inside") << u"R302 lesen"_s << u"R302 lesen"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void stepOf()
    {
        QFETCH(QString, text);
        QFETCH(QString, step);
        QCOMPARE(PhaseTimings::stepOf(text), step);
    }

    void oneLinePerStepWithItsTransactions()
    {
        RecordingStatusSink inner;
        QString printed;
        QTextStream out(&printed);
        {
            PhaseTimings timings(inner, out);
            timings.countTransaction();
            timings.setStatus(u"Kunden: 1"_s);
            timings.countTransaction();
            timings.setProgress(1, 3);
            timings.addTurnaround(250'000, 1);
            timings.setStatus(u"Kunden: 2"_s);
            timings.countTransaction();
            timings.addTurnaround(1'500'000, 1);
            timings.countTransaction();
            timings.setStatus(u"Messungen: 1"_s);
            timings.countTransaction();
            timings.setStatus(u"Fertig."_s);
            timings.finish();
            timings.setStatus(u"Fertig"_s);
        } // the last step ends with the sink

        QCOMPARE(inner.statuses, (QStringList{u"Kunden: 1"_s, u"Kunden: 2"_s, u"Messungen: 1"_s,
                                              u"Fertig."_s, u"Fertig"_s}));
        QCOMPARE(inner.progress, (QList<QPair<int, int>>{{1, 3}}));
        const QList<Line> lines = parse(printed);
        QCOMPARE(lines.size(), 5);
        // Turnarounds add up within a step and start from nothing in the next.
        const QList<Line> expected{{1, u"0.0000"_s, 0, u"Start"_s},
                                   {3, u"0.0018"_s, 2, u"Kunden:"_s},
                                   {1, u"0.0000"_s, 0, u"Messungen:"_s},
                                   {0, u"0.0000"_s, 0, u"Fertig."_s},
                                   {0, u"0.0000"_s, 0, u"Fertig"_s}};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].step, expected[i].step);
            QCOMPARE(lines[i].transactions, expected[i].transactions);
            QCOMPARE(lines[i].turnaround, expected[i].turnaround);
            QCOMPARE(lines[i].turnarounds, expected[i].turnarounds);
        }
    }
};

FLUXPORT_TEST_MAIN(TestTimings)
#include "tst_app_timings.moc"
