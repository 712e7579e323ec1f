#pragma once
// For tests that list the fields they compare by name (rows of expected
// texts): the field of a scratch table by its schema name. Code outside the
// tests names fields by their enumerators only.

#include "acquisition/store/StoreError.h"
#include "acquisition/store/Table.h"

#include <QAnyStringView>
#include <QString>

namespace fluxport::test {

// The field of `table` called `name` in its schema, letter case ignored.
// Throws StoreError for a name the table does not have.
inline acquisition::store::Field& fieldNamed(acquisition::store::Table& table, QAnyStringView name)
{
    const QString wanted = name.toString();
    for (const acquisition::store::FieldDef& f : table.definition().fields)
        if (QLatin1StringView(f.name.data(), static_cast<qsizetype>(f.name.size()))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            return table.fieldAt(f.column);
    throw acquisition::store::StoreError(table.name() + QStringLiteral(" has no field ") + wanted);
}

} // namespace fluxport::test
