#pragma once
// Serves an instrument on a pseudo-terminal: the PC opens devicePath() like
// a serial port (any speed; no handshake lines). The line is raw (no echo,
// no CR/LF translation). The server keeps the device's other end open itself,
// so the PC may open and close it as often as it likes.
//
// When the instrument hangs up, the pty is closed: the PC's open device sees
// a hang-up (read errors / end of file), and the path goes away. When the
// line comes back (a hang-up with a return), a new pty is made, usually
// under another path: lineReopened tells it.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace fluxport::sim {

class Instrument;

class PtyServer : public QObject
{
    Q_OBJECT
public:
    // `instrument` must outlive the server.
    explicit PtyServer(Instrument& instrument, QObject* parent = nullptr);
    ~PtyServer() override;

    // Creates the pty; false with the reason in `error`.
    bool start(QString* error);
    // The device the PC opens, e.g. /dev/pts/7.
    QString devicePath() const { return m_path; }

signals:
    // The instrument hung up and the pty is closed.
    void lineClosed();
    // The line is back on a new pty at `devicePath` (empty: it could not be
    // made, with the reason in `error`).
    void lineReopened(const QString& devicePath, const QString& error);

private:
    bool openPty(QString* error);
    void reopen();
    void readFromPc();
    void writeToPc(const QByteArray& bytes);
    void flush();
    void closePty();

    Instrument& m_instrument;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_outgoing;
    std::unique_ptr<QSocketNotifier> m_readable;
    std::unique_ptr<QSocketNotifier> m_writable;
};

} // namespace fluxport::sim
