#pragma once
// The job status of the window: the text in the status label and, while a
// fetch reads customer records and measurements, a determinate progress bar
// beside it (hidden otherwise).

#include "common/StatusSink.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace fluxport::app {

class LabelStatusSink : public common::StatusSink
{
public:
    LabelStatusSink() = default;
    // The widgets are observed, not owned; either may go away first.
    void attach(QLabel* label, QProgressBar* progress);

    void setStatus(const QString& text) override;
    void setProgress(int done, int total) override;

private:
    QPointer<QLabel> m_label;
    QPointer<QProgressBar> m_progress;
};

} // namespace fluxport::app
