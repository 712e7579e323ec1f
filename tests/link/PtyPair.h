#pragma once
// The far end of a pseudo-terminal, played by the test: the link opens the
// terminal's device path like a real serial port, the test reads what was
// sent, answers and hangs up through the master side.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <termios.h>

class QSocketNotifier;

namespace fluxport::linktest {

class PtyPair : public QObject
{
    Q_OBJECT
public:
    PtyPair();
    ~PtyPair() override;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_path; }
    // The terminal's settings as the serial side left them (the two sides
    // share one set).
    termios settings() const;

    void write(const QByteArray& bytes);
    // Everything the serial side has sent and the test has not taken yet.
    QByteArray takeReceived();
    // Answers the next command line received with `reply`; `hangUpAfter`
    // closes the master side right after writing it.
    void queueReply(const QByteArray& reply, bool hangUpAfter = false);
    void hangUp();

signals:
    void received();

private:
    void readMaster();

    int m_master = -1;
    int m_keeper = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_received;
    QByteArray m_line;
    struct Reply
    {
        QByteArray bytes;
        bool hangUpAfter;
    };
    std::deque<Reply> m_replies;
};

} // namespace fluxport::linktest
