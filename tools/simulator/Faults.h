#pragma once
// Line faults of the simulated instrument, each one named switch. They are
// set from a profile's "faults" section, from the command line of
// fluxport-sim, or in-process through Instrument::setFaults().
//
// A fault with an `on` list applies only to command lines that start with one
// of its entries; an empty list means every command line. Command lines are
// counted from 1 in the order they arrive, every line counts (silent ones
// too).
//
// Order of application for one command line:
//   hang-up (the line drops, the command is neither carried out nor answered)
//   -> silent (neither carried out nor answered)
//   -> the command is carried out, the answer made
//   -> dropped answer (carried out, the answer lost)
//   -> garble -> truncate -> delay -> split into pieces -> baud pacing.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

namespace fluxport::sim {

// No answer, and the command is not carried out (as if the instrument never
// saw it): for commands matching `on`, and for every line from the
// `fromCommand`-th on (0: off). Off when `on` is empty and `fromCommand` 0.
struct SilentFault
{
    QStringList on;
    int fromCommand = 0;
    bool active() const { return !on.isEmpty() || fromCommand > 0; }
    bool operator==(const SilentFault&) const = default;
};

// The answer starts `ms` milliseconds late (counted from the moment the line
// is free for it). Off when `ms` is 0.
struct DelayFault
{
    int ms = 0;
    QStringList on;
    bool active() const { return ms > 0; }
    bool operator==(const DelayFault&) const = default;
};

// The answer leaves in pieces of `pieceBytes` bytes with `pauseMs`
// milliseconds of silence between them. Off when `pieceBytes` is 0.
struct SplitFault
{
    int pieceBytes = 0;
    int pauseMs = 0;
    QStringList on;
    bool active() const { return pieceBytes > 0; }
    bool operator==(const SplitFault&) const = default;
};

// `bytes` bytes of the answer (never its terminating CR) are replaced by
// other printable characters at positions drawn from a generator seeded with
// `seed`: the same seed and the same command sequence give the same bytes.
struct GarbleFault
{
    bool enabled = false;
    quint32 seed = 1;
    int bytes = 1;
    QStringList on;
    bool active() const { return enabled; }
    bool operator==(const GarbleFault&) const = default;
};

// Only the first `keepBytes` bytes of the answer leave; the tail, always
// including the CR, is dropped. Off when `keepBytes` is negative.
struct TruncateFault
{
    int keepBytes = -1;
    QStringList on;
    bool active() const { return keepBytes >= 0; }
    bool operator==(const TruncateFault&) const = default;
};

// The line drops when the `afterCommand`-th command line arrives: that line
// is logged but neither carried out nor answered, answers still queued are
// sent first, then the line goes down (SimulatorDevice signals
// readChannelFinished, the pty master is closed). With `returnAfterMs` 0 it
// stays down for good; otherwise the same instrument, memory and all, is back
// that many milliseconds later as an unplugged adapter plugged in again: a
// new device can be opened on it (fluxport-sim makes a new pty and points
// its link there), the device open at the hang-up stays dead. 0: off.
struct HangUpFault
{
    int afterCommand = 0;
    int returnAfterMs = 0;
    bool active() const { return afterCommand > 0; }
    bool operator==(const HangUpFault&) const = default;
};

// The answer to the `atCommand`-th command line is lost on the way: the
// command is carried out (a write is kept), nothing comes back. 0: off.
struct DropFault
{
    int atCommand = 0;
    bool active() const { return atCommand > 0; }
    bool operator==(const DropFault&) const = default;
};

struct Faults
{
    SilentFault silent;
    DelayFault delay;
    SplitFault split;
    GarbleFault garble;
    TruncateFault truncate;
    HangUpFault hangUp;
    DropFault drop;
    bool operator==(const Faults&) const = default;
};

// True when `command` starts with one of `on`, or `on` is empty.
bool faultApplies(const QStringList& on, const QString& command);

// `answer` (ending in CR) with `count` bytes other than the final CR replaced
// by printable characters different from the originals, drawn from `random`.
QByteArray garbled(QByteArray answer, int count, std::mt19937& random);

// The first `keep` bytes of `answer`, at most all but its final byte.
QByteArray truncated(const QByteArray& answer, int keep);

} // namespace fluxport::sim
