/*
 * Plays the far end of a serial line on a pseudo-terminal. The constructor opens the master side
 * and a keeper handle on the slave, then a socket notifier calls readMaster whenever the master
 * has bytes. readMaster stores everything in m_received and answers each carriage-return-ended
 * line with the next queued Reply, so queueReply must be called before the line arrives. hangUp
 * closes both handles.
 */
#include "PtyPair.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fluxport::linktest {

PtyPair::PtyPair()
{
    // Non-blocking, so readMaster's loop ends with a failed read once the master is drained
    // instead of waiting.
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    char name[128] = {};
    // On any failure m_master stays -1: isValid is false, and write and settings do nothing.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return;
    }
    // Holding the terminal open ourselves keeps the master side readable
    // while the serial side closes and reopens it.
    m_keeper = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    m_master = fd;
    m_path = QString::fromLocal8Bit(name);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyPair::readMaster);
}

PtyPair::~PtyPair()
{
    hangUp();
}

termios PtyPair::settings() const
{
    termios t{};
    // Without a master the result is an all-zero termios.
    if (m_master >= 0)
        ::tcgetattr(m_master, &t);
    return t;
}

void PtyPair::write(const QByteArray& bytes)
{
    if (m_master < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, bytes.size() - done);
        // Retries only on EINTR; any other error, or a zero-length write, stops with the rest of
        // the bytes unwritten.
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

QByteArray PtyPair::takeReceived()
{
    return std::exchange(m_received, {});
}

void PtyPair::queueReply(const QByteArray& reply, bool hangUpAfter)
{
    m_replies.push_back({reply, hangUpAfter});
}

void PtyPair::hangUp()
{
    m_notifier.reset();
    // Handles are reset to -1, so the destructor's second hangUp does nothing.
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_keeper >= 0) {
        ::close(m_keeper);
        m_keeper = -1;
    }
}

void PtyPair::readMaster()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0) {
            // EIO once the terminal has been hung up on the other side.
            if (n < 0 && errno == EIO && m_notifier)
                m_notifier->setEnabled(false);
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            m_received += c;
            if (c != '\r') {
                m_line += c;
                continue;
            }
            m_line.clear();
            // One reply per carriage return, in queue order: with two replies queued and
            // "A\rB\rC\r" sent, A and B are answered and C gets none.
            if (m_replies.empty())
                continue;
            const Reply reply = m_replies.front();
            m_replies.pop_front();
            write(reply.bytes);
            if (reply.hangUpAfter) {
                // The master is closed now, so the method returns instead of reading again, but it
                // still emits received.
                hangUp();
                emit received();
                return;
            }
        }
    }
    emit received();
}

} // namespace fluxport::linktest
