/*
 * Helpers for the line faults: a prefix filter that picks the commands a fault hits, plus
 * garbling, which keeps the final CR, and truncation, which drops it.
 */
#include "simulator/Faults.h"

#include <algorithm>
#include <vector>

namespace fluxport::sim {

bool faultApplies(const QStringList& on, const QString& command)
{
    if (on.isEmpty())
        return true;
    return std::any_of(on.cbegin(), on.cend(),
                       [&](const QString& prefix) { return command.startsWith(prefix); });
}

QByteArray garbled(QByteArray answer, int count, std::mt19937& random)
{
    // The final CR stays, so the PC still sees one complete (wrong) line.
    const int payload = static_cast<int>(answer.size()) - 1;
    if (payload <= 0 || count <= 0)
        return answer;
    std::vector<int> positions(static_cast<std::size_t>(payload));
    for (int i = 0; i < payload; ++i)
        positions[static_cast<std::size_t>(i)] = i;
    const int n = std::min(count, payload);
    // A partial shuffle: slot i takes a random position not yet used, so no byte is garbled twice.
    // Example: "OK\r" with count 5 gives n 2, and both letters are replaced.
    for (int i = 0; i < n; ++i) {
        std::uniform_int_distribution<int> pick(i, payload - 1);
        std::swap(positions[static_cast<std::size_t>(i)],
                  positions[static_cast<std::size_t>(pick(random))]);
        const int at = positions[static_cast<std::size_t>(i)];
        std::uniform_int_distribution<int> printable(0x21, 0x7E);
        char replacement = static_cast<char>(printable(random));
        // Bumping a repeat by one, wrapping 0x7E to 0x21, keeps the replacement different from the
        // original.
        if (replacement == answer.at(at))
            replacement = replacement == 0x7E ? char(0x21) : char(replacement + 1);
        answer[at] = replacement;
    }
    return answer;
}

QByteArray truncated(const QByteArray& answer, int keep)
{
    // Example: "12.3\r" with keep 10 clamps to 4 and gives "12.3"; an empty answer gives an empty
    // result.
    const qsizetype limit = std::max<qsizetype>(0, answer.size() - 1);
    return answer.left(std::clamp<qsizetype>(keep, 0, limit));
}

} // namespace fluxport::sim
