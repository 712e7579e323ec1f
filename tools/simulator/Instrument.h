#pragma once
// The simulated instrument: a profile's memory, the command set, and the
// line behaviour (faults, pacing, hang-up). Bytes from the PC go into
// receive(); every command line (up to its CR) is logged, carried out and
// answered through bytesOut, always later from the event loop, never inside
// receive(). Answers are Latin-1 bytes ending in one CR.
//
// One instrument serves one line at a time (a SimulatorDevice in-process, or
// the pty of fluxport-sim). Its memory lasts as long as the object: a send
// followed by a fetch on a new device sees what was sent.
//
// The command set, the keys and the error answer "?" are described in
// CommandHandler.h; the faults in Faults.h.
//
// A line longer than 4096 bytes is cut there (the rest up to the CR is
// dropped), which gives the error answer.
//
// With a baud rate the line is paced both ways: the answers leave at that
// rate, and a command counts as received only once its last byte could
// have arrived at it (the PC's bytes come in at once over a pty or in
// process, a real line would carry them for as long).

#include "common/InstrumentCodes.h"
#include "simulator/CommandHandler.h"
#include "simulator/Faults.h"
#include "simulator/InstrumentMemory.h"
#include "simulator/LineOutput.h"
#include "simulator/Profile.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>
#include <random>

namespace fluxport::sim {

class Instrument : public QObject
{
    Q_OBJECT
public:
    explicit Instrument(const Profile& profile, QObject* parent = nullptr);
    ~Instrument() override;

    const Profile& profile() const { return m_profile; }
    // What the profile held that could not be encoded; empty for a sound
    // profile. The instrument still runs (faulty fields hold '*').
    const QStringList& profileErrors() const { return m_memory.errors(); }

    // Line behaviour; taken from the profile at construction, changeable at
    // any time (the garble generator restarts from its seed).
    void setFaults(const Faults& faults);
    const Faults& faults() const { return m_faults; }
    // Pacing of the line in bit/s (10 bits a byte); 0: none.
    void setBaud(int bitsPerSecond) { m_output.setBaud(bitsPerSecond); }
    int baud() const { return m_output.baud(); }
    void setCodes(const common::InstrumentCodes& codes) { m_handler.setCodes(codes); }
    const common::InstrumentCodes& codes() const { return m_handler.codes(); }

    // Bytes the PC sent.
    void receive(QByteArrayView bytes);
    // True while the line is down after a hang-up (for good, or until the
    // hang-up fault's return).
    bool lineDown() const { return m_output.down(); }
    // Every command line received, exactly, in order (kept unless switched
    // off; a long-running server logs through commandReceived instead).
    const QStringList& wireLog() const { return m_wireLog; }
    void setKeepWireLog(bool keep) { m_keepWireLog = keep; }

    // The answer to one command line as the command set gives it, without CR
    // and without faults, logging or timing; std::nullopt for lines that get
    // no answer. Changes the memory like the same line on the wire.
    std::optional<QByteArray> respond(const QString& line) { return m_handler.handle(line); }

    // What went over the line so far: command lines received, bytes received
    // (terminators included), answer bytes sent.
    struct LineTotals
    {
        qint64 commands = 0;
        qint64 bytesIn = 0;
        qint64 bytesOut = 0;
    };
    const LineTotals& totals() const { return m_totals; }

    InstrumentMemory& memory() { return m_memory; }
    const CommandHandler& commands() const { return m_handler; }

signals:
    // A command line arrived (before it is carried out).
    void commandReceived(const QString& line);
    // Answer bytes leave the instrument now.
    void bytesOut(const QByteArray& bytes);
    // The line hung up; nothing more is received or sent until lineRestored.
    void lineDropped();
    // The line is back after a hang-up with a return.
    void lineRestored();

private:
    // `receivedNs`: when the line's last byte arrived, on the output's clock.
    void processLine(const QString& line, qint64 receivedNs);
    void restoreLine();

    Profile m_profile;
    InstrumentMemory m_memory;
    CommandHandler m_handler;
    LineOutput m_output;
    Faults m_faults;
    std::mt19937 m_random;
    QByteArray m_pending;
    bool m_hangingUp = false;
    LineTotals m_totals;
    qint64 m_inputFreeNs = 0; // when the PC's bytes received so far have all arrived
    bool m_keepWireLog = true;
    QStringList m_wireLog;
};

} // namespace fluxport::sim
