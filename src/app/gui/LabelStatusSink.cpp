/*
 * Writes job status into the attached label and progress bar, skipping whichever widget is unset
 * or already deleted.
 */
#include "app/gui/LabelStatusSink.h"

namespace fluxport::app {

void LabelStatusSink::attach(QLabel* label, QProgressBar* progress)
{
    m_label = label;
    m_progress = progress;
}

void LabelStatusSink::setStatus(const QString& text)
{
    if (m_label)
        m_label->setText(text);
}

void LabelStatusSink::setProgress(int done, int total)
{
    if (!m_progress)
        return;
    // A total of zero or less hides the bar; done is clamped, so 7 of 5 shows a full bar and -2 of
    // 5 an empty one.
    if (total <= 0) {
        m_progress->hide();
        return;
    }
    m_progress->setRange(0, total);
    m_progress->setValue(std::clamp(done, 0, total));
    m_progress->show();
}

} // namespace fluxport::app
