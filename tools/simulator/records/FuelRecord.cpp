/*
 * Encodes the fuel-table answers: the fuel count as a plain number, and one fuel as a
 * ';'-separated line of its number, the reserved "0" and nine texts in table order.
 */
#include "simulator/records/FuelRecord.h"

#include "common/Funcs.h"

namespace fluxport::sim {

namespace {

constexpr QString Fuel::*kFuelFields[] = {&Fuel::name,     &Fuel::co2max, &Fuel::a2,
                                          &Fuel::b,        &Fuel::o2ref,  &Fuel::vAirDry,
                                          &Fuel::vFlueWet, &Fuel::hu,     &Fuel::flag};
constexpr char16_t kSeparator = u';';
// Second field: kept by the instrument for its own use, the PC skips it.
constexpr char16_t kReserved[] = u"0";

} // namespace

QString encodeFuelCount(int count)
{
    return QString::number(count);
}

QString encodeFuel(int number, const Fuel& fuel, EncodeErrors& errors)
{
    // Fuel 3 starts "03;0", and each text adds ';' and its value, giving eleven fields.
    QString out = common::Int0str(number, 2) + kSeparator + QString::fromUtf16(kReserved);
    for (QString Fuel::*member : kFuelFields) {
        const QString& value = fuel.*member;
        // A ';' inside a text is reported, yet the text is still appended unchanged.
        if (value.contains(kSeparator))
            errors.add(QStringLiteral("fuel text \"%1\" holds a ';'").arg(value));
        out += kSeparator + value;
    }
    return out;
}

} // namespace fluxport::sim
