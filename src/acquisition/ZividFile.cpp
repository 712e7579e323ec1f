/*
 * Builds the ZIVID.txt path and writes its single line through a QSaveFile, which replaces the old
 * file only when commit succeeds.
 */
#include "acquisition/ZividFile.h"

#include "common/Cp1252.h"
#include "common/WriteTarget.h"

namespace fluxport::acquisition {

QString zividPath(const QString& folder)
{
    // No separator is added when the folder is empty or already ends in one: "C:/x/" gives
    // "C:/x/ZIVID.txt".
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + zividFileName;
    return folder + u'/' + zividFileName;
}

bool ZividFile::create(const QString& folder)
{
    m_file.setFileName(zividPath(folder));
    if (!common::writeTargetProblem(m_file.fileName()).isEmpty())
        return false;
    return m_file.open(QIODevice::WriteOnly);
}

bool ZividFile::writeLine(const QString& line)
{
    if (!m_file.isOpen())
        return false;
    QByteArray bytes = common::toCp1252(line.isEmpty() ? zividMissing : QStringView(line));
    bytes.append("\r\n");
    if (m_file.write(bytes) != bytes.size()) {
        // cancelWriting makes the following commit discard the new content and keep the old file.
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    return m_file.commit();
}

} // namespace fluxport::acquisition
