#pragma once
// The job grammar of the command line, as host programs (the office
// software) use it:
//
//   -R  <transmission-info file> <fetch file>     fetch everything
//   -I  <instrument-info file>   <fetch file>     fetch the identity only
//   -S  <customer document>      <result file>    send the customers
//
// Each argument in turn is compared, in any letter case, with the three
// options; every other argument is ignored where it stands. The file names
// are always taken from the fixed positions 2 and 3, so the option normally
// stands first. An argument beyond the end reads as empty text.
//
//   "-R"/"-I": "-I" sets only_info and info_file_name = argument 2; with at
//              least 3 arguments argument 3 becomes the fetch file (and the
//              setting "VON"); with at least 2 arguments and argument 1 not
//              "-I", argument 2 becomes xziv_transmissIdfile; a fetch is
//              requested.
//   "-S":      with at least 3 arguments argument 2 becomes the send file (and
//              the setting "ZUM"); err_file = argument 3; a send is requested.
//
// A later matching argument overwrites what an earlier one set.

#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::common {
class UserSettings;
}

namespace fluxport::app {

struct JobState;
class TransferFiles;

// What evaluating the arguments changes; an unset field changes nothing.
struct AutoRequest
{
    bool only_info = false; // true: set only_info (never cleared here)
    std::optional<QString> info_file_name;
    std::optional<QString> fetchFile; // edit box and setting "VON"
    std::optional<QString> xziv_transmissIdfile;
    bool bReadRequest = false;
    std::optional<QString> sendFile; // edit box and setting "ZUM"
    std::optional<QString> err_file;
    bool bSendRequest = false;

    bool operator==(const AutoRequest&) const = default;
};

// Pure: the positional arguments (numbered from 1) to their effect.
AutoRequest evaluateAuto(const QStringList& arguments);

// True when any argument is one of the three options (any letter case).
bool hasJobOption(const QStringList& arguments);

// Applies `request`: job fields, the file names (which the window's edit
// boxes show) and the settings "VON"/"ZUM".
void applyAuto(const AutoRequest& request, JobState& state, TransferFiles& files,
               common::UserSettings& settings);

} // namespace fluxport::app
