/*
 * Adapts the BleTransport signals to a byte transport. The constructor routes reported values to
 * notified, which appends to the answer buffer, write confirmations to CharacteristicWrite and
 * drops to linkDown. write splits a line into 16-byte chunks that writeChunks sends through
 * writeValue. m_unconfirmed counts every write not yet confirmed, while m_waitingForConfirmation
 * marks a paced line parked until that count reaches zero. close sets m_disconnectRequested so
 * linkDown can tell an asked disconnect from a lost line.
 */
#include "link/ble/MldpTransport.h"

#include "common/DiagnosticLog.h"
#include "common/Funcs.h"
#include "link/ble/BleTransport.h"
#include "link/ble/MldpProfile.h"

#include <QDateTime>

#include <utility>

namespace fluxport::link::ble {

namespace {

const QString kWriteRefused = QStringLiteral("write refused");

QString now()
{
    return common::IsoDatetime(QDateTime::currentDateTime());
}

} // namespace

MldpTransport::MldpTransport(BleTransport& stack, common::DiagnosticLog& log, QObject* parent)
    : ByteTransport(parent)
    , m_stack(stack)
    , m_log(log)
{
    // Every value the stack reports is taken, whatever its characteristic; notified only checks
    // that the transport is attached.
    connect(&stack, &BleTransport::characteristicRead, this,
            [this](const GattCharacteristicInfo&, const QByteArray& value, int status) {
                notified(value, status);
            });
    connect(&stack, &BleTransport::characteristicWritten, this,
            [this](const GattCharacteristicInfo&, int status) { CharacteristicWrite(status); });
    connect(&stack, &BleTransport::disconnected, this, &MldpTransport::linkDown);
}

MldpTransport::~MldpTransport() = default;

void MldpTransport::attach(const GattCharacteristicInfo& data, const QString& deviceName)
{
    m_data = data;
    m_deviceName = deviceName;
    m_in.clear();
    abandonWrite();
}

void MldpTransport::detach()
{
    m_data.reset();
    m_in.clear();
    abandonWrite();
    m_disconnectRequested = false;
}

void MldpTransport::forgetConfirmations()
{
    m_unconfirmed = 0;
}

bool MldpTransport::open()
{
    if (isOpen())
        return true;
    m_errorString = QStringLiteral("the Bluetooth LE link is not set up");
    return false;
}

void MldpTransport::close()
{
    m_disconnectRequested = true;
    m_stack.disconnectFromDevice();
}

bool MldpTransport::isOpen() const
{
    return attached() && m_stack.isConnected();
}

ByteTransport::Write MldpTransport::write(const QByteArray& bytes)
{
    if (!m_data)
        return Write::Dropped;
    // An empty line still goes out as one empty write, counted and confirmed like any chunk.
    if (bytes.isEmpty()) {
        if (!writeValue(QByteArray())) {
            m_errorString = kWriteRefused;
            m_log.append(kWriteRefused);
            return Write::Failed;
        }
        m_log.append(QStringLiteral("start: 0 ") + now());
        return Write::Written;
    }
    m_log.append(QStringLiteral("start: ") + common::Intstr(static_cast<qint32>(bytes.size()), 0) +
                 QStringLiteral(" ") + now());
    m_out = bytes;
    m_written = 0;
    // Only the instrument's write commands are paced by the module's
    // confirmations; its buffer takes a short command whole.
    m_paced = bytes.startsWith('W');
    return writeChunks();
}

ByteTransport::Write MldpTransport::writeChunks()
{
    while (m_written < m_out.size()) {
        const qsizetype start = m_written;
        m_written += kChunkChars;
        if (!writeValue(m_out.mid(start, kChunkChars))) {
            m_out.clear();
            m_errorString = kWriteRefused;
            m_log.append(kWriteRefused);
            return Write::Failed;
        }
        // 1-based start position below the length: every chunk except one
        // holding the terminator alone.
        if (m_paced && start + 1 < m_out.size()) {
            m_waitingForConfirmation = true;
            return Write::Pending;
        }
    }
    m_out.clear();
    return Write::Written;
}

bool MldpTransport::writeValue(const QByteArray& value)
{
    // Counted before the call, so a confirmation delivered during it finds the write already
    // counted.
    ++m_unconfirmed;
    if (m_stack.writeCharacteristic(kMldpService.toString(), m_data->uuid, value))
        return true;
    // Refused at once (the link is down): no confirmation will come.
    --m_unconfirmed;
    return false;
}

void MldpTransport::abandonWrite()
{
    m_out.clear();
    m_waitingForConfirmation = false;
    m_unconfirmed = 0;
}

void MldpTransport::CharacteristicWrite(int status)
{
    if (status != 0) {
        m_errorString = QStringLiteral("write error: ") + common::Intstr(status, 0);
        m_log.append(m_errorString);
        m_out.clear();
        m_waitingForConfirmation = false;
        emit errorOccurred(m_errorString);
        return;
    }
    // Kept from going below zero by a stray confirmation after forgetConfirmations or
    // abandonWrite.
    if (m_unconfirmed > 0)
        --m_unconfirmed;
    // Only the last outstanding confirmation resumes the line: with two earlier writes
    // unconfirmed, the paced chunk makes three, and the third confirmation sends the next chunk.
    if (!m_waitingForConfirmation || m_unconfirmed > 0)
        return;
    m_waitingForConfirmation = false;
    // writeChunks may park again with Pending; writeConfirmed goes out only once the whole line is
    // Written.
    switch (writeChunks()) {
    case Write::Written:
        emit writeConfirmed();
        break;
    case Write::Failed:
        emit errorOccurred(m_errorString);
        break;
    case Write::Pending:
    case Write::Dropped:
        break;
    }
}

void MldpTransport::notified(const QByteArray& value, int status)
{
    if (status != 0 || !m_data)
        return;
    m_in.append(value);
    emit bytesArrived();
}

void MldpTransport::linkDown()
{
    // Reads and clears the flag in one step, so only the first drop after close() counts as asked
    // for.
    const bool asked = std::exchange(m_disconnectRequested, false);
    if (!asked)
        m_lineLost = true;
    m_out.clear();
    m_waitingForConfirmation = false;
    m_errorString = asked ? QStringLiteral("disconnected")
                          : QStringLiteral("the link to the instrument dropped");
    emit lost(m_errorString);
}

} // namespace fluxport::link::ble
