#pragma once
// What the status line and the diagnostic log say when the link tries a
// command again or waits for a lost line to come back. One place for these
// texts: both say the same words.

#include <QString>

namespace fluxport::link::texts {

// "Wiederholung 1 von 2: R30200017"
inline QString retry(int attempt, int retries, const QString& command)
{
    return QStringLiteral("Wiederholung %1 von %2: %3").arg(attempt).arg(retries).arg(command);
}

// "Verbindung unterbrochen, warte noch 30 s auf das Messgerät"
inline QString waitingForLine(int secondsLeft)
{
    return QStringLiteral("Verbindung unterbrochen, warte noch %1 s auf das Messgerät")
        .arg(secondsLeft);
}

// "Verbindung wiederhergestellt: /dev/ttyUSB0"
inline QString lineBack(const QString& lineName)
{
    return QStringLiteral("Verbindung wiederhergestellt: ") + lineName;
}

// The wait ran out (or was cancelled) without the line coming back.
inline QString lineNotBack()
{
    return QStringLiteral("Verbindung nicht wiederhergestellt");
}

// An answer to a command sent again was followed by more bytes: it may be
// the late answer to the earlier try, so it is not taken.
inline QString answerNotAlone(const QString& command)
{
    return QStringLiteral("Antwort nicht eindeutig: ") + command;
}

} // namespace fluxport::link::texts
