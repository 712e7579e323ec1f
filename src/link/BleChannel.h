#pragma once
// What the serial side of the link needs of the Bluetooth LE link: its
// transaction (BTTDA) and error latch (bError). The Bluetooth LE link form
// implements it; InstrumentLink routes every command there while Bluetooth
// LE is the selected connection type.

#include <QString>

namespace fluxport::link {

class CommandTransaction;

class BleChannel
{
public:
    virtual ~BleChannel() = default;
    // One transaction on the Bluetooth LE transport: `s` goes out followed by
    // the terminator. With `no_answer` false, waits for an answer line and
    // returns it without its terminator; empty on failure. With `no_answer`
    // true nothing is awaited and the result means nothing. Failures set
    // bError, never throw.
    virtual QString BTTDA(const QString& s, bool no_answer) = 0;
    // The link's error latch: a time-out, a refused write, a lost link.
    virtual bool bError() const = 0;
    // The transaction behind BTTDA (its latch is bError), for the hooks the
    // job sets on the link and for refusing a call while one runs.
    virtual CommandTransaction& transaction() = 0;
    // After the link to the instrument dropped during a job: true once the
    // same instrument is back and its data path ready again (the lost link
    // is then forgotten and the latch cleared); false while it is not.
    // Never waits.
    virtual bool resume() { return false; }
};

} // namespace fluxport::link
