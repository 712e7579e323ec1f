#pragma once
// How a job under a fault on the line must end, checked the same way
// whether the analyser is simulated in the test's process or runs as a
// process on a pseudo-terminal. What only one of them can see (the wire,
// the notices before the error) the test checks itself.

#include "FaultDocuments.h"

#include <QByteArray>
#include <QString>
#include <QTest>

namespace fluxport::faults {

enum class Expect {
    Ok,            // as without the fault: exit 0, the same document
    LetThrough,    // the bad answer passes as field text: exit 0, STATE_OK
    IdentFailure,  // fetch: no answer to an identification or count command
    RecordFailure, // fetch: the link failed while records were read
    SendFailure,   // send: the dialogue stopped
};

// A fetch's exit code, error output and document; `faultFree` is the
// document of the same fetch without the fault.
inline void checkFetchOutcome(Expect expect, int exitCode, const QString& err,
                              const QByteArray& doc, const QByteArray& faultFree)
{
    switch (expect) {
    case Expect::Ok:
        QCOMPARE(exitCode, 0);
        QCOMPARE(err, QString());
        QCOMPARE(doc, faultFree);
        break;
    case Expect::LetThrough:
        QCOMPARE(exitCode, 0);
        QCOMPARE(err, QString());
        QVERIFY(doc.contains("<TransmissionState>STATE_OK</TransmissionState>"));
        QVERIFY(!doc.contains("<ErrorText>"));
        QVERIFY(doc.endsWith(crlf(kTrailer)));
        break;
    case Expect::IdentFailure:
        QCOMPARE(exitCode, 1);
        QVERIFY2(err.endsWith(u"Fehler: 1. 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
                 qPrintable(err));
        QCOMPARE(doc, fetchFailureDocument("Kommunikationsfehler mit dem Messgeraet!"));
        break;
    case Expect::RecordFailure:
        QCOMPARE(exitCode, 1);
        QVERIFY2(err.endsWith(u"Fehler: 2.  Kommunikationsfehler 2 mit dem Messgerät!\n"_s),
                 qPrintable(err));
        QCOMPARE(doc, fetchFailureDocument({}));
        break;
    case Expect::SendFailure:
        QFAIL("not a fetch outcome");
    }
}

// A send's exit code and result document. The answers to the send's
// commands are not examined: only a failed transaction stops it.
inline void checkSendOutcome(Expect expect, int exitCode, const QString& err, const QByteArray& doc)
{
    switch (expect) {
    case Expect::Ok:
    case Expect::LetThrough:
        QCOMPARE(exitCode, 0);
        QCOMPARE(err, QString());
        QCOMPARE(doc, sendResultDocument("STATE_OK", {}));
        break;
    case Expect::SendFailure:
        QCOMPARE(exitCode, 1);
        QCOMPARE(doc, sendResultDocument("STATE_ERROR", "Kommunikationsfehler 3 mit Geraet!"));
        break;
    case Expect::IdentFailure:
    case Expect::RecordFailure:
        QFAIL("not a send outcome");
    }
}

} // namespace fluxport::faults
