/*
 * Draws one concrete fault for a given kind. It picks a command line uniformly from the fault-free
 * wire log and fills the one matching switch group in sim::Faults, leaving the others at their
 * defaults. The draws always come in the same order, so the same generator state and wire log give
 * the same fault. describe renders the fault's figures for the report.
 */
#include "DrawnFault.h"

namespace fluxport::campaign {

namespace {

int uniform(std::mt19937& random, int low, int high)
{
    // Both bounds are inclusive, and a new distribution is built for each draw.
    return std::uniform_int_distribution<int>(low, high)(random);
}

} // namespace

const char* kindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Silence:
        return "silence";
    case FaultKind::Late:
        return "late";
    case FaultKind::Split:
        return "split";
    case FaultKind::Garble:
        return "garbled";
    case FaultKind::Truncate:
        return "truncated";
    case FaultKind::HangUp:
        return "hang-up";
    case FaultKind::HangUpReturn:
        return "hang-up and return";
    case FaultKind::DropAnswer:
        return "dropped answer";
    }
    return "?";
}

DrawnFault drawFault(FaultKind kind, const QStringList& wire, std::mt19937& random)
{
    DrawnFault d;
    d.kind = kind;
    // The wire log must not be empty, because the range 1..0 is invalid. With 12 lines, the number
    // lies in 1..12 and the command is wire.at(number - 1).
    d.commandNumber = uniform(random, 1, static_cast<int>(wire.size()));
    d.command = wire.at(d.commandNumber - 1);
    // Prefix-selected faults name the whole command line: they hit it, and
    // any later line that repeats it.
    const QStringList on{d.command};
    sim::Faults& f = d.faults;
    switch (kind) {
    case FaultKind::Silence:
        f.silent.on = on;
        break;
    case FaultKind::Late:
        // Half within the console tool's wait of about a second, half
        // arriving after it (into whatever the PC does next).
        f.delay = {uniform(random, 0, 1) == 0 ? uniform(random, 50, 600)
                                              : uniform(random, 1200, 2500),
                   on};
        break;
    case FaultKind::Split:
        // The piece is 1 to 40 bytes and each pause 5 to 150 ms. The braced list evaluates left to
        // right, which keeps the draw order fixed.
        f.split = {uniform(random, 1, 40), uniform(random, 5, 150), on};
        break;
    case FaultKind::Garble:
        // The seed is the generator's raw output and is drawn before the 1 to 3 replaced bytes.
        f.garble = {true, static_cast<quint32>(random()), uniform(random, 1, 3), on};
        break;
    case FaultKind::Truncate:
        // A kept length of 0 leaves none of the answer.
        f.truncate = {uniform(random, 0, 20), on};
        break;
    case FaultKind::HangUp:
        // Hang-ups and dropped answers are keyed by the command's number, not its text, so they
        // hit only that one position and not later repeats of the same line. A return delay of 0
        // is the hang-up for good.
        f.hangUp = {d.commandNumber, 0};
        break;
    case FaultKind::HangUpReturn:
        f.hangUp = {d.commandNumber, uniform(random, 100, 1500)};
        break;
    case FaultKind::DropAnswer:
        f.drop = {d.commandNumber};
        break;
    }
    return d;
}

QString DrawnFault::describe() const
{
    // Only kinds with figures add a suffix. A late fault at command 2 with 450 ms reads: late at
    // command 2 "<command>" 450 ms.
    QString figures;
    switch (kind) {
    case FaultKind::Late:
        figures = QStringLiteral(" %1 ms").arg(faults.delay.ms);
        break;
    case FaultKind::Split:
        figures = QStringLiteral(" %1 bytes, %2 ms pauses")
                      .arg(faults.split.pieceBytes)
                      .arg(faults.split.pauseMs);
        break;
    case FaultKind::Garble:
        figures =
            QStringLiteral(" seed %1, %2 bytes").arg(faults.garble.seed).arg(faults.garble.bytes);
        break;
    case FaultKind::Truncate:
        figures = QStringLiteral(" keeping %1 bytes").arg(faults.truncate.keepBytes);
        break;
    case FaultKind::HangUpReturn:
        figures = QStringLiteral(", back after %1 ms").arg(faults.hangUp.returnAfterMs);
        break;
    default:
        break;
    }
    return QStringLiteral("%1 at command %2 \"%3\"%4")
        .arg(QString::fromLatin1(kindName(kind)))
        .arg(commandNumber)
        .arg(command, figures);
}

} // namespace fluxport::campaign
