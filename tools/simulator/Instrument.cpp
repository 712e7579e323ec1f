#include "simulator/Instrument.h"

#include <algorithm>

namespace fluxport::sim {

namespace {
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
    connect(&m_output, &LineOutput::bytesOut, this, &Instrument::bytesOut);
    connect(&m_output, &LineOutput::hungUp, this, &Instrument::lineDropped);
}

Instrument::~Instrument() = default;

void Instrument::setFaults(const Faults& faults)
{
    m_faults = faults;
    m_random.seed(faults.garble.seed);
}

void Instrument::receive(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_hangingUp || m_output.down())
            return;
        const qsizetype cr = bytes.indexOf(kCr);
        const QByteArrayView part = cr < 0 ? bytes : bytes.first(cr);
        const qsizetype room = kMaxLine - m_pending.size();
        m_pending.append(part.first(std::min(part.size(), room)));
        if (cr < 0)
            return;
        bytes = bytes.sliced(cr + 1);
        const QString line = QString::fromLatin1(m_pending);
        m_pending.clear();
        processLine(line);
    }
}

void Instrument::processLine(const QString& line)
{
    ++m_commandCount;
    if (m_keepWireLog)
        m_wireLog.append(line);
    emit commandReceived(line);

    if (m_faults.hangUp.active() && m_commandCount == m_faults.hangUp.afterCommand) {
        m_hangingUp = true;
        m_output.hangUpWhenSent();
        return;
    }
    const SilentFault& silent = m_faults.silent;
    if ((silent.fromCommand > 0 && m_commandCount >= silent.fromCommand) ||
        (!silent.on.isEmpty() && faultApplies(silent.on, line)))
        return;

    const std::optional<QByteArray> answer = m_handler.handle(line);
    if (!answer)
        return;
    QByteArray bytes = *answer + kCr;
    if (m_faults.garble.active() && faultApplies(m_faults.garble.on, line))
        bytes = garbled(bytes, m_faults.garble.bytes, m_random);
    if (m_faults.truncate.active() && faultApplies(m_faults.truncate.on, line))
        bytes = truncated(bytes, m_faults.truncate.keepBytes);
    const int delay =
        m_faults.delay.active() && faultApplies(m_faults.delay.on, line) ? m_faults.delay.ms : 0;
    const SplitFault& split = m_faults.split;
    if (split.active() && faultApplies(split.on, line) && bytes.size() > split.pieceBytes) {
        for (qsizetype at = 0; at < bytes.size(); at += split.pieceBytes)
            m_output.send(bytes.mid(at, split.pieceBytes), at == 0 ? delay : split.pauseMs);
        return;
    }
    m_output.send(bytes, delay);
}

} // namespace fluxport::sim
