#pragma once
// Settings the instrument stores as a digit or an index in a record, by the
// names the PC shows for them. The position of a name in its table is the
// digit the instrument stores.

#include "simulator/records/RecordText.h"

#include <QString>

#include <span>

namespace fluxport::sim {

// Mass concentration unit (flue gas and emission records of NX41 mode).
inline constexpr const char16_t* kMassModes[] = {u"mg/Nm3", u"mg/MJ", u"mg/kWh"};
// Unit of the emission record's pressure.
inline constexpr const char16_t* kPressureUnits[] = {u"mbar", u"bar", u"hPa", u"MPa", u"Pa"};
// Solid fuels of the solid-fuel record.
inline constexpr const char16_t* kSolidFuels[] = {
    u"FBRNHOLZ",       u"FBRNPELLETS",           u"FBRNANTHRAZIT",
    u"FBRNSTEINKOHLE", u"FBRNSTEINKOHLEBRIKETT", u"FBRNSTEINKOHLENKOKS",
    u"FBRNBRAUNKOHLE"};
// Moisture classes of the solid-fuel record.
inline constexpr const char16_t* kMoistureClasses[] = {u"FTROCKEN", u"FMITTEL", u"FFEUCHT"};

// A digit for an averaging period name.
struct AveragingDigit
{
    const char16_t* name;
    int digit;
};

// The index of `name` in `names`; `fallback` when `name` is empty; reported
// and `fallback` when unknown.
int settingIndex(std::span<const char16_t* const> names, const QString& name, int fallback,
                 EncodeErrors& errors, const QString& what);
// The digit of averaging period `name` in `table`; reported and 0 when the
// record kind cannot store it.
int averagingDigit(std::span<const AveragingDigit> table, const QString& name,
                   EncodeErrors& errors);

} // namespace fluxport::sim
