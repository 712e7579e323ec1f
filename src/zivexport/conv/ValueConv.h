#pragma once
// Conversion of one stored value (name, text, decimals as the record decoders
// wrote them into "messwert") to what the ZIV document carries: element name,
// unit code and value text. Pure functions over the fixed tables of this
// folder; no state, no errors.
//
// A name is looked up exactly in the table of its record kind; only when no
// row holds it, its alias (StoredNameAliases.h) names the row. A stored value
// "---" (the instrument's missing value) and a name with neither give an
// empty `name`: the value is not exported. Value texts keep the decimal
// comma of the scratch tables; the caller turns it into a point
// (xml_conv_float).

#include <QString>

namespace fluxport::zivexport {

// The result of converting one stored value.
struct t_new_measure
{
    QString name;      // ZIV element name; empty: not exported
    QString val;       // converted value text
    QString unit_;     // unit code, or ">" (no attributes)
    bool mw = false;   // takes the record's averaging code
    bool int_ = false; // written as a whole number
};

// Flue-gas, emission-ordinance and annular-gap values (measure_conv_array):
// the row's factor applies; a negative factor gives conv_boolean(val), 1
// keeps `val`, any other gives RealStr(StrReal(val) * factor, 0, dez).
t_new_measure value_conv(const QString& old_name, const QString& val, qint32 dez);
// Solid-fuel values (measure_conv_array_fest): value unchanged, mw and int_
// never set.
t_new_measure value_conv_fest(const QString& old_name, const QString& val);
// CO values (measure_conv_array_co): value unchanged, mw and int_ never set.
t_new_measure value_conv_co(const QString& old_name, const QString& val);
// Heating-check values (measure_conv_array_heating): the value goes through
// the row's code table or conv_boolean, or stays as stored.
t_new_measure value_conv_heating(const QString& old_name, const QString& val);

// Code word of the last row of the named code table whose text occurs in
// `val` (any letter case); empty when none does.
QString get_attr_from_conv_table_boiler_dim(const QString& val);
QString get_attr_from_conv_table_boiler_therm(const QString& val);
QString get_attr_from_conv_table_boiler_hyd(const QString& val);
QString get_attr_from_conv_table_heating_pumpe(const QString& val);
QString get_attr_from_conv_table_heating_tube(const QString& val);
QString get_attr_from_conv_table_heating_rad_type(const QString& val);
QString get_attr_from_conv_table_heating_floor(const QString& val);

// "true" when `str` contains "ja" in any letter case, otherwise "false".
QString conv_boolean(const QString& str);

} // namespace fluxport::zivexport
