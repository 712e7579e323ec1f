#pragma once
// A stand-in for the instrument's serial line: records every byte written and
// answers each command line (ended by a carriage return) with the next reply
// of its script. Replies arrive later, through the event loop, one chunk per
// timer event, the way bytes trickle in from a real port.

#include "link/TSerial.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <memory>

namespace fluxport::linktest {

class ScriptedDevice : public QIODevice
{
    Q_OBJECT
public:
    struct Reply
    {
        QList<QByteArray> chunks; // delivered in order, each `gapMs` after the one before
        int gapMs = 0;
        bool hangUp = false; // after the last chunk the line goes away
    };

    explicit ScriptedDevice(QObject* parent = nullptr);
    ~ScriptedDevice() override;

    // Answers the next command line. A command with no reply left meets
    // silence.
    void queueReply(Reply reply);
    void queueReply(const QByteArray& bytes) { queueReply(Reply{{bytes}}); }
    // Bytes nobody asked for, delivered after `delayMs`.
    void deliverLater(const QByteArray& bytes, int delayMs = 0);
    // The other end goes away after `delayMs` (readChannelFinished).
    void hangUpLater(int delayMs = 0);
    void setRefuseOpen(bool refuse) { m_refuseOpen = refuse; }

    const QByteArray& written() const { return m_written; }
    const QList<QByteArray>& commandLines() const { return m_lines; }
    qint64 queuedForReading() const { return m_incoming.size(); }

    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

signals:
    void commandLineReceived(const QByteArray& line);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void play(Reply reply, int index);
    void arrive(const QByteArray& bytes);
    void hangUpNow();

    std::deque<Reply> m_replies;
    QByteArray m_incoming;
    QByteArray m_written;
    QByteArray m_partialLine;
    QList<QByteArray> m_lines;
    bool m_refuseOpen = false;
    bool m_hungUp = false;
};

// Hands out ScriptedDevices to a TSerial and remembers which port names were
// asked for. A device prepared with prepare() is handed out next; otherwise
// a fresh, silent one.
class ScriptedDeviceFactory
{
public:
    link::TSerial::DeviceFactory factory();
    ScriptedDevice& prepare();
    // The device handed out last (null once its TSerial let it go).
    ScriptedDevice* current() const { return m_current; }
    const QStringList& requestedNames() const { return m_names; }
    // Port names whose devices refuse to open.
    void refuseOpenOf(const QString& name) { m_refused.append(name); }

private:
    std::unique_ptr<ScriptedDevice> m_next;
    QPointer<ScriptedDevice> m_current;
    QStringList m_names;
    QStringList m_refused;
};

} // namespace fluxport::linktest
