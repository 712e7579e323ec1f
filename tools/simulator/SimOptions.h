#pragma once
// The command line of fluxport-sim.
//
//   --profile FILE            profile (JSON, see ProfileJson.h)
//   --profile-name NAME       built-in profile: default (NX41) or legacy
//   --legacy                  same as --profile-name legacy
//   --baud N                  pace the line at N bit/s (10 bits a byte)
//   --log FILE                every command line received, one a line
//   --summary FILE            on exit: the line's totals as JSON (commands,
//                             bytes in, bytes out, baud)
//   --link PATH               symbolic link to the pty's device (removed on exit)
//   --service-code DDD, --unlock-code DDDDDDDDDD, --clear-code DDDDDDDDD
//   --silent-on PREFIX        no answer to commands starting with PREFIX (repeatable)
//   --silent-from N           no answers from the Nth command line on
//   --delay MS                answers start MS milliseconds late
//   --split BYTES:MS          answers in pieces of BYTES with MS pauses
//   --garble SEED[:BYTES]     BYTES bytes of each answer replaced (default 1)
//   --truncate KEEP           only the first KEEP bytes of each answer, no CR
//   --delay-on, --split-on, --garble-on, --truncate-on PREFIX
//                             restrict that fault to commands starting with
//                             PREFIX (repeatable)
//   --hang-up-after N         the line drops at the Nth command line
//   --hang-up-return MS       ... and comes back MS milliseconds later (a new
//                             pty; the link is removed meanwhile, then points to it)
//   --drop-answer N           the answer to the Nth command line is lost
//   --print-profile           print the profile (after the options) as JSON and exit
//   --help, -h
//   --version, -V
// A fault given on the command line replaces the profile's fault of that name.

#include "simulator/Profile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::sim {

struct SimOptions
{
    QString profileFile;
    QString profileName = QStringLiteral("default");
    int baud = 0;
    QString logFile;
    QString summaryFile;
    QString linkPath;
    std::optional<QString> serviceCode, unlockCode, clearCode;
    std::optional<SilentFault> silent;
    std::optional<DelayFault> delay;
    std::optional<SplitFault> split;
    std::optional<GarbleFault> garble;
    std::optional<TruncateFault> truncate;
    std::optional<HangUpFault> hangUp;
    std::optional<DropFault> drop;
    bool printProfile = false;
    bool help = false;
    bool version = false;
};

// `arguments` with the program name first. False with the reason in `error`.
bool parseSimOptions(const QStringList& arguments, SimOptions* options, QString* error);
QString simUsage();

// The profile the options name (file or built-in), with codes and faults of
// the options applied. std::nullopt with the reason in `error`.
std::optional<Profile> profileForOptions(const SimOptions& options, QString* error);

} // namespace fluxport::sim
