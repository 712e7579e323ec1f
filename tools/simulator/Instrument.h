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
    // Pacing of the answers in bit/s (10 bits a byte); 0: none.
    void setBaud(int bitsPerSecond) { m_output.setBaud(bitsPerSecond); }
    int baud() const { return m_output.baud(); }
    void setCodes(const common::InstrumentCodes& codes) { m_handler.setCodes(codes); }
    const common::InstrumentCodes& codes() const { return m_handler.codes(); }

    // Bytes the PC sent.
    void receive(QByteArrayView bytes);
    // True once the line has hung up (for good).
    bool lineDown() const { return m_output.down(); }
    // Every command line received, exactly, in order (kept unless switched
    // off; a long-running server logs through commandReceived instead).
    const QStringList& wireLog() const { return m_wireLog; }
    void setKeepWireLog(bool keep) { m_keepWireLog = keep; }

    // The answer to one command line as the command set gives it, without CR
    // and without faults, logging or timing; std::nullopt for lines that get
    // no answer. Changes the memory like the same line on the wire.
    std::optional<QByteArray> respond(const QString& line) { return m_handler.handle(line); }

    InstrumentMemory& memory() { return m_memory; }
    const CommandHandler& commands() const { return m_handler; }

signals:
    // A command line arrived (before it is carried out).
    void commandReceived(const QString& line);
    // Answer bytes leave the instrument now.
    void bytesOut(const QByteArray& bytes);
    // The line hung up; nothing more is received or sent.
    void lineDropped();

private:
    void processLine(const QString& line);

    Profile m_profile;
    InstrumentMemory m_memory;
    CommandHandler m_handler;
    LineOutput m_output;
    Faults m_faults;
    std::mt19937 m_random;
    QByteArray m_pending;
    bool m_hangingUp = false;
    int m_commandCount = 0;
    bool m_keepWireLog = true;
    QStringList m_wireLog;
};

} // namespace fluxport::sim
