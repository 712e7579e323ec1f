/*
 * Stores the fetch and send file names and emits the matching changed signal only when a name
 * really differs, so the window's two-way binding with its edit boxes settles after one pass.
 */
#include "app/core/TransferFiles.h"

namespace fluxport::app {

TransferFiles::TransferFiles(QObject* parent)
    : QObject(parent)
{}

void TransferFiles::setFetchFile(const QString& name)
{
    if (name == m_fetchFile)
        return;
    m_fetchFile = name;
    emit fetchFileChanged(name);
}

void TransferFiles::setSendFile(const QString& name)
{
    if (name == m_sendFile)
        return;
    m_sendFile = name;
    emit sendFileChanged(name);
}

} // namespace fluxport::app
