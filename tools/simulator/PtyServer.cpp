/*
 * Serves the instrument to the PC over a pseudo-terminal. openPty makes a raw master/slave pair,
 * keeps both descriptors open and watches the nonblocking master with two socket notifiers. Bytes
 * the PC writes are read in chunks and handed to Instrument::receive. The instrument's bytesOut
 * answers wait in m_outgoing until the master accepts them. start must succeed before the
 * instrument's signals are wired: lineDropped closes everything, and lineRestored builds a fresh
 * pty whose path lineReopened reports.
 */
#include "simulator/PtyServer.h"

#include "simulator/Instrument.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace fluxport::sim {

namespace {

// Reads errno, so it must run straight after the failing call, before anything else can change
// errno.
QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), qt_error_string(errno));
}

// Bytes per read() call; readFromPc loops, so longer input just takes several calls.
constexpr int kReadChunk = 4096;

} // namespace

PtyServer::PtyServer(Instrument& instrument, QObject* parent)
    : QObject(parent)
    , m_instrument(instrument)
{}

PtyServer::~PtyServer()
{
    closePty();
}

// The connections are made only after openPty succeeds, so a server that failed to start never
// reacts to the instrument. They sit on m_instrument rather than on the notifiers, so they outlast
// closePty and reopen.
bool PtyServer::start(QString* error)
{
    if (!openPty(error))
        return false;
    connect(&m_instrument, &Instrument::bytesOut, this, &PtyServer::writeToPc);
    connect(&m_instrument, &Instrument::lineDropped, this, [this] {
        closePty();
        emit lineClosed();
    });
    connect(&m_instrument, &Instrument::lineRestored, this, &PtyServer::reopen);
    return true;
}

// The path is cleared first because openPty sets it only once ptsname succeeds. It is cleared
// again on failure because a later step can fail after the path was set. On failure, lineReopened
// therefore always carries an empty path with the reason.
void PtyServer::reopen()
{
    QString error;
    m_path.clear();
    if (!openPty(&error))
        m_path.clear();
    emit lineReopened(m_path, error);
}

bool PtyServer::openPty(QString* error)
{
    // O_NOCTTY keeps the pty from becoming the simulator's controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    // ptsname only names a usable device after both calls succeed. Every failure path from here
    // calls closePty, which releases whatever is open so far and resets both descriptors to -1.
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = systemError("grantpt/unlockpt");
        closePty();
        return false;
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        *error = systemError("ptsname");
        closePty();
        return false;
    }
    m_path = QString::fromLocal8Bit(name);
    // Holding the other end keeps the master from reporting a hang-up each
    // time the PC closes the device (which would spin the notifier).
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        *error = systemError("open pty device");
        closePty();
        return false;
    }
    termios mode{};
    if (::tcgetattr(m_slave, &mode) != 0) {
        *error = systemError("tcgetattr");
        closePty();
        return false;
    }
    // Raw: no echo of the answers, no CR to LF translation either way.
    ::cfmakeraw(&mode);
    ::cfsetispeed(&mode, B115200);
    ::cfsetospeed(&mode, B115200);
    if (::tcsetattr(m_slave, TCSANOW, &mode) != 0) {
        *error = systemError("tcsetattr");
        closePty();
        return false;
    }
    // With the master nonblocking, readFromPc and flush can loop until EAGAIN without ever
    // blocking the event loop.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags < 0 || ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error = systemError("fcntl");
        closePty();
        return false;
    }
    // The read notifier stays enabled. The write notifier starts disabled because an empty queue
    // with a writable master would fire it without end; flush enables it only while bytes wait.
    m_readable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_readable.get(), &QSocketNotifier::activated, this, &PtyServer::readFromPc);
    m_writable = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    connect(m_writable.get(), &QSocketNotifier::activated, this, &PtyServer::flush);
    return true;
}

void PtyServer::readFromPc()
{
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            // receive can lead to closePty within this very call, leaving m_master at -1; the loop
            // must not read the closed descriptor again.
            m_instrument.receive(QByteArrayView(buffer, n));
            if (m_master < 0) // the instrument hung up meanwhile
                return;
            continue;
        }
        // EINTR retries the read. End of file or any other error ends the drain until the notifier
        // fires again.
        if (n < 0 && errno == EINTR)
            continue;
        return; // EAGAIN: all read; EIO cannot last while m_slave is held
    }
}

void PtyServer::writeToPc(const QByteArray& bytes)
{
    // Answers made while the line is down are discarded rather than kept for the next pty.
    if (m_master < 0)
        return;
    // Appending before flushing keeps the order: new bytes go after any still waiting.
    m_outgoing.append(bytes);
    flush();
}

void PtyServer::flush()
{
    // A partial write removes only what was taken. For example, with 100 bytes queued and write
    // returning 60, 40 stay and are tried again; EAGAIN then leaves them for the write notifier.
    while (!m_outgoing.isEmpty() && m_master >= 0) {
        const ssize_t n =
            ::write(m_master, m_outgoing.constData(), static_cast<std::size_t>(m_outgoing.size()));
        if (n > 0) {
            m_outgoing.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full: wait until the PC reads
    }
    // After closePty the notifier is null, hence the check.
    if (m_writable)
        m_writable->setEnabled(!m_outgoing.isEmpty());
}

// The notifiers go first so that none watches a closed descriptor. Queued output is dropped so it
// never reaches the next pty. The -1 checks let this run any number of times.
void PtyServer::closePty()
{
    m_readable.reset();
    m_writable.reset();
    m_outgoing.clear();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
}

} // namespace fluxport::sim
