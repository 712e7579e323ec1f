#pragma once
// The in-memory indexes the fetch keeps beside the scratch tables: the
// customer index `kundetab`, the fuel table `br` and the tester index
// `pruefertab`. The fetch fills them while it reads the instrument; the
// measurement decoders look customers, fuels and testers up in them and hand
// each installation's fuel back into `kundetab`.
//
// Plain records of texts and numbers, copied freely.

#include <QString>

#include <cstddef>

namespace fluxport::acquisition {

// Entry i describes the instrument's customer record i (one customer with one
// installation).
struct tkunde
{
    QString kndnr;      // customer number as stored in "Kundenin"
    QString anr;        // installation number, normalised ("01", "07", ...)
    QString refnr;      // kept empty
    qint32 fuel_id = 0; // 0-based index into `br` of the installation's fuel
    qint32 file_nr = 0; // kept 0
};

// One fuel of the instrument, every text exactly as the instrument sent it
// (decimal comma included). The instrument's fuel number k (1 to 16) lives at
// index k - 1.
struct tfuel
{
    QString name;
    QString co2max; // maximum CO2
    QString a;      // fuel factor A2
    QString b;      // fuel factor B
    QString bezug;  // reference oxygen
    QString vatr;   // dry air volume
    QString vaf;    // wet flue-gas volume
    QString hu;     // lower heating value
    QString flag;   // read, not used
};

// Entry a holds the number of the tester read with index a.
struct tpruefer
{
    QString nr;
    quint16 ref = 0;    // kept 0
    qint32 file_nr = 0; // kept 0
};

// Sizes the fetch gives these indexes. The decoders never rely on them: every
// look-up is checked against the size of the table actually passed in.
inline constexpr std::size_t kundetabSize = 1001;
inline constexpr std::size_t brSize = 16;
inline constexpr std::size_t pruefertabSize = 1001;

} // namespace fluxport::acquisition
