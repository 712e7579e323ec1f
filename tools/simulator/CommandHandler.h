#pragma once
// The instrument's side of the command set: one command line in, one answer
// out. No timing and no faults here (Instrument adds them).
//
// Commands (line without its CR; answers without their CR):
//   "R001" type, "R007" manufacturer, "R004" serial number, "R212" ZIV
//   identifier (may be empty), "R301" counts (CountsRecord), "R402" number of
//   fuels, "R401" + 2 digits one fuel (FuelRecord), "R306" + 5 digits one
//   tester (TesterRecord), "R302" + 5 digits one measurement, "R305" + index
//   one extension record; "R3031".."R3034" + 4 digits one part of a customer
//   record (instruments with the extended forms), "R303" + 5 digits one short
//   customer record (CustomerRecord).
//   The "R305" index is read leniently: blanks, then digits (the PC sends it
//   zero-padded and, from the pressure tests, blank-padded).
//   "W3071": the tester-capable probe, "OK" when the instrument has the
//   extended forms.
//   "SERVICE" + 3 digits: service mode; "W" + 10 digits: unlock; "W" + 9
//   digits: erase customers and measurements; "W303" + record: write a
//   customer record (four-answer form with its tag on instruments with the
//   extended forms, the 42-character short form on the others).
//   "OPENBTTDA", "CLOSEBTTDA": link-control lines of the radio link; carried
//   out silently, no answer.
//
// Keys: "SERVICE" is "OK" only with the service code. The unlock is accepted
// only with the unlock code and, on the older instruments, only in service
// mode. Erasing and writing customer records need the unlock. A refused key
// or write answers the error line and changes nothing; service mode and the
// unlock then stay as they were, and last until the instrument is switched
// off.
//
// Error line: "?" for unknown commands, malformed numbers, indexes outside
// the memory (including the "R305000-1" of a measurement without extension
// records), refused keys and refused writes.

#include "common/InstrumentCodes.h"
#include "simulator/InstrumentMemory.h"
#include "simulator/Profile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fluxport::sim {

inline constexpr char kErrorAnswer[] = "?";
inline constexpr char kOkAnswer[] = "OK";

class CommandHandler
{
public:
    // `memory` must outlive the handler.
    CommandHandler(const Profile& profile, InstrumentMemory& memory);

    // The answer, or std::nullopt for lines the instrument never answers.
    std::optional<QByteArray> handle(const QString& line);

    void setCodes(const common::InstrumentCodes& codes) { m_codes = codes; }
    const common::InstrumentCodes& codes() const { return m_codes; }
    bool serviceMode() const { return m_serviceMode; }
    bool unlocked() const { return m_unlocked; }

private:
    QByteArray readCustomer(const QString& rest) const;
    QByteArray writeCustomer(const QString& record);
    QByteArray keyOrErase(const QString& line);

    Identity m_identity;
    Generation m_generation;
    bool m_extendedForms;
    common::InstrumentCodes m_codes;
    InstrumentMemory& m_memory;
    bool m_serviceMode = false;
    bool m_unlocked = false;
};

} // namespace fluxport::sim
