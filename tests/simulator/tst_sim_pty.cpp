// fluxport-sim as a process: the device path on the first line, a command
// over the pseudo-terminal, the symbolic link, the wire log, the hang-up, and
// a clean exit on SIGTERM.

#include "simulator/SimOptions.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace fluxport::sim;

namespace {

// A generous bound on starting the process and on each answer; the tests wait this long only when
// something goes wrong.
constexpr int kTimeoutMs = 20000;

QString simulator()
{
    // Runs the built binary from FLUXPORT_BIN_DIR rather than calling its code in the test
    // process. This exercises option parsing, signals and the pseudo-terminal as a real client
    // would.
    return qEnvironmentVariable("FLUXPORT_BIN_DIR") + u"/fluxport-sim"_s;
}

// The PC's end, opened the plain POSIX way.
class Line
{
public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    explicit Line(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY))
    {
        // A failed open leaves m_fd negative. isOpen reports this, and the destructor then skips
        // the close.
        if (m_fd < 0)
            return;
        // Raw mode switches off echo, line editing and the CR-to-newline translation, so the CR
        // that ends each command and answer passes through as a plain byte.
        termios mode{};
        ::tcgetattr(m_fd, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(m_fd, TCSANOW, &mode);
    }
    ~Line()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is forbidden because two copies would close the same descriptor.
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool send(const QByteArray& bytes) const
    {
        // A short write counts as failure; the commands are a few bytes long, so one write is
        // expected to carry each of them whole.
        return ::write(m_fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    }
    // Bytes up to and including the next CR; stops early at a hang-up or
    // after `timeoutMs`. `hungUp` tells whether the line went away.
    QByteArray answer(int timeoutMs, bool* hungUp = nullptr) const
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        bool down = false;
        // Polls in 100 ms slices so the time limit is still checked while nothing arrives.
        while (!out.endsWith('\r') && clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            // Timeouts and poll errors simply go round again until the clock runs out.
            if (ready <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, n);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                // A zero-byte read, or any error other than EAGAIN or EINTR, means the other end
                // has gone. The bytes read so far are still returned.
                down = true;
                break;
            }
        }
        if (hungUp)
            *hungUp = down;
        return out;
    }

private:
    int m_fd;
};

// Starts the simulator and reads its first line.
QString start(QProcess& process, const QStringList& arguments)
{
    process.start(simulator(), arguments);
    if (!process.waitForStarted(kTimeoutMs))
        return {};
    QElapsedTimer clock;
    clock.start();
    // The first line on standard output is the device path. An empty string comes back if the
    // process does not start or no line arrives in time, which makes the callers' /dev/ check fail
    // and print standard error.
    while (!process.canReadLine() && clock.elapsed() < kTimeoutMs)
        process.waitForReadyRead(1000);
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

} // namespace

class TestSimPty : public QObject
{
    Q_OBJECT

private slots:
    void serveUntilSigterm()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(u"instrument"_s);
        const QString log = dir.filePath(u"wire.log"_s);
        QProcess process;
        // Runs with a symbolic link and a wire log inside a temporary directory, which is removed
        // when the test ends.
        const QString device = start(process, {u"--link"_s, link, u"--log"_s, log});
        QVERIFY2(device.startsWith(u"/dev/"_s), process.readAllStandardError().constData());
        QVERIFY(QFileInfo(link).isSymLink());

        {
            // The first session goes through the link. Each session has its own scope, so its
            // descriptor is closed before the next open.
            Line line(link);
            QVERIFY(line.isOpen());
            QVERIFY(line.send("R001\r"));
            QCOMPARE(line.answer(kTimeoutMs), QByteArray("NX41\r"));
            QVERIFY(line.send("R40101\r"));
            // The wire carries Latin-1, so the UTF-8 ö of the source literal is replaced by the
            // single byte 0xF6 before comparing.
            QCOMPARE(line.answer(kTimeoutMs),
                     QByteArray("01;0;Heizöl EL;15,4;0,68;0,007;3,0;10,45;11,15;11,86;0\r")
                         .replace("ö", "\xF6"));
        }
        // The PC closes and opens the line again, as every job does.
        {
            Line line(device);
            QVERIFY(line.isOpen());
            QVERIFY(line.send("R007\r"));
            QCOMPARE(line.answer(kTimeoutMs), QByteArray("VKM\r"));
        }

        // terminate sends SIGTERM. The simulator must then exit normally with code 0 and remove
        // its link.
        process.terminate();
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(!QFileInfo::exists(link));

        QFile wire(log);
        QVERIFY(wire.open(QIODevice::ReadOnly));
        // The log holds only the commands, each ending in a newline instead of the CR that was
        // sent, across both sessions; answers are not written to it.
        QCOMPARE(wire.readAll(), QByteArray("R001\nR40101\nR007\n"));
    }

    void legacyProfileAndHangUp()
    {
        QProcess process;
        // With --hang-up-after 2, the first command is answered but the second is not and the line
        // drops instead. The command that reaches the count is the one that triggers the hang-up.
        const QString device = start(process, {u"--legacy"_s, u"--hang-up-after"_s, u"2"_s});
        QVERIFY2(device.startsWith(u"/dev/"_s), process.readAllStandardError().constData());
        Line line(device);
        QVERIFY(line.isOpen());
        QVERIFY(line.send("R001\r"));
        // The legacy profile reports a different instrument type from the default.
        QCOMPARE(line.answer(kTimeoutMs), QByteArray("KA31\r"));
        QVERIFY(line.send("R004\r"));
        bool hungUp = false;
        QCOMPARE(line.answer(kTimeoutMs, &hungUp), QByteArray());
        QVERIFY(hungUp);

        process.terminate();
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // An adapter pulled and plugged in again: the link goes away with the
    // line and comes back pointing at a new device, on the same instrument.
    void hangUpAndReturn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString link = dir.filePath(u"instrument"_s);
        QProcess process;
        // The same hang-up happens on the second command, but --hang-up-return brings the line
        // back after a pause.
        const QString device = start(process, {u"--link"_s, link, u"--hang-up-after"_s, u"2"_s,
                                               u"--hang-up-return"_s, u"300"_s});
        QVERIFY2(device.startsWith(u"/dev/"_s), process.readAllStandardError().constData());
        {
            Line line(link);
            QVERIFY(line.isOpen());
            QVERIFY(line.send("R001\r"));
            QCOMPARE(line.answer(kTimeoutMs), QByteArray("NX41\r"));
            QVERIFY(line.send("R004\r"));
            bool hungUp = false;
            QCOMPARE(line.answer(kTimeoutMs, &hungUp), QByteArray());
            QVERIFY(hungUp);
        }
        // Gone first (the pause is long enough to see it), then back.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo(link).isSymLink(), kTimeoutMs);
        // exists follows the link, so this waits until the link points at a device that is
        // actually there again.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(link).exists(), kTimeoutMs);
        Line again(link);
        QVERIFY(again.isOpen());
        QVERIFY(again.send("R004\r"));
        // The serial number shows that the returning line still serves the default profile.
        QCOMPARE(again.answer(kTimeoutMs), QByteArray("2021030042\r"));

        process.terminate();
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
        // The simulator reports the new device path on standard error.
        QVERIFY(process.readAllStandardError().contains("the line is back on /dev/"));
    }

    // Every fault switch of the command line lands in the instrument's faults.
    void optionsGiveFaultsAndCodes()
    {
        SimOptions options;
        QString error;
        // Sets every fault option at once. --silent-on and the other -on options may repeat and
        // collect their commands in order, while --split and --garble take two numbers as a:b.
        QVERIFY2(
            parseSimOptions({u"fluxport-sim"_s,     u"--legacy"_s,  u"--baud"_s,          u"9600"_s,
                             u"--silent-on"_s,      u"R305"_s,      u"--silent-on"_s,     u"R212"_s,
                             u"--silent-from"_s,    u"40"_s,        u"--delay"_s,         u"700"_s,
                             u"--split"_s,          u"10:50"_s,     u"--split-on"_s,      u"R302"_s,
                             u"--garble"_s,         u"5:2"_s,       u"--truncate"_s,      u"3"_s,
                             u"--truncate-on"_s,    u"R001"_s,      u"--hang-up-after"_s, u"9"_s,
                             u"--hang-up-return"_s, u"1500"_s,      u"--drop-answer"_s,   u"4"_s,
                             u"--unlock-code"_s,    u"0123456789"_s},
                            &options, &error),
            qPrintable(error));
        QCOMPARE(options.baud, 9600);
        const auto profile = profileForOptions(options, &error);
        QVERIFY2(profile, qPrintable(error));
        // --legacy picks the legacy built-in. --unlock-code replaces only the unlock code, so the
        // service code stays the profile's 417.
        QCOMPARE(profile->name, u"legacy"_s);
        QCOMPARE(profile->codes.unlockCode, u"0123456789"_s);
        QCOMPARE(profile->codes.serviceCode, u"417"_s);
        Faults expected;
        // Options without an -on list, such as --delay and --garble, keep an empty command list.
        // --hang-up-after and --hang-up-return land in one entry.
        expected.silent = {{u"R305"_s, u"R212"_s}, 40};
        expected.delay = {700, {}};
        expected.split = {10, 50, {u"R302"_s}};
        expected.garble = {true, 5, 2, {}};
        expected.truncate = {3, {u"R001"_s}};
        expected.hangUp = {9, 1500};
        expected.drop = {4};
        // The faults are compared as a whole, so an option that fills the wrong field fails here.
        QVERIFY(profile->faults == expected);
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Each row is a command line the simulator must refuse.
        QTest::newRow("unknown option") << QStringList{u"--no-such-option"_s};
        QTest::newRow("two profiles")
            << QStringList{u"--legacy"_s, u"--profile-name"_s, u"default"_s};
        QTest::newRow("short unlock code") << QStringList{u"--unlock-code"_s, u"123"_s};
        QTest::newRow("split without pause") << QStringList{u"--split"_s, u"10"_s};
        QTest::newRow("return without hang-up") << QStringList{u"--hang-up-return"_s, u"100"_s};
        QTest::newRow("missing profile file")
            << QStringList{u"--profile"_s, u"/nonexistent/profile.json"_s};
    }

    void badOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(simulator(), arguments);
        QVERIFY(process.waitForFinished(kTimeoutMs));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // A refusal exits normally with code 2 and prints nothing on standard output, so no device
        // line is announced.
        QCOMPARE(process.exitCode(), 2);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
    }
};

FLUXPORT_TEST_MAIN(TestSimPty)
#include "tst_sim_pty.moc"
