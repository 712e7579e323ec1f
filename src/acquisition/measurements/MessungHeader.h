#pragma once
// The header in front of a measurement record. Its form depends on the
// instrument generation:
//   NX41 mode: 1-4 customer reference, 5-6 tester reference, 8-11 number of
//              the first extension record, 12-13 extension record count;
//              body from 15 (200 characters).
//   extended:  1-5 a number b (tester reference = bits 12-15, customer
//              reference = bits 0-11), 6 must be "\"; body from 7.
//   basic:     with "\" at 5: 1-4 customer reference, body from 6;
//              without: the whole answer is the body, no references.

#include <QString>

namespace fluxport::acquisition {

struct MessungHeader
{
    bool accepted = true; // false: an extended-form answer without "\" at 6
    qint32 ref = 0;       // customer reference as read (1-based; 0 none)
    qint32 pref = 0;      // tester reference as read (1-based; 0 none)
    qint32 ExtRec = 0;
    qint32 ExtRecCount = 0;
    QString body;
};

// Splits `s` by the form that `nx41` and `bs_plus` select. References are
// returned as read, not yet checked against the counts.
MessungHeader decodeMessungHeader(const QString& s, bool nx41, bool bs_plus);

} // namespace fluxport::acquisition
