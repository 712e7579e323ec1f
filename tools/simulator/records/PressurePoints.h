#pragma once
// Pressure readings of the pressure tests: four characters each, in Pa x10
// ("-042" for -4.2 Pa, dashes for a missing reading, blank after the last).
// Readings 1 to 20 lie in the body from position 20; the others in
// extension records of 30 readings each from position 1 (21 to 50, 51 to 80,
// 81 to 91).

#include "simulator/records/RecordText.h"

namespace fluxport::sim {

inline constexpr int kMinPoints = 2;
inline constexpr int kMaxPoints = 91;
inline constexpr int kBodyPoints = 20;
inline constexpr int kBodyPointsPos = 20;
inline constexpr int kPointsPerExtension = 30;
// Room for 91 readings: a pressure test keeps three extension records.
inline constexpr int kPressureExtensions = 3;

// Writes readings [from, from + count) of `points` (0-based) at `pos`.
void putPoints(RecordText& record, int pos, const QList<std::optional<double>>& points, int from,
               int count, EncodeErrors& errors);
// `records` extension records holding readings 21 on; readings that do not
// fit are left out.
QStringList pointExtensions(const QList<std::optional<double>>& points, int records,
                            EncodeErrors& errors);

} // namespace fluxport::sim
