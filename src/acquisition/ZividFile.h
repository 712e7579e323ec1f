#pragma once
// ZIVID.txt beside the fetch file: one line, Windows-1252, ended by CR LF,
// holding the instrument's ZIV identifier, or zividMissing when it has none.
// The office software reads it; it is replaced at every fetch.

#include <QSaveFile>
#include <QString>
#include <QStringView>

namespace fluxport::acquisition {

inline constexpr QStringView zividFileName = u"ZIVID.txt";
// The line written for an instrument without identifier (four trailing
// blanks belong to it).
inline constexpr QStringView zividMissing = u"Nicht vorhanden    ";

// The file is written through QSaveFile so that the office software never
// finds half a line: the old file stays until the new one is complete.
class ZividFile
{
public:
    // Starts replacing ZIVID.txt in `folder` (the fetch file's folder, with
    // or without trailing separator; empty: the current folder). False when
    // the file cannot be created there, or when something other than a
    // regular file stands in its place (common/WriteTarget.h; a symbolic
    // link is written through); nothing is written then.
    bool create(const QString& folder);
    // Writes `line` (or zividMissing when `line` is empty) with CR LF and
    // puts the file in place. False when it could not be written; the old
    // file then stays. Only after a successful create().
    bool writeLine(const QString& line);

    QString fileName() const { return m_file.fileName(); }

private:
    QSaveFile m_file;
};

// Where ZIVID.txt goes for the fetch file folder `folder`.
QString zividPath(const QString& folder);

} // namespace fluxport::acquisition
