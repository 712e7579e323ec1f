/*
 * A Field keeps no value of its own, only pointers to its table and FieldDef and its column
 * number. Each read passes the table's stored value for that column to the fieldvalue conversion
 * for the FieldDef's type, and each setter stores what the matching conversion returns. The
 * table's errorPrefix is passed as owner, so a StoreError names both table and field.
 */
#include "acquisition/store/Field.h"

#include "acquisition/store/FieldValue.h"
#include "acquisition/store/Table.h"

namespace fluxport::acquisition::store {

Field::Field(Table& table, int column, const FieldDef& def)
    : m_table(&table)
    , m_column(column)
    , m_def(&def)
{}

QString Field::name() const
{
    return fieldvalue::nameText(m_def->name);
}

bool Field::isNull() const
{
    const QVariant& v = m_table->storedValue(m_column);
    // An invalid variant (what clear stores) and a valid but null one both count as null.
    return !v.isValid() || v.isNull();
}

void Field::clear()
{
    // The invalid QVariant is the stored form of null, which every reader turns into its empty
    // result instead of throwing.
    m_table->setStoredValue(m_column, QVariant());
}

void Field::setText(const QString& value)
{
    m_table->setStoredValue(m_column, fieldvalue::fromText(*m_def, value, m_table->errorPrefix()));
}

void Field::setInteger(qint32 value)
{
    m_table->setStoredValue(m_column,
                            fieldvalue::fromInteger(*m_def, value, m_table->errorPrefix()));
}

void Field::setBoolean(bool value)
{
    m_table->setStoredValue(m_column,
                            fieldvalue::fromBoolean(*m_def, value, m_table->errorPrefix()));
}

void Field::setDateTime(const QDateTime& value)
{
    // Only date() and time() are passed on, so the QDateTime's time spec never reaches the stored
    // value.
    m_table->setStoredValue(m_column, fieldvalue::fromDateTime(*m_def, value.date(), value.time(),
                                                               m_table->errorPrefix()));
}

void Field::setFloat(double value)
{
    m_table->setStoredValue(m_column, fieldvalue::fromFloat(*m_def, value, m_table->errorPrefix()));
}

void Field::setValue(const QVariant& value)
{
    m_table->setStoredValue(m_column,
                            fieldvalue::fromVariant(*m_def, value, m_table->errorPrefix()));
}

QString Field::asText() const
{
    // asText alone takes no owner, since toText never throws.
    return fieldvalue::toText(*m_def, m_table->storedValue(m_column));
}

qint32 Field::asInteger() const
{
    return fieldvalue::toInteger(*m_def, m_table->storedValue(m_column), m_table->errorPrefix());
}

bool Field::asBoolean() const
{
    return fieldvalue::toBoolean(*m_def, m_table->storedValue(m_column), m_table->errorPrefix());
}

QDateTime Field::asDateTime() const
{
    return fieldvalue::toDateTime(*m_def, m_table->storedValue(m_column), m_table->errorPrefix());
}

double Field::asFloat() const
{
    return fieldvalue::toFloat(*m_def, m_table->storedValue(m_column), m_table->errorPrefix());
}

QString Field::displayText() const
{
    return asText();
}

QVariant Field::value() const
{
    return fieldvalue::toValue(*m_def, m_table->storedValue(m_column));
}

} // namespace fluxport::acquisition::store
