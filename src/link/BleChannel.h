#pragma once
// What the command transaction needs of the Bluetooth LE link. The Bluetooth
// LE transport implements it; InstrumentLink routes every command there while
// Bluetooth LE is the selected connection type.

#include <QString>

namespace fluxport::link {

class BleChannel
{
public:
    virtual ~BleChannel() = default;
    // One transaction: `s` goes out followed by the terminator. With
    // `no_answer` false, waits (pumping events) for an answer line and returns
    // it without its terminator; a bare terminator comes back as the
    // one-character text "\r". With `no_answer` true nothing is awaited and
    // the result means nothing. Failures set bError, never throw.
    virtual QString BTTDA(const QString& s, bool no_answer) = 0;
    // The link's error latch: a time-out, a refused write, a lost link.
    virtual bool bError() const = 0;
};

} // namespace fluxport::link
