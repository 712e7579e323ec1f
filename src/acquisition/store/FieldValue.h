#pragma once
// Conversions between the values callers hand in or ask for and the form a
// field keeps in the store file: qlonglong (Integer, SmallInt, Boolean),
// double (Float), QString (Text, Memo; DateTime as "YYYY-MM-DD hh:mm:ss.zzz",
// Date as "YYYY-MM-DD"), or an invalid QVariant for null. The rules are
// those of Field.h. A conversion that is not allowed throws StoreError; its
// text names `owner` (the table or query) and the field.

#include "acquisition/store/FieldDef.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include <string_view>

namespace fluxport::acquisition::store::fieldvalue {

// A schema name (plain ASCII) as text.
QString nameText(std::string_view name);

QVariant fromInteger(const FieldDef& def, qint64 value, QStringView owner);
QVariant fromFloat(const FieldDef& def, double value, QStringView owner);
QVariant fromBoolean(const FieldDef& def, bool value, QStringView owner);
QVariant fromText(const FieldDef& def, const QString& value, QStringView owner);
QVariant fromDateTime(const FieldDef& def, QDate date, QTime time, QStringView owner);
QVariant fromVariant(const FieldDef& def, const QVariant& value, QStringView owner);

QString toText(const FieldDef& def, const QVariant& stored);
qint32 toInteger(const FieldDef& def, const QVariant& stored, QStringView owner);
double toFloat(const FieldDef& def, const QVariant& stored, QStringView owner);
bool toBoolean(const FieldDef& def, const QVariant& stored, QStringView owner);
QDateTime toDateTime(const FieldDef& def, const QVariant& stored, QStringView owner);
QVariant toValue(const FieldDef& def, const QVariant& stored);

} // namespace fluxport::acquisition::store::fieldvalue
