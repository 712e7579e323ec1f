#pragma once
// The small text tables the record decoders index with numbers taken from a
// record, and the one safe way to index them.

#include <QStringView>

#include <array>
#include <span>

namespace fluxport::acquisition {

// Averaging period of a mean-value measurement, by the instrument's index.
inline constexpr std::array<QStringView, 10> mw_zeit_text{
    u"AVG_NONE", u"AVG_30",   u"AVG_NONE", u"AVG_900",  u"AVG_1800",
    u"AVG_NONE", u"AVG_NONE", u"AVG_NONE", u"AVG_NONE", u"AVG_180"};

// Solid fuels.
inline constexpr std::array<QStringView, 7> brntext{
    u"FBRNHOLZ",       u"FBRNPELLETS",           u"FBRNANTHRAZIT",
    u"FBRNSTEINKOHLE", u"FBRNSTEINKOHLEBRIKETT", u"FBRNSTEINKOHLENKOKS",
    u"FBRNBRAUNKOHLE"};

// Moisture classes of a solid fuel.
inline constexpr std::array<QStringView, 3> feuchttext{u"FTROCKEN", u"FMITTEL", u"FFEUCHT"};

// Pressure units.
inline constexpr std::array<QStringView, 5> druck_einheit{u"mbar", u"bar", u"hPa", u"MPa", u"Pa"};

// Entry `index` of `table`; an empty text for any index outside it (an index
// read from a record may be anything).
constexpr QStringView tableText(std::span<const QStringView> table, qint64 index)
{
    if (index < 0 || index >= static_cast<qint64>(table.size()))
        return {};
    return table[static_cast<std::size_t>(index)];
}

} // namespace fluxport::acquisition
