#pragma once
// The three kinds of box the product shows: the confirmation question
// (Yes/No, Yes the default), the error box and the plain information box.
// The window shows them as modal Qt boxes; the console tool prints one line
// on stderr each and never waits for a user; tests record them.

#include <QString>
#include <QStringList>

#include <deque>

class QTextStream;

namespace fluxport::common {

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    // True only when the user chose Yes.
    virtual bool Question(const QString& s) = 0;
    virtual void ShowError(const QString& s) = 0;
    virtual void ShowInfo(const QString& s) = 0;
    // The error box with `details` below its text: what the program found
    // out about the cause (device, the system's reason, the remedy). The
    // text stays exactly as given, so a host program reading it still finds
    // it; empty details show the plain error box. The default shows both in
    // one error box, the details on a line of their own.
    virtual void ShowErrorWithDetails(const QString& s, const QString& details);
};

// One line on stderr per box ("Fehler: ", "Hinweis: ", "Frage: " in front);
// an error's details follow on one line of their own ("Details: " in front).
// A question is answered with the configured answer without waiting.
class ConsoleMessageSink : public MessageSink
{
public:
    explicit ConsoleMessageSink(bool questionAnswer = true);
    // Redirects the output (tests compare what was printed).
    void setStream(QTextStream* stream);
    bool Question(const QString& s) override;
    void ShowError(const QString& s) override;
    void ShowInfo(const QString& s) override;
    void ShowErrorWithDetails(const QString& s, const QString& details) override;

private:
    bool m_answer;
    QTextStream* m_stream = nullptr;
};

// Keeps every box in order; questions are answered from a queue of answers,
// then with the default answer.
class RecordingMessageSink : public MessageSink
{
public:
    enum class Kind { Question, Error, Info };
    struct Entry
    {
        Kind kind;
        QString text;
        QString details; // of an error shown with details
    };

    bool Question(const QString& s) override;
    void ShowError(const QString& s) override;
    void ShowInfo(const QString& s) override;
    void ShowErrorWithDetails(const QString& s, const QString& details) override;

    void queueAnswer(bool yes) { m_answers.push_back(yes); }
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts(Kind kind) const;
    // The details of the errors, in order (empty for plain error boxes).
    QStringList errorDetails() const;
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    std::deque<bool> m_answers;
    bool m_defaultAnswer = true;
};

} // namespace fluxport::common
