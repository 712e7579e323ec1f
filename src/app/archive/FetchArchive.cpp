/*
 * Keeps fetch documents as files in one folder and records each in an ArchiveIndex beside them.
 * open() must succeed first: it opens the index, deletes and recreates it once when it will not
 * open, then scanFolder() drops rows for vanished files and indexes unknown XML files. keep()
 * checks a document with summarizeFetchDocument, writes it under a free name and adds its row; the
 * readers (search, fetch, covering, document) query the same index. Failures set m_error through
 * fail() instead of throwing, and a StoreError from the index is caught before it leaves any
 * public method.
 */
#include "app/archive/FetchArchive.h"

#include "acquisition/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace fluxport::app::archive {

using acquisition::store::StoreError;

namespace {

const QString kIndexName = QStringLiteral("index.sqlite");
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
// A fetch document of 10,000 measurements takes about 18 MB; anything far
// beyond is no document of ours and is not read into memory.
constexpr qint64 kMaxDocumentBytes = qint64(512) * 1024 * 1024;

// Keeps at most 40 of the ASCII letters, digits, '-' and '_' in the trimmed serial, so the result
// can go into a file name: " AB 12/3 " gives "AB123", and a serial with none of them gives a fixed
// placeholder.
QString safeSerial(const QString& serialNumber)
{
    QString safe;
    for (const QChar c : serialNumber.trimmed())
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
            c == u'-' || c == u'_')
            safe.append(c);
    safe.truncate(40);
    return safe.isEmpty() ? QStringLiteral("unbekannt") : safe;
}

// The time a file name of ours carries, or an invalid time.
QDateTime timeFromName(const QString& fileName)
{
    // The optional "-n" group accepts the suffix keep() adds when a name is already taken.
    static const QRegularExpression pattern(
        QStringLiteral("_(\\d{8}-\\d{6}-\\d{3})(-\\d+)?\\.xml$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch())
        return {};
    // The stamp is parsed as local time, the way archiveFileName() wrote it, and then turned into
    // UTC.
    QDateTime t = QDateTime::fromString(m.captured(1), kTimeFormat);
    return t.isValid() ? t.toUTC() : QDateTime();
}

bool readAll(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > kMaxDocumentBytes) {
        error = QStringLiteral("zu groß");
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString& error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // or short write leaves any earlier file at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

int customersWithNumber(const FetchSummary& summary)
{
    int n = 0;
    for (const SummaryCustomer& c : summary.customers)
        if (!c.id.isEmpty())
            ++n;
    return n;
}

ArchivedFetch entryFor(const QString& fileName, const FetchSummary& summary,
                       const FetchFacts& facts, const QDateTime& at, qint64 bytes)
{
    ArchivedFetch f;
    f.fileName = fileName;
    // The document's own serial number wins; facts only fill in for documents that carry none.
    f.serialNumber = summary.serialNumber.isEmpty() ? facts.serialNumber : summary.serialNumber;
    f.instrumentType = summary.instrumentType;
    f.fetchedAt = at.toUTC();
    f.state = summary.state;
    f.errorText = summary.errorText;
    f.customers = customersWithNumber(summary);
    f.fireplaces = int(summary.fireplaces.size());
    f.measurements = int(summary.measurements.size());
    f.bytes = bytes;
    // Only a whole fetch vouches for what the instrument held.
    if (summary.state == u"STATE_OK" && summary.rootName == u"InstrumentToPc") {
        // scanFolder() passes empty facts, so documents found in the folder never get these
        // values.
        f.instrumentMeasurements = facts.instrumentMeasurements;
        f.lastMeasurementRecord = facts.lastMeasurementRecord;
    }
    return f;
}

} // namespace

QString archiveFileName(const QString& serialNumber, const QDateTime& at)
{
    // The name uses local time while the index keeps UTC; serial "SN-7" gives "SN-7_" followed by
    // the local stamp and ".xml".
    return safeSerial(serialNumber) + u'_' + at.toLocalTime().toString(kTimeFormat) +
           QStringLiteral(".xml");
}

FetchArchive::FetchArchive(Log log)
    : m_log(std::move(log))
{}

void FetchArchive::fail(const QString& text)
{
    // Keeps only the latest failure text and also sends it to the log, with a prefix, when a log
    // was given.
    m_error = text;
    if (m_log)
        m_log(QStringLiteral("Archiv: ") + text);
}

bool FetchArchive::open(const QString& folder)
{
    // Closing first means a failed open leaves the archive closed rather than still on the
    // previous folder's index.
    m_index.close();
    m_error.clear();
    m_folder = QDir::cleanPath(folder);
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder)) {
        fail(QStringLiteral("Ordner %1 kann nicht angelegt werden.").arg(folder));
        return false;
    }
    const QString indexPath = m_folder + u'/' + kIndexName;
    try {
        m_index.open(indexPath);
    } catch (const StoreError& first) {
        // The index only repeats what the documents hold: one that cannot be
        // read is made anew from them.
        if (m_log)
            m_log(QStringLiteral("Archiv: Index wird neu aufgebaut (%1)").arg(first.message()));
        // Only one retry: if the fresh file cannot be opened either, open() fails.
        QFile::remove(indexPath);
        try {
            m_index.open(indexPath);
        } catch (const StoreError& e) {
            fail(e.message());
            return false;
        }
    }
    try {
        scanFolder();
    } catch (const StoreError& e) {
        fail(e.message());
        // Closing on a scan failure keeps isOpen() false, so no other operation runs on an index
        // that is only partly in line with the folder.
        m_index.close();
        return false;
    }
    return true;
}

void FetchArchive::scanFolder()
{
    QSet<QString> known;
    // First pass: rows whose document no longer exists are removed, and the rest give the names
    // that are already indexed.
    for (const ArchivedFetch& f : m_index.all()) {
        if (!QFileInfo::exists(m_folder + u'/' + f.fileName)) {
            m_index.remove(f.id);
            continue;
        }
        known.insert(f.fileName);
    }
    // Second pass, over the folder's *.xml files sorted by name; the index file itself does not
    // match the filter.
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        if (known.contains(name))
            continue;
        const QString path = m_folder + u'/' + name;
        QByteArray bytes;
        QString why;
        FetchSummary summary;
        // A skipped file stays in the folder without a row, so every later open() reads and skips
        // it again.
        if (!readAll(path, bytes, why) || !summarizeFetchDocument(bytes, summary, why)) {
            if (m_log)
                m_log(QStringLiteral("Archiv: %1 übersprungen: %2").arg(name, why));
            continue;
        }
        // The time comes from the file name when it follows the archive's pattern, and otherwise
        // from the file's modification time.
        QDateTime at = timeFromName(name);
        if (!at.isValid())
            at = QFileInfo(path).lastModified().toUTC();
        m_index.add(entryFor(name, summary, {}, at, bytes.size()), summary);
    }
}

std::optional<qint64> FetchArchive::keep(const QByteArray& document, const FetchFacts& facts,
                                         const QDateTime& at)
{
    m_error.clear();
    if (!isOpen()) {
        fail(QStringLiteral("Das Archiv ist nicht geöffnet."));
        return std::nullopt;
    }
    FetchSummary summary;
    QString why;
    // The document is checked before anything is written, so the folder only receives documents
    // that summarizeFetchDocument accepts.
    if (!summarizeFetchDocument(document, summary, why)) {
        fail(QStringLiteral("kein Messdatendokument: %1").arg(why));
        return std::nullopt;
    }
    const QString serial =
        summary.serialNumber.isEmpty() ? facts.serialNumber : summary.serialNumber;
    QString name = archiveFileName(serial, at);
    // On a clash the ".xml" is cut off and "-2", "-3" and so on are appended until a free name is
    // found.
    for (int n = 2; QFileInfo::exists(m_folder + u'/' + name); ++n)
        name = archiveFileName(serial, at).chopped(4) + u'-' + QString::number(n) +
               QStringLiteral(".xml");
    const QString path = m_folder + u'/' + name;
    if (!writeAtomically(path, document, why)) {
        fail(QStringLiteral("%1 kann nicht geschrieben werden: %2").arg(path, why));
        return std::nullopt;
    }
    try {
        return m_index.add(entryFor(name, summary, facts, at, document.size()), summary);
    } catch (const StoreError& e) {
        // The document stays: the next open() finds it and indexes it.
        fail(e.message());
        return std::nullopt;
    }
}

std::optional<qint64> FetchArchive::keepFile(const QString& fileName, const FetchFacts& facts,
                                             const QDateTime& at)
{
    QByteArray bytes;
    QString why;
    // The file is read whole under the same size limit as folder documents, then archived like any
    // other document.
    if (!readAll(fileName, bytes, why)) {
        fail(QStringLiteral("%1 kann nicht gelesen werden: %2").arg(fileName, why));
        return std::nullopt;
    }
    return keep(bytes, facts, at);
}

QList<ArchivedFetch> FetchArchive::list()
{
    // An empty query restricts nothing, so this returns every indexed fetch in the index's order.
    return search({});
}

QList<ArchivedFetch> FetchArchive::search(const ArchiveQuery& query)
{
    if (!isOpen())
        return {};
    try {
        return m_index.search(query);
    } catch (const StoreError& e) {
        fail(e.message());
        return {};
    }
}

std::optional<ArchivedFetch> FetchArchive::fetch(qint64 id)
{
    if (!isOpen())
        return std::nullopt;
    try {
        return m_index.byId(id);
    } catch (const StoreError& e) {
        fail(e.message());
        return std::nullopt;
    }
}

std::optional<ArchivedFetch> FetchArchive::covering(const QString& serialNumber, int measurements,
                                                    const QString& lastRecord)
{
    // Without a serial number or a last record nothing is looked up.
    if (!isOpen() || serialNumber.isEmpty() || lastRecord.isEmpty())
        return std::nullopt;
    try {
        std::optional<ArchivedFetch> found =
            m_index.covering(serialNumber, measurements, lastRecord);
        // A document that went away vouches for nothing.
        if (found && !QFileInfo::exists(pathOf(*found)))
            return std::nullopt;
        return found;
    } catch (const StoreError& e) {
        fail(e.message());
        return std::nullopt;
    }
}

QString FetchArchive::pathOf(const ArchivedFetch& fetch) const
{
    return m_folder + u'/' + fetch.fileName;
}

std::optional<QByteArray> FetchArchive::document(qint64 id)
{
    m_error.clear();
    // When fetch() itself fails with an index error, its text is replaced by the not-found text
    // below.
    const std::optional<ArchivedFetch> entry = fetch(id);
    if (!entry) {
        fail(QStringLiteral("Kein Abruf mit der Nummer %1 im Archiv.").arg(id));
        return std::nullopt;
    }
    QByteArray bytes;
    QString why;
    if (!readAll(pathOf(*entry), bytes, why)) {
        fail(QStringLiteral("%1 kann nicht gelesen werden: %2").arg(pathOf(*entry), why));
        return std::nullopt;
    }
    return bytes;
}

bool FetchArchive::exportTo(qint64 id, const QString& target)
{
    const std::optional<QByteArray> bytes = document(id);
    if (!bytes)
        return false;
    QString why;
    if (!writeAtomically(target, *bytes, why)) {
        fail(QStringLiteral("Kann Datei: %1 nicht erzeugen! %2").arg(target, why));
        return false;
    }
    return true;
}

int FetchArchive::cleanUp(const ArchivePolicy& policy, const QDateTime& now)
{
    // With neither a day limit nor a size limit, nothing is read and nothing is removed.
    if (!isOpen() || (policy.keepDays <= 0 && policy.keepBytes <= 0))
        return 0;
    QList<ArchivedFetch> entries = list(); // newest first
    QSet<QString> seen;
    QList<ArchivedFetch> removable; // oldest first once reversed
    qint64 total = 0;
    // Walking newest first, the first fetch seen for each serial number is that instrument's
    // newest and is never made removable; later ones are prepended, so removable ends oldest
    // first. Fetches with an empty serial number share one group. total counts every fetch,
    // protected ones included.
    for (const ArchivedFetch& f : std::as_const(entries)) {
        total += f.bytes;
        if (seen.contains(f.serialNumber))
            removable.prepend(f);
        else
            seen.insert(f.serialNumber);
    }
    int removed = 0;
    // A file that is already gone counts as removed. If the file or the index row cannot be
    // removed, the fetch stays counted in total and the loop goes on with the next one.
    const auto drop = [this, &removed, &total](const ArchivedFetch& f) {
        if (!QFile::remove(pathOf(f)) && QFileInfo::exists(pathOf(f))) {
            fail(QStringLiteral("%1 kann nicht gelöscht werden.").arg(pathOf(f)));
            return;
        }
        try {
            m_index.remove(f.id);
        } catch (const StoreError& e) {
            fail(e.message());
            return;
        }
        total -= f.bytes;
        ++removed;
    };
    const QDateTime oldest = now.addDays(-policy.keepDays);
    QList<ArchivedFetch> left;
    for (const ArchivedFetch& f : std::as_const(removable)) {
        if (policy.keepDays > 0 && f.fetchedAt < oldest)
            drop(f);
        else
            left.append(f);
    }
    // The size pass runs over what the age pass left, oldest first. With a total of 100 MiB, a
    // limit of 60 MiB and removable fetches of 30, 20 and 25 MiB, the first two go and total ends
    // at 50. Protected newest fetches can keep total above the limit.
    if (policy.keepBytes > 0)
        for (const ArchivedFetch& f : std::as_const(left)) {
            if (total <= policy.keepBytes)
                break;
            drop(f);
        }
    return removed;
}

} // namespace fluxport::app::archive
