/*
 * Answers one command line from the profile's identity and the shared InstrumentMemory, and keeps
 * the service-mode and unlock state that gates the key, erase and write commands. handle() tries
 * exact commands first, then prefixes with a fixed digit count, then the lenient R305 index and
 * customer reads, and only then keys and customer writes. The first match wins, and a missing
 * record becomes the error line through answer().
 */
#include "simulator/CommandHandler.h"

#include "common/Funcs.h"
#include "common/TbTools.h"
#include "simulator/records/CountsRecord.h"
#include "simulator/records/CustomerRecord.h"

namespace fluxport::sim {

namespace {

// Nine digits always fit in an int, so toInt() cannot overflow on an accepted index.
constexpr int kMaxIndexDigits = 9;

// True for a non-empty string that common::ExtractNumbers returns unchanged.
bool isDigits(QStringView s)
{
    return !s.isEmpty() && common::ExtractNumbers(s.toString()) == s;
}

// The number in `line` behind `prefix` when exactly `count` digits follow.
std::optional<int> digitsAfter(const QString& line, QStringView prefix, int count)
{
    // Example: "R40107" with prefix "R401" and count 2 has size 6 and gives 7, while "R4017" and
    // "R401007" fail the size test.
    if (!line.startsWith(prefix) || line.size() != prefix.size() + count)
        return std::nullopt;
    const QStringView digits = QStringView(line).mid(prefix.size());
    if (!isDigits(digits))
        return std::nullopt;
    return digits.toInt();
}

// Blanks, then digits.
std::optional<int> lenientIndex(QStringView rest)
{
    // Example: "R305  12" leaves "  12", which gives 12; a bare "R305" leaves nothing and yields
    // no index.
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.mid(1);
    if (!isDigits(rest) || rest.size() > kMaxIndexDigits)
        return std::nullopt;
    return rest.toInt();
}

QByteArray answer(const std::optional<QByteArray>& record)
{
    return record ? *record : QByteArray(kErrorAnswer);
}

} // namespace

// The profile fields are copied into members, so only the memory is held by reference.
CommandHandler::CommandHandler(const Profile& profile, InstrumentMemory& memory)
    : m_identity(profile.identity)
    , m_generation(profile.generation)
    , m_extendedForms(profile.extendedForms())
    , m_codes(profile.codes)
    , m_memory(memory)
{}

std::optional<QByteArray> CommandHandler::handle(const QString& line)
{
    if (line == u"R001")
        return m_identity.type.toLatin1();
    if (line == u"R007")
        return m_identity.manufacturer.toLatin1();
    if (line == u"R004")
        return m_identity.serialNumber.toLatin1();
    if (line == u"R212")
        return m_identity.zivId.toLatin1();
    if (line == u"R301")
        return encodeCounts(m_memory.measurementCount(), m_memory.customerCount(),
                            m_memory.extensionCount(), m_memory.testerCount())
            .toLatin1();
    if (line == u"R402")
        return QByteArray::number(m_memory.fuelCount());
    if (line == u"W3071")
        return QByteArray(m_extendedForms ? kOkAnswer : kErrorAnswer);
    // No answer at all, not even the error line.
    if (line == u"OPENBTTDA" || line == u"CLOSEBTTDA")
        return std::nullopt;
    if (const auto k = digitsAfter(line, u"R401", 2))
        return answer(m_memory.fuel(*k));
    if (const auto i = digitsAfter(line, u"R306", 5))
        return answer(m_memory.tester(*i));
    if (const auto i = digitsAfter(line, u"R302", 5))
        return answer(m_memory.measurement(*i));
    if (line.startsWith(u"R305")) {
        const auto i = lenientIndex(QStringView(line).mid(4));
        return i ? answer(m_memory.extension(*i)) : QByteArray(kErrorAnswer);
    }
    if (line.startsWith(u"R303"))
        return readCustomer(line.mid(4));
    // The keys come first: an erase code may itself begin with 303.
    if (digitsAfter(line, u"SERVICE", 3) || digitsAfter(line, u"W", 10) ||
        digitsAfter(line, u"W", 9))
        return keyOrErase(line);
    // A bare "W303" carries no record and falls through to the error line.
    if (line.startsWith(u"W303") && line != u"W303")
        return writeCustomer(line.mid(4));
    return kErrorAnswer;
}

QByteArray CommandHandler::readCustomer(const QString& rest) const
{
    if (rest.size() != 5 || !isDigits(rest))
        return kErrorAnswer;
    // Example with extended forms: "20012" reads part 2 of customer 12. With a leading 0, a
    // leading digit above kCustomerParts, or no extended forms, all five digits are one
    // short-customer index, so "00012" gives 12.
    const int part = rest.at(0).digitValue();
    if (m_extendedForms && part >= 1 && part <= kCustomerParts)
        return answer(m_memory.customerPart(QStringView(rest).mid(1).toInt(), part));
    return answer(m_memory.shortCustomer(rest.toInt()));
}

QByteArray CommandHandler::writeCustomer(const QString& record)
{
    if (!m_unlocked)
        return kErrorAnswer;
    if (!m_extendedForms) {
        m_memory.writeShortCustomer(record.toLatin1());
        return kOkAnswer;
    }
    // A part of 0 is refused; otherwise the tag of kPartTagLength characters is cut off and only
    // the rest is stored under that part.
    const int part = customerPartOfRecord(record);
    if (part == 0)
        return kErrorAnswer;
    m_memory.writeCustomerPart(part, record.mid(kPartTagLength).toLatin1());
    return kOkAnswer;
}

QByteArray CommandHandler::keyOrErase(const QString& line)
{
    if (digitsAfter(line, u"SERVICE", 3)) {
        if (line != m_codes.serviceCommand())
            return kErrorAnswer;
        m_serviceMode = true;
        return kOkAnswer;
    }
    if (digitsAfter(line, u"W", 10)) {
        // NX41 instruments accept the unlock without service mode; the others only after an
        // accepted SERVICE line.
        const bool allowed = m_generation == Generation::nx41 || m_serviceMode;
        if (line != m_codes.unlockCommand() || !allowed)
            return kErrorAnswer;
        m_unlocked = true;
        return kOkAnswer;
    }
    if (digitsAfter(line, u"W", 9)) {
        // Needs the unlock, which stays set after the erase.
        if (line != m_codes.clearMemoryCommand() || !m_unlocked)
            return kErrorAnswer;
        m_memory.clear();
        return kOkAnswer;
    }
    return kErrorAnswer;
}

} // namespace fluxport::sim
