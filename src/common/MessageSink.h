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
};

// One line on stderr per box ("Fehler: ", "Hinweis: ", "Frage: " in front).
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
    };

    bool Question(const QString& s) override;
    void ShowError(const QString& s) override;
    void ShowInfo(const QString& s) override;

    void queueAnswer(bool yes) { m_answers.push_back(yes); }
    void setDefaultAnswer(bool yes) { m_defaultAnswer = yes; }
    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts(Kind kind) const;
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    std::deque<bool> m_answers;
    bool m_defaultAnswer = true;
};

} // namespace fluxport::common
