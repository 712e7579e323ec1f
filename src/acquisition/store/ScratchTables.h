#pragma once
// The scratch tables of the data exchange: the store TmpDB, its eight tables
// and the annular-gap query, with the moments the store is created and
// emptied, and the two key counters the fetch hands out.
//
//   ScratchTables t;
//   t.FormCreate();                 // at program start (throws StoreError)
//   t.xziv_cleardb();               // at the start of every fetch and send
//   {
//       TableStore::Transaction tx(t.TmpDB);
//       auto& mess = t.TableMess;
//       mess.append();
//       mess.field(schema::Messung::MID).setInteger(++t.mid);
//       mess.field(schema::Messung::KndNr).setText(kndnr);
//       mess.post();
//       tx.commit();
//   }
//   t.TableMess.setFilter({{schema::Messung::KndNr, kndnr}, {schema::Messung::ANr, anr}});
//   t.TableMess.setFiltered(true);
//   for (t.TableMess.first(); !t.TableMess.eof(); t.TableMess.next())
//       use(t.TableMess.field(schema::Messung::MID).asInteger());
//
// Errors: StoreError from every operation that touches the store.
// Not copyable; single-threaded.

#include "acquisition/store/Query.h"
#include "acquisition/store/Table.h"
#include "acquisition/store/TableStore.h"
#include "acquisition/store/schema/ScratchSchema.h"

#include <QString>

namespace fluxport::acquisition::store {

class ScratchTables
{
public:
    ScratchTables() = default;
    ScratchTables(const ScratchTables&) = delete;
    ScratchTables& operator=(const ScratchTables&) = delete;

    // Creates the store file (tmp.ABS) in the platform's store folder
    // (StoreLocation.h) and the eight empty tables, closed; sets mid and
    // kunden_id to 0. An existing store file is replaced. Throws StoreError
    // (with the folder's refusal text when the folder is unusable).
    void FormCreate();
    // The same in `folder` (created owner-only and checked like the
    // platform's folder).
    void FormCreate(const QString& folder);

    // Disconnects the store, then empties and opens "Kunden", "Kundenin",
    // "Anlagen", "Pruefer", "messung", "messwert" and "Hcheck" in this
    // order (a pending row is stored by the disconnect, then emptied with
    // the rest). "MessungQuin" is not touched; mid and kunden_id keep their
    // values; filters stay as they were (each walk sets its own).
    void xziv_cleardb();

    // Declared first: the tables and the query refer to it.
    TableStore TmpDB;

    TableOf<schema::Kunden> TableKunden{TmpDB};
    TableOf<schema::Messung> TableMess{TmpDB};
    TableOf<schema::Anlagen> TableAnlagen{TmpDB};
    TableOf<schema::Messwert> TableMW{TmpDB};
    TableOf<schema::Kundenin> TableKin{TmpDB};
    TableOf<schema::MessungQuin> TableDatenQuin{TmpDB};
    TableOf<schema::Pruefer> TablePruefer{TmpDB};
    TableOf<schema::Hcheck> TableHCheck{TmpDB};

    QueryOf<schema::RingSpaltQuery> RingSpaltQuery{TmpDB};

    // Last measurement key handed out; the fetch increases it before each
    // new "messung" row.
    qint32 mid = 0;
    // Next "Kundenin" row key of the four-answer customer records.
    qint32 kunden_id = 0;

private:
    Table& tableFor(const TableDef& def);
};

} // namespace fluxport::acquisition::store
