// The line framer over a line whose arrivals the test makes: where an answer
// line ends on each kind of link, what stays for the next line, the last
// byte taken.
#include "link/ByteTransport.h"
#include "link/LineFramer.h"
#include "support/TestMain.h"

using namespace fluxport::link;

namespace {

// Bytes that "arrived" as the test appends them; nothing goes out.
class ArrivalLine : public ByteTransport
{
public:
    // The line-end kind given here is all that traits() reports, and the framer reads it to decide
    // where a line ends.
    explicit ArrivalLine(LineEnd lineEnd)
        : m_lineEnd(lineEnd)
    {}
    // Appended bytes stay until the framer consumes them.
    void arrive(const QByteArray& bytes) { m_in.append(bytes); }

    Traits traits() const override { return {.lineEnd = m_lineEnd}; }
    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    // Outgoing bytes are dropped and reported as written.
    Write write(const QByteArray&) override { return Write::Written; }
    QByteArrayView received() override { return m_in; }
    // Removes bytes from the front, which is how the framer takes the bytes it has framed.
    void consume(qsizetype count) override { m_in.remove(0, count); }
    bool lineLost() const override { return false; }
    QString lineName() const override { return QStringLiteral("arrivals"); }
    QString errorString() const override { return {}; }

private:
    LineEnd m_lineEnd;
    QByteArray m_in;
};

} // namespace

class TestFramer : public QObject
{
    Q_OBJECT
private slots:
    // Each row feeds its arrivals in order. It expects the lines taken, in order, and the bytes
    // takeRest returns at the end.
    void lines_data()
    {
        QTest::addColumn<LineEnd>("lineEnd");
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("rest");
        const LineEnd first = LineEnd::FirstTerminator;
        const LineEnd last = LineEnd::TerminatorLast;
        using Bytes = QList<QByteArray>;

        // Alike on every link.
        for (const LineEnd end : {first, last}) {
            // Each row in this loop is added once per line-end kind, named by a prefix.
            const char* const name = end == first ? "first: " : "last: ";
            QTest::addRow("%sone piece", name)
                << end << Bytes{"NX41\r"} << Bytes{"NX41"} << QByteArray();
            QTest::addRow("%sin pieces", name)
                << end << Bytes{"20", "21030", "042\r"} << Bytes{"2021030042"} << QByteArray();
            QTest::addRow("%sterminator alone is an empty line", name)
                << end << Bytes{"\r"} << Bytes{""} << QByteArray();
            QTest::addRow("%sterminator in a piece of its own", name)
                << end << Bytes{"VKM", "\r"} << Bytes{"VKM"} << QByteArray();
            QTest::addRow("%sno terminator yet", name)
                << end << Bytes{"NX", "4"} << Bytes{} << QByteArray("NX4");
            // Bytes from 0x80 up pass through unchanged rather than ending or dropping the line.
            QTest::addRow("%sbytes 0x80 to 0xFF pass", name)
                << end << Bytes{"M\xFC\x80\r"} << Bytes{"M\xFC\x80"} << QByteArray();
        }
        // The serial line: the first terminator ends the line; what follows
        // is the next line.
        QTest::newRow("first: two lines back to back")
            << first << Bytes{"AB\rCD\r"} << Bytes{"AB", "CD"} << QByteArray();
        QTest::newRow("first: the start of the next line stays")
            << first << Bytes{"AB\rC"} << Bytes{"AB"} << QByteArray("C");
        QTest::newRow("first: two empty lines")
            << first << Bytes{"\r\r"} << Bytes{"", ""} << QByteArray();
        // The radio link: complete once what arrived ends with a terminator.
        QTest::newRow("last: inner terminator stays")
            << last << Bytes{"AB\rC", "D\r"} << Bytes{"AB\rCD"} << QByteArray();
        QTest::newRow("last: two lines in one piece are one")
            << last << Bytes{"AB\rCD\r"} << Bytes{"AB\rCD"} << QByteArray();
        QTest::newRow("last: an inner terminator alone is not the end")
            << last << Bytes{"AB\rC"} << Bytes{} << QByteArray("AB\rC");
    }
    void lines()
    {
        QFETCH(LineEnd, lineEnd);
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, rest);

        ArrivalLine line(lineEnd);
        LineFramer framer(line);
        QList<QByteArray> taken;
        // After each arrival, lines are taken until takeLine returns none, since one arrival may
        // complete several lines, as "AB\rCD\r" does on the serial line.
        for (const QByteArray& bytes : arrivals) {
            line.arrive(bytes);
            while (const std::optional<QByteArray> next = framer.takeLine())
                taken.append(*next);
        }
        QCOMPARE(taken, lines);
        // lastByte is 0x0D once any line was taken and 0 when none was, for example 0 after only
        // "NX" and "4".
        QCOMPARE(framer.lastByte(), lines.isEmpty() ? quint8(0) : quint8(0x0D));
        QCOMPARE(framer.takeRest(), rest);
        // takeRest moves lastByte to the last byte it handed out. For "AB\rC" on the serial line,
        // it is 0x0D after the line and 'C' after takeRest.
        if (!rest.isEmpty())
            QCOMPARE(framer.lastByte(), quint8(rest.back()));
        // The framer took every arrived byte from the transport, whether into lines or into its
        // rest.
        QVERIFY(line.received().isEmpty());
    }

    // discard empties the transport and resets lastByte, and later arrivals are framed as usual.
    // forgetLastByte resets the 0x0D the fresh line left.
    void discardDropsEverything()
    {
        ArrivalLine line(LineEnd::FirstTerminator);
        LineFramer framer(line);
        line.arrive("stale\rmore");
        framer.discard();
        QVERIFY(line.received().isEmpty());
        QCOMPARE(framer.lastByte(), quint8(0));
        QVERIFY(!framer.takeLine());
        line.arrive("fresh\r");
        QCOMPARE(framer.takeLine(), std::optional<QByteArray>("fresh"));
        framer.forgetLastByte();
        QCOMPARE(framer.lastByte(), quint8(0));
    }
};

FLUXPORT_TEST_MAIN(TestFramer)
#include "tst_framer.moc"
