/*
 * An in-memory serial device for the link. Bytes written are split at carriage returns into
 * command lines, and each line takes the next queued Reply, whose chunks arrive later through
 * single-shot timers. Replies therefore play out only while an event loop runs.
 * ScriptedDeviceFactory hands these devices to TSerial, and prepare lets a test script a device
 * before the link opens it.
 */
#include "ScriptedDevice.h"

#include <QTimer>

namespace fluxport::linktest {

ScriptedDevice::ScriptedDevice(QObject* parent)
    : QIODevice(parent)
{}

ScriptedDevice::~ScriptedDevice() = default;

void ScriptedDevice::queueReply(Reply reply)
{
    m_replies.push_back(std::move(reply));
}

void ScriptedDevice::deliverLater(const QByteArray& bytes, int delayMs)
{
    QTimer::singleShot(delayMs, this, [this, bytes] { arrive(bytes); });
}

void ScriptedDevice::hangUpLater(int delayMs)
{
    QTimer::singleShot(delayMs, this, [this] { hangUpNow(); });
}

bool ScriptedDevice::open(OpenMode mode)
{
    if (m_refuseOpen) {
        setErrorString(QStringLiteral("Permission denied"));
        return false;
    }
    return QIODevice::open(mode);
}

// Counts script bytes not yet read, as well as QIODevice's own buffer, so readers see them.
qint64 ScriptedDevice::bytesAvailable() const
{
    return m_incoming.size() + QIODevice::bytesAvailable();
}

// Returns 0 when nothing has arrived, not -1.
qint64 ScriptedDevice::readData(char* data, qint64 maxSize)
{
    const qint64 n = qMin<qint64>(maxSize, m_incoming.size());
    std::copy_n(m_incoming.constData(), n, data);
    m_incoming.remove(0, n);
    return n;
}

qint64 ScriptedDevice::writeData(const char* data, qint64 size)
{
    // After a hang-up every write fails.
    if (m_hungUp)
        return -1;
    const QByteArray bytes(data, size);
    m_written += bytes;
    for (const char c : bytes) {
        if (c != '\r') {
            m_partialLine += c;
            continue;
        }
        const QByteArray line = std::exchange(m_partialLine, {});
        m_lines.append(line);
        emit commandLineReceived(line);
        if (!m_replies.empty()) {
            Reply reply = std::move(m_replies.front());
            m_replies.pop_front();
            // Each chunk arrives gapMs after the one before it. With gapMs 50 and three chunks,
            // they arrive at 50, 100 and 150 ms, and a hang-up follows at 200 ms.
            QTimer::singleShot(reply.gapMs, this,
                               [this, reply = std::move(reply)] { play(reply, 0); });
        }
    }
    return size;
}

void ScriptedDevice::play(Reply reply, int index)
{
    // A hang-up drops the chunks still to come.
    if (m_hungUp)
        return;
    if (index < reply.chunks.size())
        arrive(reply.chunks.at(index));
    if (index + 1 < reply.chunks.size()) {
        const int gap = reply.gapMs;
        QTimer::singleShot(gap, this,
                           [this, reply = std::move(reply), index] { play(reply, index + 1); });
        return;
    }
    if (reply.hangUp)
        QTimer::singleShot(reply.gapMs, this, [this] { hangUpNow(); });
}

void ScriptedDevice::arrive(const QByteArray& bytes)
{
    // Bytes are dropped before open and after a hang-up.
    if (m_hungUp || !isOpen())
        return;
    m_incoming += bytes;
    emit readyRead();
}

void ScriptedDevice::hangUpNow()
{
    // readChannelFinished is emitted only once.
    if (m_hungUp)
        return;
    m_hungUp = true;
    emit readChannelFinished();
}

link::TSerial::DeviceFactory ScriptedDeviceFactory::factory()
{
    // Uses the prepared device if there is one, else a fresh one. m_current points at the last
    // device handed out but does not own it.
    return [this](const QString& name) -> std::unique_ptr<QIODevice> {
        m_names.append(name);
        std::unique_ptr<ScriptedDevice> device =
            m_next ? std::move(m_next) : std::make_unique<ScriptedDevice>();
        if (m_refused.contains(name))
            device->setRefuseOpen(true);
        m_current = device.get();
        return device;
    };
}

ScriptedDevice& ScriptedDeviceFactory::prepare()
{
    // Repeated calls return the same device until the factory takes it.
    if (!m_next)
        m_next = std::make_unique<ScriptedDevice>();
    return *m_next;
}

} // namespace fluxport::linktest
