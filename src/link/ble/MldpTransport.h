#pragma once
// The RN4020 data profile (MLDP) as a byte transport: bytes go out as writes
// of at most 16 bytes to the data characteristic of the open device, and
// come back as its notifications. The module's write confirmations pace the
// instrument's write commands: a line that begins with "W" waits for the
// confirmation of every chunk before the next one goes out, except for a
// last chunk holding only the terminator; other lines go out chunk after
// chunk. That pacing and the chunking live here and nowhere else.
//
// Traits: Windows-1252 both ways; an answer is complete once what arrived
// ends with a carriage return (one in between stays in the answer); what
// arrived before
// a command is dropped when it goes out (the answer buffer is emptied at
// every command); a missing answer fails silently.
//
// The link itself (discovery, connecting, the services) is the link form's
// (TFormbtle): it attaches the transport to the data characteristic once the
// services are known and detaches it for another device. Until attached,
// writes are dropped and notifications ignored.
//
// Lost line: the link to the device dropped without the program asking for
// it (close()). lineLost() stays true until the program has told the user
// (setLineLost(false)); the platform's reconnection does not clear it.
//
// Log lines: "start: " + byte count + " " + time before every write,
// "write refused", "write error: " + status.

#include "link/ByteTransport.h"
#include "link/ble/BleTypes.h"

#include <optional>

namespace fluxport::common {
class DiagnosticLog;
}

namespace fluxport::link::ble {

class BleTransport;

class MldpTransport : public link::ByteTransport
{
    Q_OBJECT
public:
    // `stack` and `log` must outlive the transport.
    MldpTransport(BleTransport& stack, common::DiagnosticLog& log, QObject* parent = nullptr);
    ~MldpTransport() override;

    // Writes go to `data` (the MLDP data characteristic of the open device
    // `deviceName`) from now on, notifications are taken; confirmations
    // outstanding from before are forgotten.
    void attach(const GattCharacteristicInfo& data, const QString& deviceName);
    // Back to not attached; nothing outstanding. A disconnect the program
    // asked for earlier counts no longer.
    void detach();
    bool attached() const { return m_data.has_value(); }
    // Confirmations outstanding from before a reconnect never come.
    void forgetConfirmations();
    // No write waits for its confirmation (bReadyToWrite).
    bool readyToWrite() const { return m_unconfirmed == 0; }
    void setLineLost(bool lost) { m_lineLost = lost; }

    Traits traits() const override
    {
        return {.codec = LineCodec::Windows1252,
                .lineEnd = LineEnd::TerminatorLast,
                .keepsInputBetweenCommands = false,
                .tellsNoAnswer = false};
    }
    // The radio link is made by the link form (and taken up again by the
    // platform after a drop): true when it is up and attached.
    bool open() override;
    // Ends the link to the device; that disconnect is no lost line.
    void close() override;
    bool isOpen() const override;
    Write write(const QByteArray& bytes) override;
    void abandonWrite() override;
    QByteArrayView received() override { return m_in; }
    void consume(qsizetype count) override { m_in.remove(0, count); }
    bool lineLost() const override { return m_lineLost; }
    QString lineName() const override { return m_deviceName; }
    QString errorString() const override { return m_errorString; }

private:
    // Writes chunks from m_out until one must be confirmed first or all
    // have gone.
    Write writeChunks();
    bool writeValue(const QByteArray& value);
    // The write confirmation event of the data characteristic.
    void CharacteristicWrite(int status);
    void linkDown();
    void notified(const QByteArray& value, int status);

    BleTransport& m_stack;
    common::DiagnosticLog& m_log;
    std::optional<GattCharacteristicInfo> m_data;
    QString m_deviceName;
    QString m_errorString;
    QByteArray m_in;
    // The line being written and how far.
    QByteArray m_out;
    qsizetype m_written = 0;
    bool m_paced = false;
    bool m_waitingForConfirmation = false;
    // Counting keeps a late confirmation of an earlier write from ending
    // the wait for the current one.
    int m_unconfirmed = 0;
    bool m_disconnectRequested = false;
    bool m_lineLost = false;
};

} // namespace fluxport::link::ble
