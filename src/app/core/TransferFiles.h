#pragma once
// The names of the two transfer files: the fetch file (setting "VON", the
// edit box "Transferdatei Messdaten vom Messgerät") and the send file
// (setting "ZUM", "Transferdatei Kundennummern zum Messgerät"). The window's
// edit boxes show them and write typed names back; the jobs read them.

#include <QObject>
#include <QString>

namespace fluxport::app {

class TransferFiles : public QObject
{
    Q_OBJECT
public:
    explicit TransferFiles(QObject* parent = nullptr);

    const QString& fetchFile() const { return m_fetchFile; }
    const QString& sendFile() const { return m_sendFile; }
    // The signals fire only when the name changes.
    void setFetchFile(const QString& name);
    void setSendFile(const QString& name);

signals:
    void fetchFileChanged(const QString& name);
    void sendFileChanged(const QString& name);

private:
    QString m_fetchFile;
    QString m_sendFile;
};

} // namespace fluxport::app
