#include "acquisition/CustomerTables.h"

#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/TableOps.h"
#include "common/Funcs.h"

#include <QStringView>

#include <algorithm>
#include <array>

namespace fluxport::acquisition {

namespace {

struct CopiedField
{
    QStringView from; // "Kundenin"
    QStringView to;
};

constexpr std::array kundenFromKundenin{
    CopiedField{u"ID", u"KID"},      CopiedField{u"KndNr", u"Kundennr"},
    CopiedField{u"KName", u"Name1"}, CopiedField{u"KStrasse", u"Strasse"},
    CopiedField{u"KPLZ", u"Plz"},    CopiedField{u"KOrt", u"Ort"},
    CopiedField{u"KTel", u"Tel"},
};

// KID is the customer's key, set apart.
constexpr std::array anlagenFromKundenin{
    CopiedField{u"KndNr", u"Kundennr"},
    CopiedField{u"ID", u"AID"},
    CopiedField{u"ANr", u"Anlagennr"},
    CopiedField{u"AArt", u"AnlagenArt"},
    CopiedField{u"Aufstellort", u"Aufstellort"},
    CopiedField{u"AName", u"Name"},
    CopiedField{u"AStrasse", u"Strasse"},
    CopiedField{u"APLZ", u"Plz"},
    CopiedField{u"AOrt", u"Ort"},
    CopiedField{u"KsHersteller", u"KsHersteller"},
    CopiedField{u"KsTypJahr", u"KsTypJahr"},
    CopiedField{u"KsLeistung", u"KsLeistung"},
    CopiedField{u"BrHersteller", u"BrHersteller"},
    CopiedField{u"BrBauart", u"BrBauart"},
    CopiedField{u"BrTypJahr", u"BrTypJahr"},
};

template <std::size_t N>
void copyFields(const store::Table& from, store::Table& to, const std::array<CopiedField, N>& map)
{
    for (const CopiedField& c : map)
        to.field(c.to).setValue(from.field(c.from).value());
}

// The fuel of installation `anr` of customer `kndnr`, as its measurements
// named it: the last matching entry wins.
const tkunde* fuelEntry(const XzivState& state, const QString& kndnr, const QString& anr)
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

void xziv_make_kunden_anlagen_tabelle(const XzivState& state, CustomerLists& lists,
                                      store::ScratchTables& tables)
{
    if (state.bShutdown)
        return;
    store::Table& kin = tables.TableKin;
    store::Table& kunden = tables.TableKunden;
    store::Table& anlagen = tables.TableAnlagen;
    store::TableOpen(kin);
    store::TableOpen(kunden);
    store::TableOpen(anlagen);
    kin.setFiltered(false);

    // The customer added last: its key and its number as stored.
    qint32 kid = 0;
    QString kundennr;

    for (kin.first(); !kin.eof(); kin.next()) {
        const QString kndnr = kin.field(u"KndNr").asText();
        const QString anr = kin.field(u"ANr").asText();

        if (lists.kundennr.indexOf(kndnr) < 0) {
            lists.kundennr.append(kndnr);
            kunden.append();
            copyFields(kin, kunden, kundenFromKundenin);
            kunden.post();
            kid = kunden.field(u"KID").asInteger();
            kundennr = kunden.field(u"Kundennr").asText();
        }

        const qsizetype first = lists.anlagenKnr.indexOf(kndnr);
        if (first >= 0 && lists.anlangenanr.at(first) == anr)
            continue;

        lists.anlagenKnr.append(kndnr);
        lists.anlangenanr.append(anr);
        anlagen.append();
        anlagen.field(u"KID").setInteger(kid);
        copyFields(kin, anlagen, anlagenFromKundenin);
        if (const tkunde* k = fuelEntry(state, kundennr, anlagen.field(u"Anlagennr").asText())) {
            anlagen.field(u"BrennstoffID").setText(common::Intstr(k->fuel_id, 0));
            anlagen.field(u"Brennstoff")
                .setText(state.br[static_cast<std::size_t>(k->fuel_id)].name);
        }
        anlagen.post();
    }
}

} // namespace fluxport::acquisition
