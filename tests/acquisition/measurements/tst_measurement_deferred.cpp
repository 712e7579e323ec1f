// Measurements handed on one step late: order kept, nothing piles up, and a
// failure met while waiting for the instrument surfaces at the next call.
#include "acquisition/measurements/DeferredMeasurementSink.h"
#include "support/TestMain.h"

#include <QTest>

#include <stdexcept>

using namespace fluxport::acquisition;

namespace {

// Puts the MID on both the measurement and its single value row, with the MID as text in Wert, so
// each handed-on item can be matched by MID.
DecodedMeasurement measurement(qint32 mid)
{
    DecodedMeasurement m;
    m.messung.MID = mid;
    m.messwerte.push_back(MesswertRow{.MID = mid, .Nr = 1, .Wert = QString::number(mid)});
    return m;
}

// Records the MIDs it gets; throws for the MID set in `failOn`.
class Target : public MeasurementSink
{
public:
    // Throws before recording, so a failed MID never reaches mids; the default failOn of -1
    // matches none of the positive MIDs used here.
    void addMeasurement(const DecodedMeasurement& m) override
    {
        if (m.messung.MID == failOn)
            throw std::runtime_error("disk full");
        mids.push_back(m.messung.MID);
    }
    std::vector<qint32> mids;
    qint32 failOn = -1;
};

} // namespace

class TestDeferredSink : public QObject
{
    Q_OBJECT

private slots:
    void handsOnInOrderWhenAsked()
    {
        Target target;
        DeferredMeasurementSink sink(target);
        // Two adds leave both measurements waiting; nothing reaches the target until a hand-on.
        sink.addMeasurement(measurement(1));
        sink.addMeasurement(measurement(2));
        QVERIFY(target.mids.empty());
        sink.handOnQuietly();
        QCOMPARE(target.mids, (std::vector<qint32>{1, 2}));
        sink.addMeasurement(measurement(3));
        // handOn delivers the rest and leaves nothing waiting.
        sink.handOn();
        QCOMPARE(target.mids, (std::vector<qint32>{1, 2, 3}));
        QCOMPARE(sink.waiting(), std::size_t(0));
    }

    void neverMoreThanTheLimitWaits()
    {
        Target target;
        DeferredMeasurementSink sink(target);
        // Three times the limit plus one crosses the limit several times and leaves a remainder
        // that only handOn delivers. The check after each add shows the sink hands older
        // measurements on by itself instead of growing.
        const int total = 3 * int(DeferredMeasurementSink::kMaxWaiting) + 1;
        for (int mid = 1; mid <= total; ++mid) {
            sink.addMeasurement(measurement(mid));
            QVERIFY(sink.waiting() <= DeferredMeasurementSink::kMaxWaiting);
        }
        sink.handOn();
        QCOMPARE(target.mids.size(), std::size_t(total));
        // Order is kept: the i-th delivery is MID i + 1.
        for (int i = 0; i < total; ++i)
            QCOMPARE(target.mids[std::size_t(i)], i + 1);
    }

    void quietFailureIsThrownByTheNextCall_data()
    {
        QTest::addColumn<bool>("nextIsAdd");
        QTest::newRow("next measurement") << true;
        QTest::newRow("final hand-on") << false;
    }
    void quietFailureIsThrownByTheNextCall()
    {
        QFETCH(bool, nextIsAdd);
        Target target;
        target.failOn = 2;
        DeferredMeasurementSink sink(target);
        // MID 2 fails. handOnQuietly delivers 1, stops at 2 and keeps the error instead of
        // throwing.
        sink.addMeasurement(measurement(1));
        sink.addMeasurement(measurement(2));
        sink.addMeasurement(measurement(3));
        sink.handOnQuietly(); // does not throw
        QCOMPARE(target.mids, (std::vector<qint32>{1}));
        QCOMPARE(sink.waiting(), std::size_t(2)); // the failed one and the one behind it
        // Whether the next call is an add or the final handOn, the kept error is rethrown as
        // std::runtime_error.
        if (nextIsAdd)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, sink.addMeasurement(measurement(4)));
        else
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, sink.handOn());
        // The throwing call delivers nothing further, so MIDs 2, 3 and 4 stay out of the target.
        QCOMPARE(target.mids, (std::vector<qint32>{1}));
    }
};

FLUXPORT_TEST_MAIN(TestDeferredSink)
#include "tst_measurement_deferred.moc"
