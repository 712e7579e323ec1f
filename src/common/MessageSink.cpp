/*
 * Three ways to show a box. The base class's default folds details into one error text. The
 * console sink prints one prefixed line per box, to a redirected stream or else stderr, and
 * answers questions at once. The recording sink keeps every box in order and answers from a queue.
 */
#include "common/MessageSink.h"

#include <QTextStream>

#include <cstdio>

namespace fluxport::common {

void MessageSink::ShowErrorWithDetails(const QString& s, const QString& details)
{
    // Details go on their own line of the same box, after a carriage return.
    ShowError(details.isEmpty() ? s : s + u'\r' + details);
}

ConsoleMessageSink::ConsoleMessageSink(bool questionAnswer)
    : m_answer(questionAnswer)
{}

void ConsoleMessageSink::setStream(QTextStream* stream)
{
    m_stream = stream;
}

namespace {
void printLine(QTextStream* stream, const QString& prefix, const QString& text)
{
    // A box text may hold line breaks; the console shows one line per box.
    QString line = text;
    // "\r\n" is replaced first, so a CRLF becomes one blank instead of two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    if (stream) {
        *stream << prefix << line << '\n';
        stream->flush();
        return;
    }
    // Without a redirected stream, each line goes to stderr and is flushed immediately.
    QTextStream err(stderr);
    err << prefix << line << '\n';
    err.flush();
}
} // namespace

bool ConsoleMessageSink::Question(const QString& s)
{
    // The answer given is printed with the question, for example " -> Ja".
    printLine(m_stream, QStringLiteral("Frage: "),
              s + (m_answer ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return m_answer;
}

void ConsoleMessageSink::ShowError(const QString& s)
{
    printLine(m_stream, QStringLiteral("Fehler: "), s);
}

void ConsoleMessageSink::ShowInfo(const QString& s)
{
    printLine(m_stream, QStringLiteral("Hinweis: "), s);
}

void ConsoleMessageSink::ShowErrorWithDetails(const QString& s, const QString& details)
{
    // The message line as it always reads; a host program may look for it.
    ShowError(s);
    if (!details.isEmpty())
        printLine(m_stream, QStringLiteral("Details: "), details);
}

bool RecordingMessageSink::Question(const QString& s)
{
    m_entries.append({Kind::Question, s});
    // Queued answers are used first-in first-out; once the queue is empty, each question gets the
    // default.
    if (!m_answers.empty()) {
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return m_defaultAnswer;
}

void RecordingMessageSink::ShowError(const QString& s)
{
    m_entries.append({Kind::Error, s});
}

void RecordingMessageSink::ShowInfo(const QString& s)
{
    m_entries.append({Kind::Info, s});
}

void RecordingMessageSink::ShowErrorWithDetails(const QString& s, const QString& details)
{
    // Details are stored apart from the text; plain errors leave them empty, so errorDetails has
    // one entry per error.
    m_entries.append({Kind::Error, s, details});
}

QStringList RecordingMessageSink::errorDetails() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.kind == Kind::Error)
            out.append(e.details);
    return out;
}

QStringList RecordingMessageSink::texts(Kind kind) const
{
    QStringList out;
    for (const Entry& e : m_entries)
        if (e.kind == kind)
            out.append(e.text);
    return out;
}

} // namespace fluxport::common
