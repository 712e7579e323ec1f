#pragma once
// The row shapes of the fixed tables that map the value names the record
// decoders store ("T-G", "Kesseldim.", ...) to ZIV element names and unit
// codes, and German answer texts to ZIV code words. Every name is compared
// exactly (letter case, blanks and punctuation count); the first row with the
// stored name wins.

#include <QStringView>

namespace fluxport::zivexport {

// How a flue-gas value takes part in the averaging rule of its record.
enum class ConvFlag {
    None,
    MW,  // a measured value: carries the record's averaging code
    INT, // written as a whole number
};

// One stored value name and what it becomes in the document. A unit code of
// ">" (the absent marker) makes the builder write the element without
// attributes.
struct MeasureConvRow
{
    QStringView storedName;
    QStringView zivName;
    QStringView unitCode;
    ConvFlag flag;
};

// What a heating-check value text is turned into before it is written.
enum class HeatingConv {
    None = 0,        // kept as stored
    BoilerDim = 1,   // value_conv_table_heating_boiler_dim
    BoilerTherm = 2, // value_conv_table_heating_boiler_therm
    Hyd = 3,         // value_conv_table_heating_hyd
    Pumpe = 4,       // value_conv_table_heating_pumpe
    Tube = 5,        // value_conv_table_heating_tube
    RadType = 6,     // value_conv_table_heating_rad_type
    Floor = 7,       // value_conv_table_heating_floor
    YesNo = 8,       // conv_boolean
};

struct HeatingConvRow
{
    QStringView storedName;
    QStringView zivName;
    QStringView unitCode;
    HeatingConv conversion;
};

// A German answer text (searched for in the stored value, any letter case)
// and the ZIV code word it stands for.
struct CodeRow
{
    QStringView text;
    QStringView code;
};

// Compile-time checks of the tables: a row or factor left out of an
// initializer list would otherwise silently read as empty or 0.
constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

template <typename Table> constexpr bool allRowsNamed(const Table& table)
{
    for (const auto& row : table)
        if (row.storedName.isEmpty() || row.zivName.isEmpty() || row.unitCode.isEmpty())
            return false;
    return true;
}

template <typename Table> constexpr bool allCodesFilled(const Table& table)
{
    for (const CodeRow& row : table)
        if (row.text.isEmpty() || row.code.isEmpty())
            return false;
    return true;
}

template <typename Factors> constexpr bool noZeroFactor(const Factors& factors)
{
    for (double f : factors)
        if (f == 0)
            return false;
    return true;
}

} // namespace fluxport::zivexport
