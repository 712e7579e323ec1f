#pragma once
// The three boxes of the window as modal Qt message boxes, titled
// "FluxportXML": the question (Yes/No, Yes the default; anything but Yes is
// No), the error box (error icon) and the plain information box. They are
// shown during unattended jobs too and wait for the user. A carriage return
// in a text starts a new line.

#include "common/MessageSink.h"

#include <QPointer>
#include <QWidget>

namespace fluxport::app {

class MessageBoxSink : public common::MessageSink
{
public:
    // The boxes are modal to `parent`'s window (application-modal when null).
    explicit MessageBoxSink(QWidget* parent = nullptr);
    void setParent(QWidget* parent) { m_parent = parent; }

    bool Question(const QString& s) override;
    void ShowError(const QString& s) override;
    void ShowInfo(const QString& s) override;
    // The error box with the details behind its "Details" button.
    void ShowErrorWithDetails(const QString& s, const QString& details) override;

    // The box title.
    static QString title();

private:
    QPointer<QWidget> m_parent;
};

} // namespace fluxport::app
