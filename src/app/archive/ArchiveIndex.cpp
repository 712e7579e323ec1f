/*
 * Keeps a SQLite index of archived fetches. Each fetch has one fetches row plus child rows for its
 * customers, fireplaces and measurements, which cascade away with it; a names table holds distinct
 * customer number and name pairs shared by all fetches. open must run first: it opens the file,
 * rebuilds the tables when their version differs and enables foreign keys. add writes one fetch
 * and its summary in a single transaction, and remove deletes a fetch and prunes unused names.
 * Every reader goes through fetchRows, which returns fetches newest first and binds each caller
 * value as a numbered parameter.
 */
#include "app/archive/ArchiveIndex.h"

#include "acquisition/store/SqliteStatement.h"
#include "acquisition/store/StoreError.h"

namespace fluxport::app::archive {

using acquisition::store::SqliteStatement;
using acquisition::store::StoreError;

namespace {

// Changed when the tables change: an older index is dropped and rebuilt
// from the documents.
constexpr int kSchemaVersion = 2;

// Positions here are the indexes fetchFrom reads, id at 0 through last_record at 12, so both must
// change together. The f alias matches the FROM clause that fetchRows adds.
const QString kFetchColumns = QStringLiteral(
    "f.id, f.file, f.serial, f.type, f.fetched_at, f.state, f.error_text, f.customers, "
    "f.fireplaces, f.measurements, f.bytes, f.instrument_measurements, f.last_record");

// Maps one result row of kFetchColumns to an ArchivedFetch by position. fetched_at is parsed as
// the ISO text with milliseconds that add writes; text that does not parse yields an invalid
// QDateTime.
ArchivedFetch fetchFrom(const SqliteStatement& s)
{
    ArchivedFetch f;
    f.id = s.column(0).toLongLong();
    f.fileName = s.column(1).toString();
    f.serialNumber = s.column(2).toString();
    f.instrumentType = s.column(3).toString();
    f.fetchedAt = QDateTime::fromString(s.column(4).toString(), Qt::ISODateWithMs);
    f.state = s.column(5).toString();
    f.errorText = s.column(6).toString();
    f.customers = s.column(7).toInt();
    f.fireplaces = s.column(8).toInt();
    f.measurements = s.column(9).toInt();
    f.bytes = s.column(10).toLongLong();
    // The optional is set only for a valid column value. add binds an empty QVariant when the
    // count is unknown, so an unknown count stays distinct from 0.
    if (s.column(11).isValid())
        f.instrumentMeasurements = s.column(11).toInt();
    f.lastMeasurementRecord = s.column(12).toString();
    return f;
}

// LIKE pattern for "contains `text`", its wildcards taken literally.
QString containsPattern(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled first; done later, the backslashes added before % and _ would be
    // doubled too. Example: "50%_a" becomes "%50\%\_a%", which search uses with ESCAPE '\'.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace

void ArchiveIndex::open(const QString& path)
{
    // Kept for the error texts of later calls.
    m_path = path;
    const QString what = QStringLiteral("Archivindex %1").arg(path);
    m_db.open(path, what);
    // Any failure below closes the connection and rethrows, so a failed open leaves no
    // half-prepared database open.
    try {
        int version = 0;
        {
            // SQLite reports user_version 0 for a file that never set it, so a new file takes the
            // same drop-and-create path as an outdated one; only version 2 files skip the drops.
            SqliteStatement s(m_db, QStringLiteral("PRAGMA user_version"), what);
            if (s.next(what))
                version = s.column(0).toInt();
            s.reset();
        }
        if (version != kSchemaVersion) {
            // Drops the tables that reference fetches before fetches itself, so the creates below
            // start from empty tables.
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS names; "
                                     "DROP TABLE IF EXISTS measurements; "
                                     "DROP TABLE IF EXISTS fireplaces; "
                                     "DROP TABLE IF EXISTS customers; "
                                     "DROP TABLE IF EXISTS fetches;"),
                      what);
        }
        // foreign_keys is a per-connection setting, so it is switched on at every open; remove
        // depends on it for ON DELETE CASCADE. IF NOT EXISTS makes this a no-op on a current file,
        // and user_version is written last.
        m_db.exec(QStringLiteral(
                      "PRAGMA foreign_keys = ON;"
                      "CREATE TABLE IF NOT EXISTS fetches(id INTEGER PRIMARY KEY, file TEXT NOT "
                      "NULL UNIQUE, serial TEXT NOT NULL, type TEXT, fetched_at TEXT NOT NULL, "
                      "state TEXT, error_text TEXT, customers INTEGER, fireplaces INTEGER, "
                      "measurements INTEGER, bytes INTEGER, instrument_measurements INTEGER, "
                      "last_record TEXT);"
                      "CREATE TABLE IF NOT EXISTS customers(fetch_id INTEGER NOT NULL REFERENCES "
                      "fetches(id) ON DELETE CASCADE, customer_id TEXT, name TEXT);"
                      "CREATE TABLE IF NOT EXISTS fireplaces(fetch_id INTEGER NOT NULL REFERENCES "
                      "fetches(id) ON DELETE CASCADE, customer_id TEXT, number TEXT);"
                      "CREATE TABLE IF NOT EXISTS measurements(fetch_id INTEGER NOT NULL "
                      "REFERENCES fetches(id) ON DELETE CASCADE, customer_id TEXT, fireplace "
                      "TEXT, kind TEXT, date TEXT, time TEXT);"
                      "CREATE INDEX IF NOT EXISTS fetches_serial ON fetches(serial);"
                      "CREATE TABLE IF NOT EXISTS names(customer_id TEXT NOT NULL, name TEXT NOT "
                      "NULL, UNIQUE(customer_id, name));"
                      "CREATE INDEX IF NOT EXISTS customers_fetch ON customers(fetch_id, "
                      "customer_id);"
                      "CREATE INDEX IF NOT EXISTS customers_id ON customers(customer_id);"
                      "CREATE INDEX IF NOT EXISTS fireplaces_fetch ON fireplaces(fetch_id);"
                      "CREATE INDEX IF NOT EXISTS measurements_customer ON "
                      "measurements(fetch_id, customer_id, date);"
                      "CREATE INDEX IF NOT EXISTS measurements_fireplace ON "
                      "measurements(fetch_id, fireplace, date);"
                      "CREATE INDEX IF NOT EXISTS measurements_date ON measurements(fetch_id, "
                      "date);") +
                      QStringLiteral("PRAGMA user_version = %1;").arg(kSchemaVersion),
                  what);
    } catch (...) {
        m_db.close();
        throw;
    }
}

// Inserts the fetch row, then each customer, name pair, fireplace and measurement of the summary,
// all under one transaction. Any throw rolls everything back and rethrows, so no fetch row stays
// without its children. A file name already indexed breaks the UNIQUE constraint and ends the same
// way.
qint64 ArchiveIndex::add(const ArchivedFetch& fetch, const FetchSummary& summary)
{
    const QString what = QStringLiteral("Archivindex %1").arg(m_path);
    m_db.exec(QStringLiteral("BEGIN"), what);
    try {
        qint64 id = 0;
        {
            SqliteStatement s(
                m_db,
                QStringLiteral("INSERT INTO fetches(file, serial, type, fetched_at, state, "
                               "error_text, customers, fireplaces, measurements, bytes, "
                               "instrument_measurements, last_record) VALUES(?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?)"),
                what);
            // Stored in UTC with milliseconds so that fetchRows' text ordering on fetched_at
            // matches time order whatever the local time zone.
            const QString at = fetch.fetchedAt.toUTC().toString(Qt::ISODateWithMs);
            s.bind(1, QVariant(fetch.fileName));
            s.bind(2, QVariant(fetch.serialNumber));
            s.bind(3, QVariant(fetch.instrumentType));
            s.bind(4, QVariant(at));
            s.bind(5, QVariant(fetch.state));
            s.bind(6, QVariant(fetch.errorText));
            s.bind(7, qint64(fetch.customers));
            s.bind(8, qint64(fetch.fireplaces));
            s.bind(9, qint64(fetch.measurements));
            s.bind(10, fetch.bytes);
            s.bind(11, fetch.instrumentMeasurements
                           ? QVariant(qlonglong(*fetch.instrumentMeasurements))
                           : QVariant());
            // An empty record is stored as NULL. covering's equality test never matches NULL, so
            // such a fetch is never returned as covering.
            s.bind(12, fetch.lastMeasurementRecord.isEmpty()
                           ? QVariant()
                           : QVariant(fetch.lastMeasurementRecord));
            s.run(what);
            // This rowid becomes the fetch_id of every child row below.
            id = s.lastInsertRowId();
        }
        {
            SqliteStatement s(
                m_db,
                QStringLiteral(
                    "INSERT INTO customers(fetch_id, customer_id, name) VALUES(?, ?, ?)"),
                what);
            // One prepared statement is rebound for each customer. Because customers has no unique
            // key, duplicates in the summary become duplicate rows.
            for (const SummaryCustomer& c : summary.customers) {
                s.bind(1, id);
                s.bind(2, QVariant(c.id));
                s.bind(3, QVariant(c.name));
                s.run(what);
            }
        }
        {
            // OR IGNORE with UNIQUE(customer_id, name) skips pairs that any fetch already added,
            // so names holds each distinct pair once.
            SqliteStatement s(m_db,
                              QStringLiteral("INSERT OR IGNORE INTO names(customer_id, name) "
                                             "VALUES(?, ?)"),
                              what);
            for (const SummaryCustomer& c : summary.customers) {
                s.bind(1, QVariant(c.id));
                s.bind(2, QVariant(c.name));
                s.run(what);
            }
        }
        {
            SqliteStatement s(
                m_db,
                QStringLiteral(
                    "INSERT INTO fireplaces(fetch_id, customer_id, number) VALUES(?, ?, ?)"),
                what);
            for (const SummaryFireplace& f : summary.fireplaces) {
                s.bind(1, id);
                s.bind(2, QVariant(f.customerId));
                s.bind(3, QVariant(f.number));
                s.run(what);
            }
        }
        {
            SqliteStatement s(
                m_db,
                QStringLiteral("INSERT INTO measurements(fetch_id, customer_id, "
                               "fireplace, kind, date, time) VALUES(?, ?, ?, ?, ?, ?)"),
                what);
            for (const SummaryMeasurement& m : summary.measurements) {
                s.bind(1, id);
                s.bind(2, QVariant(m.customerId));
                s.bind(3, QVariant(m.fireplace));
                s.bind(4, QVariant(m.kind));
                s.bind(5, QVariant(m.date));
                s.bind(6, QVariant(m.time));
                s.run(what);
            }
        }
        m_db.exec(QStringLiteral("COMMIT"), what);
        return id;
    } catch (...) {
        m_db.tryExec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

void ArchiveIndex::remove(qint64 id)
{
    const QString what = QStringLiteral("Archivindex %1").arg(m_path);
    // Deleting the fetch row removes its customers, fireplaces and measurements through the
    // cascades that open enabled. An unknown id deletes nothing, and the name pruning still runs.
    SqliteStatement s(m_db, QStringLiteral("DELETE FROM fetches WHERE id = ?"), what);
    s.bind(1, id);
    s.run(what);
    // Names no fetch holds any more would only widen later searches.
    m_db.exec(QStringLiteral("DELETE FROM names WHERE NOT EXISTS (SELECT 1 FROM customers c "
                             "WHERE c.customer_id = names.customer_id AND c.name = names.name)"),
              what);
}

// `where` is inserted into the SQL as text, so callers pass only fixed clauses; values are bound
// in order as ?1, ?2 and so on. Results come newest first, with ties broken by the higher id.
QList<ArchivedFetch> ArchiveIndex::fetchRows(const QString& where, const QList<QString>& values)
{
    const QString what = QStringLiteral("Archivindex %1").arg(m_path);
    SqliteStatement s(m_db,
                      QStringLiteral("SELECT ") + kFetchColumns +
                          QStringLiteral(" FROM fetches f ") + where +
                          QStringLiteral(" ORDER BY f.fetched_at DESC, f.id DESC"),
                      what);
    // `values` outlives the read: the statement refers to its texts.
    for (qsizetype i = 0; i < values.size(); ++i)
        s.bind(int(i + 1), QVariant(values.at(i)));
    QList<ArchivedFetch> rows;
    while (s.next(what))
        rows.append(fetchFrom(s));
    return rows;
}

QList<ArchivedFetch> ArchiveIndex::all()
{
    return fetchRows({}, {});
}

// fetchRows binds only text, so the id goes in as a decimal string and CAST makes the comparison
// an integer one; the primary key allows at most one row.
std::optional<ArchivedFetch> ArchiveIndex::byId(qint64 id)
{
    const QList<ArchivedFetch> rows =
        fetchRows(QStringLiteral("WHERE f.id = CAST(?1 AS INTEGER)"), {QString::number(id)});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

std::optional<ArchivedFetch> ArchiveIndex::byFileName(const QString& fileName)
{
    // file is UNIQUE, so at most one row comes back.
    const QList<ArchivedFetch> rows = fetchRows(QStringLiteral("WHERE f.file = ?1"), {fileName});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

QList<ArchivedFetch> ArchiveIndex::search(const ArchiveQuery& query)
{
    // The SQL text is fixed; only which fixed conditions apply depends on
    // the query, and every value is bound.
    QStringList conditions;
    QList<QString> values;
    // Appends a value and returns its numbered placeholder, so the first value gives "?1".
    // Numbered placeholders let the customer clause use each of its two values twice.
    const auto value = [&values](const QString& v) -> QString {
        values.append(v);
        return u'?' + QString::number(values.size());
    };
    if (!query.serialNumber.isEmpty())
        conditions.append(QStringLiteral("f.serial = ") + value(query.serialNumber));
    // Each condition is answered per fetch through an index that starts
    // with the fetch: the outer loop runs once a fetch and every probe
    // stays inside that fetch's rows, however large the archive grows.
    // CROSS JOIN keeps the customers outside: a fetch holds a few hundred
    // of them against thousands of measurements in any week.
    QStringList m;
    if (!query.fireplace.isEmpty())
        m.append(QStringLiteral("m.fireplace = ") + value(query.fireplace));
    if (!query.dateFrom.isEmpty())
        m.append(QStringLiteral("m.date >= ") + value(query.dateFrom));
    if (!query.dateTo.isEmpty())
        m.append(QStringLiteral("m.date <= ") + value(query.dateTo));
    // A customer is looked up once among the names every fetch shares
    // (a few thousand rows, not one for each fetch), then by its number
    // inside each fetch.
    QString customer;
    if (!query.customer.isEmpty()) {
        // Example: customer "12" binds "12" for an exact number match and "%12%" for a name that
        // contains it.
        const QString id = value(query.customer);
        const QString name = value(containsPattern(query.customer));
        customer =
            QStringLiteral("c.customer_id IN (SELECT n.customer_id FROM names n WHERE "
                           "n.customer_id = %1 OR n.name LIKE %2 ESCAPE '\\') AND (c.customer_id "
                           "= %1 OR c.name LIKE %2 ESCAPE '\\')")
                .arg(id, name);
    }
    // Both kinds of condition sit in one EXISTS, so they must hold for the same measurement of a
    // matching customer within one fetch, not on unrelated rows.
    if (!customer.isEmpty() && !m.isEmpty()) {
        conditions.append(
            QStringLiteral("EXISTS (SELECT 1 FROM customers c CROSS JOIN measurements m "
                           "ON m.fetch_id = c.fetch_id AND m.customer_id = "
                           "c.customer_id WHERE c.fetch_id = f.id AND ") +
            customer + QStringLiteral(" AND ") + m.join(QStringLiteral(" AND ")) + u')');
    } else if (!m.isEmpty()) {
        conditions.append(QStringLiteral("EXISTS (SELECT 1 FROM measurements m WHERE m.fetch_id = "
                                         "f.id AND ") +
                          m.join(QStringLiteral(" AND ")) + u')');
    } else if (!customer.isEmpty()) {
        conditions.append(
            QStringLiteral("EXISTS (SELECT 1 FROM customers c WHERE c.fetch_id = f.id AND ") +
            customer + u')');
    }
    // All conditions are joined with AND; with no filter, every fetch is returned.
    return fetchRows(conditions.isEmpty()
                         ? QString()
                         : QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")),
                     values);
}

// Finds a fetch from the same instrument whose recorded measurement count and last record both
// match. The count is bound as text and cast, and if several fetches match, the newest wins.
std::optional<ArchivedFetch> ArchiveIndex::covering(const QString& serialNumber, int measurements,
                                                    const QString& lastRecord)
{
    const QList<ArchivedFetch> rows =
        fetchRows(QStringLiteral("WHERE f.serial = ?1 AND f.instrument_measurements = CAST(?2 AS "
                                 "INTEGER) AND f.last_record = ?3"),
                  {serialNumber, QString::number(measurements), lastRecord});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.first());
}

} // namespace fluxport::app::archive
