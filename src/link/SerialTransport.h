#pragma once
// The serial line as a byte transport: the instrument's USB adapter, a
// pseudo-terminal, or whatever device TSerial was given (its device factory:
// the in-process simulator, test lines). Only TSerial's operations and its
// events are used, so a platform's own serial class behind TSerial serves
// as well.
//
// Traits: one byte per character (Latin-1), an answer line ends at the first
// carriage return, bytes that arrive behind it or between two commands stay
// queued for the next one (a drain removes them), and a missing answer is
// told with "Keine Antwort vom Messgerät".
//
// Writes go out at once and are never refused here: on a port that is not
// open nothing reaches the line and the wait for the answer runs out.

#include "link/ByteTransport.h"

namespace fluxport::link {

class TSerial;

class SerialTransport : public ByteTransport
{
    Q_OBJECT
public:
    // `port` must outlive the transport; its events are the transport's
    // until the transport goes.
    explicit SerialTransport(TSerial& port, QObject* parent = nullptr);
    ~SerialTransport() override;

    Traits traits() const override
    {
        return {.codec = LineCodec::Latin1,
                .lineEnd = LineEnd::FirstTerminator,
                .keepsInputBetweenCommands = true,
                .tellsNoAnswer = true};
    }
    // Opens the port again with its settings, then switches DTR and RTS on.
    bool open() override;
    void close() override;
    bool isOpen() const override;
    Write write(const QByteArray& bytes) override;
    QByteArrayView received() override;
    void consume(qsizetype count) override;
    bool lineLost() const override;
    QString lineName() const override;
    QString errorString() const override;

private:
    TSerial& m_port;
    // Read from the port, not consumed yet: what followed the last answer
    // line. A new open starts without it.
    QByteArray m_in;
};

} // namespace fluxport::link
