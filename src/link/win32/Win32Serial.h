#pragma once
// One Windows serial device ("COM7") through the Windows serial API, as a
// QIODevice: CreateFileW on "\\.\COM7" (exclusive, existing device only,
// overlapped), SetupComm for the queue sizes, a device control block applied
// with SetCommState, ClearCommError for the queue fill levels, ReadFile and
// WriteFile for the bytes.
//
// Reads never wait: the device keeps one read in flight, which ends when
// bytes have arrived and the line has been quiet for a millisecond (an
// interval time-out). A thread of the device's own waits for that read's
// event and posts the device a call, which takes the bytes, starts the next
// read and emits readyRead; the waiting thread touches nothing else, and is
// stopped and joined when the device closes. A posted call is delivered
// also while a native modal loop runs (the window moved or resized, a
// system dialog open), so answers keep arriving there; the completion
// routines of ReadFileEx, by contrast, would wait for an alertable wait that
// such a loop never makes. (A wait for received characters, WaitCommEvent,
// would serve as well on Windows, but Wine cannot wait for events on a
// terminal, and the tests run the programs under Wine.)
//
// A write returns when the driver has taken every byte, or fails (-1) when
// it has not within writeTimeLimitMs of the bytes at the line's speed: the
// write is then cancelled, so a stalled driver cannot hold the program.
//
// When the device goes away (adapter pulled, the far end of a mapped
// terminal hung up) a failing read or fill-level query emits lineLost
// once, with the system's error text.
//
// The device is used from the thread that opened it, which must run an
// event loop (or process events) for reads to end.

#include "link/SerialPortDevice.h"
#include "link/win32/DeviceControlBlock.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace fluxport::link {

class Win32Serial : public QIODevice
{
    Q_OBJECT
public:
    explicit Win32Serial(const QString& portName, QObject* parent = nullptr);
    ~Win32Serial() override;

    // The path CreateFileW opens: "\\.\COM7" for "COM7" (any letter case,
    // any number of digits) and for "\\.\COM7"; other names as given.
    static QString devicePath(const QString& portName);
    // True when the system has a default configuration for the port
    // (GetDefaultCommConfigW on "COM7").
    static bool exists(const QString& portName);

    // Opens the device for reading and writing, exclusively, unbuffered
    // (the mode's other flags are ignored). False, with errorString(), when
    // the device is missing or held by another program.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override;
    // Bytes received and not read yet. Clears a pending line error of the
    // driver (ClearCommError).
    qint64 bytesAvailable() const override;
    // Bytes in the driver's transmit queue.
    qint64 bytesToWrite() const override;

    // SetupComm; false when the driver refuses.
    bool setQueueSizes(quint32 inQueue, quint32 outQueue);
    // SetCommState with `block`, kept for setModemLine. False, with
    // errorString(), when the driver refuses a setting.
    bool applyControlBlock(const DeviceControlBlock& block);
    // Sets or clears dcb::RTS_flag / dcb::DTR_flag in the kept block and
    // applies it again; false when the driver refuses.
    bool setModemLine(quint32 lineFlag, bool on);
    const DeviceControlBlock& controlBlock() const;
    // Why the last open or control block was refused (CreateFileW's "not
    // found" and "access denied", a held port among them); none after a
    // success.
    PortOpenError openError() const;

signals:
    void lineLost(const QString& reason);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fluxport::link
