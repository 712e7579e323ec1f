#pragma once
// The bottom layer of the link: a line that carries bytes to the instrument
// and back, with no framing of its own. Above it sit the line framer
// (LineFramer.h: one answer line ends at the first carriage return), the
// command transaction (CommandTransaction.h: one command line out, one answer
// line back, the time-out and the error latch) and the instrument protocol
// (the fetch and the send). Implementations: SerialTransport (the serial
// port, TSerial) and ble::MldpTransport (the RN4020 data profile over a
// Bluetooth LE stack).
//
// Contract for every implementation:
//  - Nothing blocks and nothing waits: writes are handed on, arrived bytes
//    are kept until they are consumed. Waiting is the transaction's business.
//  - Events (the signals below) come from the event loop of the thread that
//    owns the transport, never from inside a call.
//  - Where the two links differ in what the user sees, traits() says so;
//    the transaction has no other knowledge of the transport it runs on.

#include "link/LineFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

namespace fluxport::link {

class ByteTransport : public QObject
{
    Q_OBJECT
public:
    struct Traits
    {
        // How text becomes bytes on the line and back.
        LineCodec codec = LineCodec::Latin1;
        // Where an answer line ends (LineFormat.h). Either way a terminator
        // alone is an empty line.
        LineEnd lineEnd = LineEnd::FirstTerminator;
        // Bytes that arrive while no transaction runs stay queued for the next
        // one (serial line) instead of being dropped when it begins (the radio
        // link's answer buffer is emptied at every command).
        bool keepsInputBetweenCommands = true;
        // A transaction that gets no answer line (time-out or a line gone)
        // shows "Keine Antwort vom Messgerät" and leaves what arrived in the
        // answer; otherwise it fails silently with an empty answer.
        bool tellsNoAnswer = true;
    };

    enum class Write {
        Written, // every byte has been handed to the line
        Pending, // the rest follows by itself: writeConfirmed or errorOccurred comes later
        Dropped, // nothing went out and nothing will (no data path); not an error here
        Failed   // refused: nothing more goes out
    };

    using QObject::QObject;
    ~ByteTransport() override = default;

    virtual Traits traits() const = 0;

    // Makes the line usable again after it was closed or lost; true when it
    // is usable now, false with errorString() set otherwise.
    virtual bool open() = 0;
    // Ends the line; bytes not consumed are dropped.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Hands `bytes` (one command line with its terminator) to the line.
    virtual Write write(const QByteArray& bytes) = 0;
    // Gives up the unwritten rest of a Pending write (its confirmation did
    // not come in time, or the program is closing).
    virtual void abandonWrite() {}

    // The bytes that arrived and were not consumed yet, oldest first. Never
    // waits. The view is valid until the next call of any member.
    virtual QByteArrayView received() = 0;
    // Removes the first `count` bytes of received().
    virtual void consume(qsizetype count) = 0;

    // The line went away and has not been taken up again.
    virtual bool lineLost() const = 0;
    // What the log calls the line ("/dev/ttyUSB0", the instrument's name).
    virtual QString lineName() const = 0;
    // Why the last open failed or the line went away.
    virtual QString errorString() const = 0;

signals:
    void bytesArrived();
    // A Pending write has gone out completely.
    void writeConfirmed();
    // The line went away (also when the program asked for it).
    void lost(const QString& reason);
    // A write failed after write() had returned.
    void errorOccurred(const QString& reason);
};

} // namespace fluxport::link
