/*
 * Copies the read customer document into the scratch tables "Kunden" and "Anlagen" and counts what
 * a send will write. copyDocumentToTables runs both copies inside one store transaction and
 * commits only after both have posted their rows. countSend judges the same entries without
 * touching the tables. Both skip entries with an empty customer number and read no further than
 * both the count field and the list allow.
 */
#include "zivimport/DocumentTables.h"

#include <QSet>

#include <algorithm>

namespace fluxport::zivimport {

using acquisition::store::TableOf;
using acquisition::store::TableStore;
using acquisition::store::schema::Anlagen;
using acquisition::store::schema::Kunden;
using zivexport::TZIVAnlage;
using zivexport::TZIVFRomfile;
using zivexport::TZIVKunde;

namespace {

QString typeAndYear(const QString& type, const QString& year)
{
    // Type and year share one column: "X12" and "1998" give "X12, 1998"; two empty texts still
    // give ", ".
    return type + QStringLiteral(", ") + year;
}

// The counts and the lists agree after a read; a record filled by hand
// might not, and nothing beyond either may be read.
qsizetype usedEntries(qint32 card, qsizetype listSize)
{
    // card 5 with 3 listed entries reads 3; a negative card reads none.
    return std::clamp<qsizetype>(card, 0, listSize);
}

void copyCustomers(const TZIVFRomfile& f, TableOf<Kunden>& kunden)
{
    const qsizetype count = usedEntries(f.kunden_card, f.kunden.size());
    for (qsizetype j = 0; j < count; ++j) {
        const TZIVKunde& k = f.kunden.at(j);
        // A customer without a number could never be found by an installation's Kundennr, so it
        // gets no row.
        if (k.kundenid.isEmpty())
            continue;
        kunden.append();
        // KID is the entry's position in the document from 1, skipped entries included, so KIDs
        // can have gaps (entries 1 and 3 kept give 1 and 3).
        kunden.field(Kunden::KID).setInteger(static_cast<qint32>(j + 1));
        kunden.field(Kunden::Kundennr).setText(k.kundenid);
        kunden.field(Kunden::Name1).setText(k.Name);
        kunden.field(Kunden::Strasse).setText(k.street);
        kunden.field(Kunden::Plz).setText(k.postcode);
        kunden.field(Kunden::Ort).setText(k.city);
        kunden.field(Kunden::Tel).setText(k.telefone);
        kunden.field(Kunden::Email).setText(k.email);
        kunden.post();
    }
}

void copyInstallations(const TZIVFRomfile& f, TableOf<Anlagen>& anlagen)
{
    const qsizetype count = usedEntries(f.anlagen_card, f.anlagen.size());
    for (qsizetype a = 0; a < count; ++a) {
        const TZIVAnlage& x = f.anlagen.at(a);
        // Installations without a customer number get no row and so are never sent.
        if (x.KundenId.isEmpty())
            continue;
        anlagen.append();
        anlagen.field(Anlagen::Kundennr).setText(x.KundenId);
        anlagen.field(Anlagen::Anlagennr).setText(x.Anlagennummer);
        anlagen.field(Anlagen::AnlagenArt).setText(x.InstallationType);
        anlagen.field(Anlagen::Aufstellort).setText(x.InstallationOrt);
        anlagen.field(Anlagen::Name).setText(x.Name);
        anlagen.field(Anlagen::Strasse).setText(x.street);
        anlagen.field(Anlagen::Plz).setText(x.postcode);
        anlagen.field(Anlagen::Ort).setText(x.city);
        anlagen.field(Anlagen::KsHersteller).setText(x.BoilerManufacturer);
        anlagen.field(Anlagen::KsTypJahr).setText(typeAndYear(x.BoilerType, x.BoilerYear));
        anlagen.field(Anlagen::KsLeistung).setText(x.BoilerPower);
        anlagen.field(Anlagen::BrHersteller).setText(x.BurnerMaufacturer);
        anlagen.field(Anlagen::BrBauart).setText(x.BurnerDesign);
        anlagen.field(Anlagen::BrTypJahr).setText(typeAndYear(x.BurnerType, x.BurnerYear));
        anlagen.field(Anlagen::Brennstoff).setText(x.fuel_name);
        anlagen.post();
    }
}

} // namespace

SendCounts countSend(const TZIVFRomfile& f)
{
    QSet<QString> known;
    const qsizetype customerCount = usedEntries(f.kunden_card, f.kunden.size());
    for (qsizetype j = 0; j < customerCount; ++j)
        if (!f.kunden.at(j).kundenid.isEmpty())
            known.insert(f.kunden.at(j).kundenid);

    SendCounts counts;
    // A set, so a customer with several installations counts once; customers that no installation
    // names are not counted.
    QSet<QString> written;
    const qsizetype installationCount = usedEntries(f.anlagen_card, f.anlagen.size());
    for (qsizetype a = 0; a < installationCount; ++a) {
        const QString& customer = f.anlagen.at(a).KundenId;
        if (customer.isEmpty())
            continue;
        ++counts.installations;
        // Installations A, A, B with only A known count 3 installations and 1 customer.
        if (known.contains(customer))
            written.insert(customer);
    }
    counts.customers = static_cast<int>(written.size());
    return counts;
}

void copyDocumentToTables(const TZIVFRomfile& f, acquisition::store::ScratchTables& tables)
{
    TableStore::Transaction transaction(tables.TmpDB);
    copyCustomers(f, tables.TableKunden);
    copyInstallations(f, tables.TableAnlagen);
    // Commit follows both copies, so the two tables are filled in one transaction.
    transaction.commit();
}

} // namespace fluxport::zivimport
