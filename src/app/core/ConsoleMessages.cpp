/*
 * Forwards each message to the inner sink after erasing the progress line, so the message starts
 * on a clean line. In quiet mode, info is dropped and questions are answered Yes without asking.
 * Errors always pass.
 */
#include "app/core/ConsoleMessages.h"

#include "app/core/ConsoleProgress.h"

namespace fluxport::app {

ConsoleMessages::ConsoleMessages(common::MessageSink& inner, ConsoleProgress* progress, bool quiet)
    : m_inner(inner)
    , m_progress(progress)
    , m_quiet(quiet)
{}

bool ConsoleMessages::Question(const QString& s)
{
    // Quiet returns before clearing, so the progress line stays untouched.
    if (m_quiet)
        return true;
    if (m_progress)
        m_progress->clear();
    return m_inner.Question(s);
}

void ConsoleMessages::ShowError(const QString& s)
{
    if (m_progress)
        m_progress->clear();
    m_inner.ShowError(s);
}

void ConsoleMessages::ShowErrorWithDetails(const QString& s, const QString& details)
{
    if (m_progress)
        m_progress->clear();
    m_inner.ShowErrorWithDetails(s, details);
}

void ConsoleMessages::ShowInfo(const QString& s)
{
    if (m_quiet)
        return;
    if (m_progress)
        m_progress->clear();
    m_inner.ShowInfo(s);
}

} // namespace fluxport::app
