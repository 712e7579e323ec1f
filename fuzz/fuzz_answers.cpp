// Fuzz target: the instrument's tester, customer and fuel answers through the
// decoders that store them ("Pruefer", "Kundenin", the customer, tester and
// fuel indexes), then the split into "Kunden" and "Anlagen".
//
// Input: one byte of settings, then the answers in the order the commands
// are sent, separated by CR as on the wire: the tester, the customer record
// (one or four answers), "R402" and every "R401". Answers run out: the rest
// fail with an empty answer.
// Settings bits: 0 NX41 command family, 1 extended record forms, 2 the
// answers come with an error (partial answer), 3 the tester and customer
// index lie beyond the indexes (they grow), 4 a second customer record.
//
// What must hold for any answer: no crash, no read outside the answers or
// the tables; every command is one the instrument knows; at most 16 fuels
// are asked for and the fuel count stays within 0 to 16; the indexes hold the
// numbers stored in the rows; every installation row names a customer row.

#include "FuzzSupport.h"
#include "acquisition/CustomerLists.h"
#include "acquisition/CustomerRecords.h"
#include "acquisition/CustomerTables.h"
#include "acquisition/FuelTable.h"
#include "acquisition/TesterRecords.h"
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/StoreError.h"
#include "acquisition/store/TableOps.h"
#include "common/StatusSink.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>

using namespace fluxport::acquisition;
using fluxport::fuzz::answerLines;

namespace {

struct QuietStatus : fluxport::common::StatusSink
{
    void setStatus(const QString&) override {}
};

// One store for the whole run, emptied before every input. It is never
// destroyed: at exit the SQL driver registry of Qt may already be gone, and
// closing the connection then would crash after the run.
store::ScratchTables& scratchTables()
{
    static QTemporaryDir dir;
    static store::ScratchTables* tables = [] {
        FUZZ_CHECK(dir.isValid());
        auto* t = new store::ScratchTables;
        t->FormCreate(dir.filePath(QStringLiteral("store")));
        return t;
    }();
    return *tables;
}

template <class Schema>
QStringList columnOf(store::TableOf<Schema>& table, typename Schema::Column field)
{
    QStringList values;
    store::TableOpen(table);
    table.setFiltered(false);
    for (table.first(); !table.eof(); table.next())
        values << table.field(field).asText();
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t settings = data[0];
    const QList<QString> answers = answerLines(fluxport::fuzz::inputBytes(data + 1, size - 1));
    const bool nx41 = settings & 0x01;
    const bool failing = settings & 0x04;
    const bool beyond = settings & 0x08;

    store::ScratchTables& tables = scratchTables();
    tables.xziv_cleardb();

    InstrumentReading state;
    const fluxport::common::CancelRequest cancel;
    state.bs_plus = nx41 || (settings & 0x02);

    static const QRegularExpression known(
        QStringLiteral("^(R306\\d{5}|R303\\d{5}|R303[1-4]\\d{4}|R402|R401(0[1-9]|1[0-6]))$"));
    qsizetype next = 0;
    int fuelReads = 0;
    const Transaction tda = [&](const QString& command) {
        FUZZ_CHECK(known.match(command).hasMatch());
        if (command.startsWith(u"R401"))
            ++fuelReads;
        if (next >= answers.size())
            return TransactionResult{};
        return TransactionResult{answers.at(next++), !failing};
    };

    const qint32 tester = beyond ? static_cast<qint32>(pruefertabSize) + 3 : 1;
    xziv_read_tester(tester, tda, state, tables);
    FUZZ_CHECK(state.prueferzahl == tester + 1);
    FUZZ_CHECK(state.pruefertab.size() > static_cast<std::size_t>(tester));
    const QStringList testerNumbers = columnOf(tables.TablePruefer, store::schema::Pruefer::Nr);
    FUZZ_CHECK(testerNumbers.size() == 1);
    FUZZ_CHECK(state.pruefertab[tester].nr == testerNumbers.first());

    const qint32 first = beyond ? static_cast<qint32>(kundetabSize) + 5 : 2;
    const int records = (settings & 0x10) ? 2 : 1;
    for (int r = 0; r < records; ++r) {
        const qint32 i = first + r;
        xziv_xtractKunde(i, tda, nx41, state, tables, cancel);
        FUZZ_CHECK(state.kundetab.size() > static_cast<std::size_t>(i));
    }

    QuietStatus status;
    FUZZ_CHECK(xziv_read_fuel(tda, state, status, cancel));
    FUZZ_CHECK(state.brncount >= 0 && state.brncount <= static_cast<qint32>(brSize));
    FUZZ_CHECK(fuelReads <= state.brncount);

    CustomerLists lists;
    xziv_make_kunden_anlagen_tabelle(state, lists, tables, cancel);
    const QStringList customerKeys = columnOf(tables.TableKunden, store::schema::Kunden::KID);
    for (const QString& key : columnOf(tables.TableAnlagen, store::schema::Anlagen::KID))
        FUZZ_CHECK(customerKeys.contains(key));
    return 0;
}
