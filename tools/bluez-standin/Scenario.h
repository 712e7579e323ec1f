#pragma once
// How the stand-in's radio behaves, switch by switch. Set from the command
// line at start and changed at any time through the control interface.

#include <QString>

namespace fluxport::standin {

// What happens to a write request on a characteristic.
enum class Confirmations {
    Confirm, // answered after confirmDelayMs (the bytes reach the module at once)
    Never,   // never answered (the bytes reach the module, the response is lost)
    Refuse   // answered with an error; the bytes do not reach the module
};

struct Scenario
{
    Confirmations confirmations = Confirmations::Confirm;
    int confirmDelayMs = 0;
    // The confirmation mode applies from the first data write whose bytes
    // start with this text on (until Reset); empty: from the first write.
    QString confirmationsFrom;
    // Set by the first write that matched confirmationsFrom; cleared when
    // the confirmation switches change.
    bool confirmationsLatched = false;

    // Notifications carry at most this many bytes (a module's MTU payload).
    int notifyPieceBytes = 20;
    // Milliseconds between two notifications; 0: one per event-loop turn.
    int notifyIntervalMs = 0;
};

// "confirm", "never", "refuse"; false for anything else.
bool parseConfirmations(const QString& text, Confirmations* mode);

} // namespace fluxport::standin
