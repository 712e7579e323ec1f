#pragma once
// A Bluetooth LE link that records every transaction and answers from a list.

#include "link/BleChannel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace fluxport::linktest {

class FakeBleChannel : public link::BleChannel
{
public:
    struct Call
    {
        QString s;
        bool noAnswer;
        bool operator==(const Call&) const = default;
    };

    QString BTTDA(const QString& s, bool no_answer) override
    {
        m_calls.append({s, no_answer});
        if (no_answer)
            return {};
        if (m_errorOnNext) {
            m_errorOnNext = false;
            m_error = true;
            return {};
        }
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }
    bool bError() const override { return m_error; }

    void queueAnswer(const QString& answer) { m_answers.append(answer); }
    // The next transaction times out: bError turns true.
    void failNext() { m_errorOnNext = true; }
    void setError(bool error) { m_error = error; }
    const QList<Call>& calls() const { return m_calls; }

private:
    QList<Call> m_calls;
    QStringList m_answers;
    bool m_error = false;
    bool m_errorOnNext = false;
};

} // namespace fluxport::linktest
