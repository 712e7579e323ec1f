#include "link/RepeatableCommands.h"

#include <array>

namespace fluxport::link {

namespace {

struct IndexedRead
{
    QStringView prefix;
    qsizetype indexWidth;
    bool blankFilled; // the index may be filled with blanks or carry a sign
};

constexpr std::array<QStringView, 6> kPlainReads{u"R001", u"R007", u"R004",
                                                 u"R212", u"R301", u"R402"};

// "R303" + 5 covers the short customer record and, as "R3031".."R3034" + 4,
// its four parts: the same nine characters either way.
constexpr std::array<IndexedRead, 5> kIndexedReads{{
    {u"R306", 5, false},
    {u"R401", 2, false},
    {u"R303", 5, false},
    {u"R302", 5, false},
    {u"R305", 5, true},
}};

bool isIndex(QStringView index, bool blankFilled)
{
    for (const QChar c : index) {
        if (c.isDigit() && c.unicode() < 0x80)
            continue;
        if (blankFilled && (c == u' ' || c == u'-'))
            continue;
        return false;
    }
    return true;
}

} // namespace

bool isSafeToRepeat(const QString& command)
{
    for (const QStringView read : kPlainReads)
        if (command == read)
            return true;
    for (const IndexedRead& read : kIndexedReads)
        if (command.size() == read.prefix.size() + read.indexWidth &&
            command.startsWith(read.prefix) &&
            isIndex(QStringView(command).sliced(read.prefix.size()), read.blankFilled))
            return true;
    return false;
}

} // namespace fluxport::link
