#pragma once
// The link's diagnostic log: one line per event (every command sent, the
// Bluetooth LE "start: "/"result: " lines, discoveries, "open error", ...).
// It lives in memory, is shown on request in the Bluetooth LE window and can
// be saved to a file for support.

#include <QObject>
#include <QString>
#include <QStringList>

namespace fluxport::common {

class DiagnosticLog : public QObject
{
    Q_OBJECT
public:
    explicit DiagnosticLog(QObject* parent = nullptr);

    void append(const QString& line);
    const QStringList& lines() const { return m_lines; }
    void clear();
    // Writes the lines (UTF-8, LF) atomically; false with `error` set on failure.
    bool saveTo(const QString& fileName, QString* error = nullptr) const;
    // Lines beyond this number drop the oldest ones (a long fetch logs one
    // line per command).
    void setMaxLines(int maxLines) { m_maxLines = maxLines; }

signals:
    void lineAppended(const QString& line);

private:
    QStringList m_lines;
    int m_maxLines = 200000;
};

} // namespace fluxport::common
