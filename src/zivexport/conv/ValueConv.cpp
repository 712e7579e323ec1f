/*
 * Turns one stored value into the document's element name, unit code and value text. Each entry
 * point first drops the missing marker, then finds the row through rowFor, which tries the exact
 * name before any alias, and copies the row's element name and unit code. value_conv also sets the
 * averaging and whole-number flags and applies the parallel factor. value_conv_heating passes
 * answer texts through lastMatchingCode or conv_boolean. Nothing is shared between calls.
 */
#include "zivexport/conv/ValueConv.h"

#include "common/Funcs.h"
#include "zivexport/conv/CoConvTable.h"
#include "zivexport/conv/FlueGasConvTable.h"
#include "zivexport/conv/HeatingCodeTables.h"
#include "zivexport/conv/HeatingConvTable.h"
#include "zivexport/conv/SolidFuelConvTable.h"
#include "zivexport/conv/StoredNameAliases.h"

#include <span>

namespace fluxport::zivexport {
namespace {

// Compared exactly, so "---" with blanks around it is not taken as missing and goes on to the
// lookup.
const QString MissingValue = QStringLiteral("---");

// Index of the first row named exactly `name`, or -1.
template <typename Row, std::size_t N>
qsizetype findRow(const std::array<Row, N>& table, QStringView name)
{
    // The comparison is case-sensitive, and the scan stops at the first match, so the second "NOx"
    // row (index 21) is never returned.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].storedName == name)
            return static_cast<qsizetype>(i);
    return -1;
}

// Index of the row a value stored as `name` is converted by: the row of that
// very name, else the row its alias for this table names; -1 for neither.
template <typename Row, std::size_t N>
qsizetype rowFor(const std::array<Row, N>& table, ConvTableKind kind, const QString& name)
{
    // The exact name comes first, so a name the table holds itself never reaches the alias list.
    // For example, "TKessel" is not in measure_conv_array; its alias "TKESSEL" finds row 14.
    const qsizetype exact = findRow(table, name);
    if (exact >= 0)
        return exact;
    const QStringView alias = aliasedRowName(kind, name);
    // The static_asserts on the alias list make an alias always lead to an existing row, so -1
    // comes only from an unknown name.
    return alias.isEmpty() ? -1 : findRow(table, alias);
}

// mw and int_ stay false here; only value_conv sets them afterwards.
t_new_measure mapped(const MeasureConvRow& row, const QString& val)
{
    t_new_measure m;
    m.name = row.zivName.toString();
    m.unit_ = row.unitCode.toString();
    m.val = val;
    return m;
}

// The value loop of the solid-fuel and CO records: name and unit from the
// table, the value as stored.
template <std::size_t N>
t_new_measure convertUnscaled(const std::array<MeasureConvRow, N>& table, ConvTableKind kind,
                              const QString& old_name, const QString& val)
{
    // An empty result has an empty name, which means the value is not exported.
    if (val == MissingValue)
        return {};
    const qsizetype i = rowFor(table, kind, old_name);
    if (i < 0)
        return {};
    return mapped(table[static_cast<std::size_t>(i)], val);
}

QString lastMatchingCode(std::span<const CodeRow> table, const QString& val)
{
    QString code;
    // There is no break, so the last matching row decides. A rad-type text holding both "alt" and
    // "neu" gives RAD_NEW, and no match leaves the code empty.
    for (const CodeRow& row : table)
        if (val.contains(row.text, Qt::CaseInsensitive))
            code = row.code.toString();
    return code;
}

} // namespace

t_new_measure value_conv(const QString& old_name, const QString& val, qint32 dez)
{
    if (val == MissingValue)
        return {};
    const qsizetype i = rowFor(measure_conv_array, ConvTableKind::FlueGas, old_name);
    if (i < 0)
        return {};
    const MeasureConvRow& row = measure_conv_array[static_cast<std::size_t>(i)];
    t_new_measure m = mapped(row, val);
    m.mw = row.flag == ConvFlag::MW;
    m.int_ = row.flag == ConvFlag::INT;
    // i indexes both arrays, which the static_asserts keep the same length.
    const double factor = measure_conv_factor[static_cast<std::size_t>(i)];
    // For "MESSZEIT" "2,5" with dez 1, the text is read as 2.5 and gives RealStr(150, 0, 1). For
    // "OELDERIV", "ja" gives "true". A factor of 1 keeps the text, decimal comma included.
    if (factor < 0)
        m.val = conv_boolean(val);
    else if (factor != 1)
        m.val = common::RealStr(common::StrReal(val) * factor, 0, dez);
    return m;
}

t_new_measure value_conv_fest(const QString& old_name, const QString& val)
{
    return convertUnscaled(measure_conv_array_fest, ConvTableKind::SolidFuel, old_name, val);
}

t_new_measure value_conv_co(const QString& old_name, const QString& val)
{
    return convertUnscaled(measure_conv_array_co, ConvTableKind::Co, old_name, val);
}

t_new_measure value_conv_heating(const QString& old_name, const QString& val)
{
    if (val == MissingValue)
        return {};
    const qsizetype i = rowFor(measure_conv_array_heating, ConvTableKind::Heating, old_name);
    if (i < 0)
        return {};
    const HeatingConvRow& row = measure_conv_array_heating[static_cast<std::size_t>(i)];
    t_new_measure m;
    m.name = row.zivName.toString();
    m.unit_ = row.unitCode.toString();
    // There is no default branch, so an unhandled conversion leaves val empty. mw and int_ stay
    // false for heating values.
    switch (row.conversion) {
    case HeatingConv::None:
        m.val = val;
        break;
    case HeatingConv::BoilerDim:
        m.val = get_attr_from_conv_table_boiler_dim(val);
        break;
    case HeatingConv::BoilerTherm:
        m.val = get_attr_from_conv_table_boiler_therm(val);
        break;
    case HeatingConv::Hyd:
        m.val = get_attr_from_conv_table_boiler_hyd(val);
        break;
    case HeatingConv::Pumpe:
        m.val = get_attr_from_conv_table_heating_pumpe(val);
        break;
    case HeatingConv::Tube:
        m.val = get_attr_from_conv_table_heating_tube(val);
        break;
    case HeatingConv::RadType:
        m.val = get_attr_from_conv_table_heating_rad_type(val);
        break;
    case HeatingConv::Floor:
        m.val = get_attr_from_conv_table_heating_floor(val);
        break;
    case HeatingConv::YesNo:
        m.val = conv_boolean(val);
        break;
    }
    return m;
}

QString get_attr_from_conv_table_boiler_dim(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_boiler_dim, val);
}

QString get_attr_from_conv_table_boiler_therm(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_boiler_therm, val);
}

QString get_attr_from_conv_table_boiler_hyd(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_hyd, val);
}

QString get_attr_from_conv_table_heating_pumpe(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_pumpe, val);
}

QString get_attr_from_conv_table_heating_tube(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_tube, val);
}

QString get_attr_from_conv_table_heating_rad_type(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_rad_type, val);
}

QString get_attr_from_conv_table_heating_floor(const QString& val)
{
    return lastMatchingCode(value_conv_table_heating_floor, val);
}

QString conv_boolean(const QString& str)
{
    // The text is searched, not compared, so "5, Ja" gives "true", while "nein" and an empty text
    // give "false".
    return str.contains(QStringLiteral("ja"), Qt::CaseInsensitive) ? QStringLiteral("true")
                                                                   : QStringLiteral("false");
}

} // namespace fluxport::zivexport
