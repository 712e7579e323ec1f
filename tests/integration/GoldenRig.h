#pragma once
// Whole jobs against golden files: the simulated analyser on a
// pseudo-terminal serves a profile and logs every command line it receives,
// the console tool runs one job against it, and the files it leaves are
// compared byte for byte with files kept under tests/data/golden.
//
// Golden files are found through FLUXPORT_SOURCE_DIR (set by the test
// helper). FLUXPORT_UPDATE_GOLDEN=1 lets the regression test rewrite its
// files instead of comparing them.

#include "SimProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace fluxport::integration {

// A folder only its owner may enter, as the scratch store demands of its
// runtime folder.
inline bool makePrivateFolder(const QString& path)
{
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

inline QString goldenPath(const QString& name)
{
    return qEnvironmentVariable("FLUXPORT_SOURCE_DIR") + QStringLiteral("/tests/data/golden/") +
           name;
}

inline bool updateGolden()
{
    return qEnvironmentVariable("FLUXPORT_UPDATE_GOLDEN") == QStringLiteral("1");
}

// The whole file, or a marker naming it when it cannot be read (so a
// missing file fails any comparison and shows which one it was).
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toLocal8Bit() + '>';
    return file.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Empty when `actual` equals `expected`; otherwise the first line (split at
// LF, CR kept visible) where they part, for the failure message.
inline QString firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return {};
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    const auto shown = [](const QByteArray& line) {
        QByteArray text = line;
        text.replace('\r', "\\r");
        return QString::fromLatin1(text);
    };
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = i < want.size() ? want[i] : QByteArray("<end of file>");
        const QByteArray g = i < got.size() ? got[i] : QByteArray("<end of file>");
        if (w != g)
            return QStringLiteral("line %1\n expected: %2\n actual:   %3")
                .arg(i + 1)
                .arg(shown(w), shown(g));
    }
    return QStringLiteral("files differ");
}

// A transmission-info document as the office software hands it over: only
// its TransmissionId is used, and it pins the identifier of the fetch
// document.
inline QByteArray transmissionInfo(const QString& transmissionId)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<TransmissionInfo xmlns=\"urn:ZIV-schema\" TransmissionId=\"" +
           transmissionId.toLatin1() + "\"><Version>3.00</Version></TransmissionInfo>\r\n";
}

// The simulator serving `profileArguments`, logging to `wireLog`.
inline QStringList simArguments(QStringList profileArguments, const QString& wireLog)
{
    profileArguments << QStringLiteral("--log") << wireLog;
    return profileArguments;
}

} // namespace fluxport::integration
