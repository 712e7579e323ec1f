#pragma once
// The simulator's built-in instruments. tools/simulator/profiles/default.json
// and legacy.json are these profiles written by ProfileJson (fluxport-sim
// --print-profile default > profiles/default.json); a test keeps them equal.
//
// default: NX41 generation with three testers, sixteen fuels, customers with
// one and with several installations, flue-gas measurements with and without
// annular-gap, CO and visual-check sub-records, pressure tests with 91 and
// with 31 readings, emission-ordinance records (variant "A", and one with its
// pressure extension) and measurements without customer.
//
// legacy: older generation with the tester-capable probe (extended headers,
// four-answer customer records); kinds 1, 2, 4, 5, 6, 14 (31 and 91
// readings), 15 and 20. With testerProbe switched off the same content is
// served with basic headers and short customer records.

#include "simulator/Profile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::sim {

Profile defaultProfile();
Profile legacyProfile();

// The names builtinProfile() knows: "default", "legacy".
QStringList builtinProfileNames();
std::optional<Profile> builtinProfile(const QString& name);

} // namespace fluxport::sim
