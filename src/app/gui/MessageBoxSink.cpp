/*
 * Implements the message sink with blocking QMessageBox objects built on the stack, each titled by
 * title() and with its line endings normalised first.
 */
#include "app/gui/MessageBoxSink.h"

#include <QMessageBox>

namespace fluxport::app {

namespace {

// CRLF is turned into LF before any lone CR is, so a CRLF pair gives one line break rather than
// two.
QString displayText(const QString& s)
{
    QString text = s;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

MessageBoxSink::MessageBoxSink(QWidget* parent)
    : m_parent(parent)
{}

QString MessageBoxSink::title()
{
    return QStringLiteral("FluxportXML");
}

bool MessageBoxSink::Question(const QString& s)
{
    QMessageBox box(QMessageBox::Question, title(), displayText(s),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // exec() blocks until the box closes; Escape maps to No, so only an explicit Yes returns true.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxSink::ShowError(const QString& s)
{
    QMessageBox box(QMessageBox::Critical, title(), displayText(s), QMessageBox::Ok, m_parent);
    box.exec();
}

void MessageBoxSink::ShowErrorWithDetails(const QString& s, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, title(), displayText(s), QMessageBox::Ok, m_parent);
    // An empty details string adds no Details button.
    if (!details.isEmpty())
        box.setDetailedText(displayText(details));
    box.exec();
}

void MessageBoxSink::ShowInfo(const QString& s)
{
    QMessageBox box(QMessageBox::NoIcon, title(), displayText(s), QMessageBox::Ok, m_parent);
    box.exec();
}

} // namespace fluxport::app
