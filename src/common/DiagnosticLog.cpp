#include "common/DiagnosticLog.h"

#include <QSaveFile>

namespace fluxport::common {

DiagnosticLog::DiagnosticLog(QObject* parent)
    : QObject(parent)
{}

void DiagnosticLog::append(const QString& line)
{
    m_lines.append(line);
    if (m_maxLines > 0 && m_lines.size() > m_maxLines)
        m_lines.remove(0, m_lines.size() - m_maxLines);
    emit lineAppended(line);
}

void DiagnosticLog::clear()
{
    m_lines.clear();
}

bool DiagnosticLog::saveTo(const QString& fileName, QString* error) const
{
    // QSaveFile: a complete new file or the old one untouched. Unbuffered, so
    // a short write shows at write() instead of being lost in a flush that
    // commit() does not report.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const QString& line : m_lines) {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (file.write(bytes) != bytes.size()) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace fluxport::common
