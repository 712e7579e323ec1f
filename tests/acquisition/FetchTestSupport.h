#pragma once
// Test helpers for the fetch's records: a scripted instrument that answers
// registered commands, fixed-column lines from placed fields, a scratch store
// in a private temporary folder, and table rows as compact texts.

#include "acquisition/measurements/MeasurementContext.h"
#include "acquisition/store/ScratchTables.h"
#include "acquisition/store/TableOps.h"
#include "support/FieldNamed.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

namespace fluxport::acquisition::test {

// Answers each registered command; any other command fails with an empty
// answer. Every command asked for is kept in order.
struct ScriptedInstrument
{
    QHash<QString, QString> answers;
    QStringList commands;

    Transaction transaction()
    {
        return [this](const QString& command) {
            commands << command;
            const auto it = answers.constFind(command);
            if (it == answers.constEnd())
                return TransactionResult{};
            return TransactionResult{*it, true};
        };
    }
};

// Hand-written expectations in UTF-8 source text.
inline QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

struct Placed
{
    int pos; // 1-based
    QString text;
};

// A line of blanks with each text placed at its 1-based position; at least
// `minLength` characters long.
inline QString placeFields(std::initializer_list<Placed> fields, int minLength = 0)
{
    QString line(minLength, u' ');
    for (const Placed& f : fields) {
        const int end = f.pos - 1 + static_cast<int>(f.text.size());
        if (line.size() < end)
            line.append(QString(end - line.size(), u' '));
        line.replace(f.pos - 1, f.text.size(), f.text);
    }
    return line;
}

// Scratch tables created and emptied in a fresh private folder.
struct TempStore
{
    QTemporaryDir dir;
    std::unique_ptr<store::ScratchTables> tables = std::make_unique<store::ScratchTables>();

    bool create()
    {
        if (!dir.isValid())
            return false;
        tables->FormCreate(dir.filePath(QStringLiteral("store")));
        tables->xziv_cleardb();
        return true;
    }
    QString folder() const { return dir.filePath(QStringLiteral("store")); }
};

// Every stored row of `table` in table order (opened when closed, as after a
// fetch), the named fields joined by "|" (null shown as "~").
inline QStringList storedRows(store::Table& table, std::initializer_list<const char*> fields)
{
    QStringList rows;
    store::TableOpen(table);
    table.setFiltered(false);
    for (table.first(); !table.eof(); table.next()) {
        QStringList values;
        for (const char* name : fields) {
            const auto& f = fluxport::test::fieldNamed(table, QLatin1StringView(name));
            values << (f.isNull() ? QStringLiteral("~") : f.displayText());
        }
        rows << values.join(u'|');
    }
    return rows;
}

// Stored rows of `table`, opened when closed.
inline qint64 rowCount(store::Table& table)
{
    store::TableOpen(table);
    return table.rowCount();
}

} // namespace fluxport::acquisition::test
