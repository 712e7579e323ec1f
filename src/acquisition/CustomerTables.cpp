#include "acquisition/CustomerTables.h"

#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/TableOps.h"
#include "common/Funcs.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>

namespace fluxport::acquisition {

namespace {

using store::TableOf;
using store::schema::Anlagen;
using store::schema::Kunden;
using store::schema::Kundenin;

// A field of "Kundenin" copied into a field of the table of `To`.
template <class To> struct CopiedField
{
    Kundenin::Column from;
    typename To::Column to;
};

constexpr std::array kundenFromKundenin{
    CopiedField<Kunden>{Kundenin::ID, Kunden::KID},
    CopiedField<Kunden>{Kundenin::KndNr, Kunden::Kundennr},
    CopiedField<Kunden>{Kundenin::KName, Kunden::Name1},
    CopiedField<Kunden>{Kundenin::KStrasse, Kunden::Strasse},
    CopiedField<Kunden>{Kundenin::KPLZ, Kunden::Plz},
    CopiedField<Kunden>{Kundenin::KOrt, Kunden::Ort},
    CopiedField<Kunden>{Kundenin::KTel, Kunden::Tel},
};

// KID is the customer's key, set apart.
constexpr std::array anlagenFromKundenin{
    CopiedField<Anlagen>{Kundenin::KndNr, Anlagen::Kundennr},
    CopiedField<Anlagen>{Kundenin::ID, Anlagen::AID},
    CopiedField<Anlagen>{Kundenin::ANr, Anlagen::Anlagennr},
    CopiedField<Anlagen>{Kundenin::AArt, Anlagen::AnlagenArt},
    CopiedField<Anlagen>{Kundenin::Aufstellort, Anlagen::Aufstellort},
    CopiedField<Anlagen>{Kundenin::AName, Anlagen::Name},
    CopiedField<Anlagen>{Kundenin::AStrasse, Anlagen::Strasse},
    CopiedField<Anlagen>{Kundenin::APLZ, Anlagen::Plz},
    CopiedField<Anlagen>{Kundenin::AOrt, Anlagen::Ort},
    CopiedField<Anlagen>{Kundenin::KsHersteller, Anlagen::KsHersteller},
    CopiedField<Anlagen>{Kundenin::KsTypJahr, Anlagen::KsTypJahr},
    CopiedField<Anlagen>{Kundenin::KsLeistung, Anlagen::KsLeistung},
    CopiedField<Anlagen>{Kundenin::BrHersteller, Anlagen::BrHersteller},
    CopiedField<Anlagen>{Kundenin::BrBauart, Anlagen::BrBauart},
    CopiedField<Anlagen>{Kundenin::BrTypJahr, Anlagen::BrTypJahr},
};

template <class To, std::size_t N>
void copyFields(const TableOf<Kundenin>& from, TableOf<To>& to,
                const std::array<CopiedField<To>, N>& map)
{
    for (const CopiedField<To>& c : map)
        to.field(c.to).setValue(from.field(c.from).value());
}

// The fuel of installation `anr` of customer `kndnr`, as its measurements
// named it: the last matching entry wins.
const tkunde* fuelEntry(const InstrumentReading& state, const QString& kndnr, const QString& anr)
{
    const tkunde* found = nullptr;
    const std::size_t n = std::min(fuelLookupEntries, state.kundetab.size());
    for (std::size_t j = 0; j < n; ++j) {
        const tkunde& k = state.kundetab[j];
        if (k.kndnr == kndnr && k.anr == anr && k.fuel_id >= 0 &&
            static_cast<std::size_t>(k.fuel_id) < state.br.size())
            found = &k;
    }
    return found;
}

} // namespace

void xziv_make_kunden_anlagen_tabelle(const InstrumentReading& state, CustomerLists& lists,
                                      store::ScratchTables& tables,
                                      const common::CancelRequest& cancel)
{
    if (cancel.requested())
        return;
    TableOf<Kundenin>& kin = tables.TableKin;
    TableOf<Kunden>& kunden = tables.TableKunden;
    TableOf<Anlagen>& anlagen = tables.TableAnlagen;
    store::TableOpen(kin);
    store::TableOpen(kunden);
    store::TableOpen(anlagen);
    kin.setFiltered(false);

    // Key and stored number of each customer, in the order of
    // lists.kundennr: an instrument keeps an installation added later to an
    // earlier customer behind other customers' records, and it must still
    // join its own customer (joining the customer added last would file it,
    // with a fuel looked up under the wrong number, under someone else and
    // drop its measurements from the document).
    QList<qint32> keys;
    QStringList numbers;
    qint32 kid = 0;
    QString kundennr;

    for (kin.first(); !kin.eof(); kin.next()) {
        const QString kndnr = kin.field(Kundenin::KndNr).asText();
        const QString anr = kin.field(Kundenin::ANr).asText();

        const qsizetype known = lists.kundennr.indexOf(kndnr);
        if (known < 0) {
            lists.kundennr.append(kndnr);
            kunden.append();
            copyFields(kin, kunden, kundenFromKundenin);
            kunden.post();
            kid = kunden.field(Kunden::KID).asInteger();
            kundennr = kunden.field(Kunden::Kundennr).asText();
            keys.append(kid);
            numbers.append(kundennr);
        } else if (known < keys.size()) {
            kid = keys.at(known);
            kundennr = numbers.at(known);
        }

        const qsizetype first = lists.anlagenKnr.indexOf(kndnr);
        if (first >= 0 && lists.anlangenanr.at(first) == anr)
            continue;

        lists.anlagenKnr.append(kndnr);
        lists.anlangenanr.append(anr);
        anlagen.append();
        anlagen.field(Anlagen::KID).setInteger(kid);
        copyFields(kin, anlagen, anlagenFromKundenin);
        if (const tkunde* k =
                fuelEntry(state, kundennr, anlagen.field(Anlagen::Anlagennr).asText())) {
            anlagen.field(Anlagen::BrennstoffID).setText(common::Intstr(k->fuel_id, 0));
            anlagen.field(Anlagen::Brennstoff)
                .setText(state.br[static_cast<std::size_t>(k->fuel_id)].name);
        }
        anlagen.post();
    }
}

} // namespace fluxport::acquisition
