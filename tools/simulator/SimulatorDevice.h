#pragma once
// The PC's end of a line to a simulated instrument, in-process: a sequential
// QIODevice that behaves like an open serial port. write() hands the bytes to
// the instrument and returns at once; answer bytes arrive later from the
// event loop and announce themselves with readyRead (never from inside
// write()); bytesAvailable() tells how many wait.
//
// When the instrument hangs up (or is destroyed): readChannelFinished is
// emitted, write() fails with -1 and an errorString, read() returns what was
// left and then nothing (0 bytes). Opening a device on an instrument whose
// line is down fails.
//
// The device does not own the instrument, which must outlive it. Several
// devices may be made on one instrument one after the other (a job opens and
// closes its line); only open devices receive answers.

#include <QByteArray>
#include <QIODevice>
#include <QPointer>

namespace fluxport::sim {

class Instrument;

class SimulatorDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit SimulatorDevice(Instrument& instrument, QObject* parent = nullptr);
    ~SimulatorDevice() override;

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;
    bool canReadLine() const override;
    // As a serial port: waits in a local event loop for answer bytes, at most
    // `msecs` milliseconds (-1: no limit); false on time-out or hang-up.
    bool waitForReadyRead(int msecs) override;
    // Writes are taken at once: true while the device is open and the line up.
    bool waitForBytesWritten(int msecs) override;
    // True once the line hung up while this device was open.
    bool hungUp() const { return m_hungUp; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void answerBytes(const QByteArray& bytes);
    void lineDropped();

    QPointer<Instrument> m_instrument;
    QByteArray m_received;
    bool m_hungUp = false;
    QMetaObject::Connection m_bytes;
    QMetaObject::Connection m_drop;
    QMetaObject::Connection m_gone;
};

} // namespace fluxport::sim
