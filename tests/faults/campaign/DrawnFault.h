#pragma once
// One line fault drawn at random for a job of the fault campaign: a kind, the
// command line it hits (counted from 1 in the fault-free job's wire log) and
// the simulator's fault switches that make it happen. The same generator
// state and wire log give the same fault.

#include "simulator/Faults.h"

#include <QString>
#include <QStringList>

#include <array>
#include <random>

namespace fluxport::campaign {

enum class FaultKind {
    Silence,      // no answer, the command not carried out
    Late,         // the answer starts late (within the wait or well beyond it)
    Split,        // the answer in pieces with pauses
    Garble,       // bytes of the answer replaced
    Truncate,     // the answer cut short, no terminator
    HangUp,       // the line drops for good
    HangUpReturn, // the line drops and the instrument is back after a pause
    DropAnswer,   // carried out, the answer lost
};

inline constexpr std::array kAllKinds{
    FaultKind::Silence,  FaultKind::Late,   FaultKind::Split,        FaultKind::Garble,
    FaultKind::Truncate, FaultKind::HangUp, FaultKind::HangUpReturn, FaultKind::DropAnswer};

const char* kindName(FaultKind kind);

struct DrawnFault
{
    FaultKind kind = FaultKind::Silence;
    int commandNumber = 0; // 1-based, in the fault-free wire log
    QString command;       // that command line
    sim::Faults faults;
    // One line for the report: kind, command and the fault's figures.
    QString describe() const;
};

// A fault of `kind` at a command drawn from `wire` (not empty).
DrawnFault drawFault(FaultKind kind, const QStringList& wire, std::mt19937& random);

} // namespace fluxport::campaign
