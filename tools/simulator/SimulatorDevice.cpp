/*
 * A QIODevice that stands in for an open serial port in-process. writeData passes bytes straight
 * to Instrument::receive, and bytesOut answers collect in m_received and are announced with
 * readyRead. open makes three connections to the instrument and keeps them so close and the
 * destructor can cut exactly those. A drop or the instrument's destruction sets m_hungUp; from
 * then on writes fail and reads only drain what is left.
 */
#include "simulator/SimulatorDevice.h"

#include "simulator/Instrument.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace fluxport::sim {

SimulatorDevice::SimulatorDevice(Instrument& instrument, QObject* parent)
    : QIODevice(parent)
    , m_instrument(&instrument)
{}

SimulatorDevice::~SimulatorDevice()
{
    // The connections are cut here too because the device may be destroyed while still open.
    disconnect(m_bytes);
    disconnect(m_drop);
    disconnect(m_gone);
}

bool SimulatorDevice::open(OpenMode mode)
{
    // m_instrument becomes null once the instrument is destroyed, so opening then fails as it does
    // on a down line.
    if (!m_instrument || m_instrument->lineDown()) {
        setErrorString(tr("The line to the instrument is down"));
        return false;
    }
    // Unbuffered keeps QIODevice from holding a read buffer of its own, so reads come straight
    // from m_received.
    if (!QIODevice::open(mode | QIODevice::Unbuffered))
        return false;
    // Each open starts empty and not hung up, so a device reopened after the line returned works
    // again.
    m_received.clear();
    m_hungUp = false;
    m_bytes = connect(m_instrument, &Instrument::bytesOut, this, &SimulatorDevice::answerBytes);
    m_drop = connect(m_instrument, &Instrument::lineDropped, this, &SimulatorDevice::lineDropped);
    m_gone = connect(m_instrument, &QObject::destroyed, this, &SimulatorDevice::lineDropped);
    return true;
}

void SimulatorDevice::close()
{
    disconnect(m_bytes);
    disconnect(m_drop);
    disconnect(m_gone);
    m_received.clear();
    QIODevice::close();
}

qint64 SimulatorDevice::bytesAvailable() const
{
    return m_received.size() + QIODevice::bytesAvailable();
}

bool SimulatorDevice::canReadLine() const
{
    return m_received.contains('\n') || QIODevice::canReadLine();
}

bool SimulatorDevice::atEnd() const
{
    // While the line is up, an empty buffer is not the end, because more answers may come.
    return m_hungUp && bytesAvailable() == 0;
}

bool SimulatorDevice::waitForReadyRead(int msecs)
{
    if (!isOpen())
        return false;
    if (bytesAvailable() > 0)
        return true;
    if (m_hungUp)
        return false;
    // The loop ends on new bytes, end of channel, close or time-out. A negative msecs leaves the
    // timer stopped, so the wait has no limit. The state is checked again afterwards because any
    // of these may have ended it.
    QEventLoop loop;
    connect(this, &QIODevice::readyRead, &loop, &QEventLoop::quit);
    connect(this, &QIODevice::readChannelFinished, &loop, &QEventLoop::quit);
    connect(this, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (msecs >= 0)
        timer.start(msecs);
    loop.exec();
    return isOpen() && bytesAvailable() > 0;
}

bool SimulatorDevice::waitForBytesWritten(int)
{
    return isOpen() && !m_hungUp && m_instrument && !m_instrument->lineDown();
}

qint64 SimulatorDevice::readData(char* data, qint64 maxSize)
{
    // Copies min(maxSize, buffered). For example, with 10 bytes buffered and maxSize 4, it returns
    // 4 and leaves 6. It gives 0 rather than -1 when nothing waits, even after a hang-up.
    const qint64 n = std::min<qint64>(maxSize, m_received.size());
    if (n > 0) {
        std::memcpy(data, m_received.constData(), static_cast<std::size_t>(n));
        m_received.remove(0, n);
    }
    return n;
}

qint64 SimulatorDevice::writeData(const char* data, qint64 size)
{
    if (m_hungUp || !m_instrument || m_instrument->lineDown()) {
        setErrorString(tr("The instrument hung up the line"));
        return -1;
    }
    m_instrument->receive(QByteArrayView(data, size));
    // A serial port confirms written bytes later, from the event loop.
    QMetaObject::invokeMethod(
        this, [this, size] { emit bytesWritten(size); }, Qt::QueuedConnection);
    return size;
}

void SimulatorDevice::answerBytes(const QByteArray& bytes)
{
    // Answers that arrive while the device is closed or hung up are dropped, not kept for a later
    // open.
    if (!isOpen() || m_hungUp)
        return;
    m_received.append(bytes);
    emit readyRead();
}

void SimulatorDevice::lineDropped()
{
    // The guard makes readChannelFinished fire at most once per open, even when both lineDropped
    // and destroyed arrive.
    if (!isOpen() || m_hungUp)
        return;
    m_hungUp = true;
    setErrorString(tr("The instrument hung up the line"));
    emit readChannelFinished();
}

} // namespace fluxport::sim
