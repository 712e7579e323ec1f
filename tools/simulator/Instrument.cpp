/*
 * Splits the PC's bytes into CR-terminated command lines and stamps each with the time its last
 * byte could have arrived. Each line is counted, logged and checked against the hang-up and silent
 * faults before the command handler answers it. The answer then passes through the drop, garble,
 * truncate, delay and split faults, and LineOutput queues it. LineOutput's signals feed back into
 * the byte total, bytesOut and the hang-up handling. m_hangingUp and the output's down state stop
 * further input from a hang-up until restoreLine runs.
 */
#include "simulator/Instrument.h"

#include <QTimer>

#include <algorithm>

namespace fluxport::sim {

namespace {
// Once m_pending holds this many bytes, room is 0 and later parts of the same line append nothing
// until its CR arrives.
constexpr qsizetype kMaxLine = 4096;
constexpr char kCr = '\r';
} // namespace

Instrument::Instrument(const Profile& profile, QObject* parent)
    : QObject(parent)
    , m_profile(profile)
    , m_memory(profile)
    , m_handler(profile, m_memory)
{
    setFaults(profile.faults);
    // Both slots hang on the same signal and run in connection order, so the byte total is already
    // updated when bytesOut is re-emitted.
    connect(&m_output, &LineOutput::bytesOut, this,
            [this](const QByteArray& bytes) { m_totals.bytesOut += bytes.size(); });
    connect(&m_output, &LineOutput::bytesOut, this, &Instrument::bytesOut);
    connect(&m_output, &LineOutput::hungUp, this, [this] {
        emit lineDropped();
        // A return delay of 0 or less leaves the line down for good.
        if (m_faults.hangUp.returnAfterMs > 0)
            QTimer::singleShot(m_faults.hangUp.returnAfterMs, this, &Instrument::restoreLine);
    });
}

Instrument::~Instrument() = default;

void Instrument::setFaults(const Faults& faults)
{
    m_faults = faults;
    m_random.seed(faults.garble.seed);
}

void Instrument::restoreLine()
{
    m_output.bringUp();
    m_hangingUp = false;
    // Any partial line still in m_pending is discarded, so the first command after the return
    // starts empty.
    m_pending.clear();
    emit lineRestored();
}

void Instrument::receive(QByteArrayView bytes)
{
    m_totals.bytesIn += bytes.size();
    // On a paced line byte k of this chunk arrives (k + 1) byte times after
    // the line is free for it.
    const qint64 byteNs = m_output.byteNs();
    // At 9600 baud byteNs is 1,041,666 ns. A 6-byte chunk arriving while the input is free at T
    // occupies it until T + 6,249,996 ns, and the next chunk queues behind it.
    const qint64 arrivalStart = std::max(m_inputFreeNs, m_output.nowNs());
    m_inputFreeNs = arrivalStart + bytes.size() * byteNs;
    qsizetype offset = 0;
    while (!bytes.isEmpty()) {
        if (m_hangingUp || m_output.down())
            return;
        // Each pass takes the text up to the next CR. A chunk without a CR only adds to m_pending,
        // and the line completes in a later receive().
        const qsizetype cr = bytes.indexOf(kCr);
        const QByteArrayView part = cr < 0 ? bytes : bytes.first(cr);
        const qsizetype room = kMaxLine - m_pending.size();
        m_pending.append(part.first(std::min(part.size(), room)));
        if (cr < 0)
            return;
        bytes = bytes.sliced(cr + 1);
        offset += cr + 1;
        const QString line = QString::fromLatin1(m_pending);
        m_pending.clear();
        // offset counts bytes up to and including this CR, so unpaced (byteNs 0) every line gets
        // arrivalStart as its time.
        processLine(line, arrivalStart + offset * byteNs);
    }
}

void Instrument::processLine(const QString& line, qint64 receivedNs)
{
    ++m_totals.commands;
    if (m_keepWireLog)
        m_wireLog.append(line);
    emit commandReceived(line);

    // The hang-up command is counted and logged but not answered, and the hang-up queues behind
    // answers still waiting to leave.
    if (m_faults.hangUp.active() && m_totals.commands == m_faults.hangUp.afterCommand) {
        m_hangingUp = true;
        m_output.hangUpWhenSent();
        return;
    }
    const SilentFault& silent = m_faults.silent;
    if ((silent.fromCommand > 0 && m_totals.commands >= silent.fromCommand) ||
        (!silent.on.isEmpty() && faultApplies(silent.on, line)))
        return;

    const std::optional<QByteArray> answer = m_handler.handle(line);
    // The drop fault discards the answer after the handler has run, so memory changes made by the
    // command still take effect.
    if (!answer || (m_faults.drop.active() && m_totals.commands == m_faults.drop.atCommand))
        return;
    // The CR is part of the bytes the garble and truncate faults act on.
    QByteArray bytes = *answer + kCr;
    if (m_faults.garble.active() && faultApplies(m_faults.garble.on, line))
        bytes = garbled(bytes, m_faults.garble.bytes, m_random);
    if (m_faults.truncate.active() && faultApplies(m_faults.truncate.on, line))
        bytes = truncated(bytes, m_faults.truncate.keepBytes);
    const int delay =
        m_faults.delay.active() && faultApplies(m_faults.delay.on, line) ? m_faults.delay.ms : 0;
    const SplitFault& split = m_faults.split;
    // The first piece waits for the delay and receivedNs, and each later piece pauses pauseMs
    // after the previous one has left; e.g. 10 bytes with pieceBytes 4 go as 4, 4, 2.
    if (split.active() && faultApplies(split.on, line) && bytes.size() > split.pieceBytes) {
        for (qsizetype at = 0; at < bytes.size(); at += split.pieceBytes)
            m_output.send(bytes.mid(at, split.pieceBytes), at == 0 ? delay : split.pauseMs,
                          at == 0 ? receivedNs : 0);
        return;
    }
    m_output.send(bytes, delay, receivedNs);
}

} // namespace fluxport::sim
