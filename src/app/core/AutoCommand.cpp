/*
 * Turns the positional job arguments into an AutoRequest and applies a request to the job state,
 * the transfer file names and the user settings. evaluateAuto changes nothing, so hasJobOption can
 * run it just to ask whether a fetch or send is wanted. applyAuto copies only what evaluateAuto
 * set.
 */
#include "app/core/AutoCommand.h"

#include "app/core/JobState.h"
#include "app/core/SettingNames.h"
#include "app/core/TransferFiles.h"
#include "common/Settings.h"

namespace fluxport::app {

namespace {

const QString kFetchOption = QStringLiteral("-R");
const QString kInfoOption = QStringLiteral("-I");
const QString kSendOption = QStringLiteral("-S");

// The comparison ignores letter case, so "-r" and "-R" both ask for a fetch.
bool is(const QString& argument, const QString& option)
{
    return argument.compare(option, Qt::CaseInsensitive) == 0;
}

} // namespace

AutoRequest evaluateAuto(const QStringList& arguments)
{
    const qsizetype count = arguments.size();
    // Argument n (1-based); empty beyond the end.
    auto arg = [&arguments](qsizetype n) { return arguments.value(n - 1); };

    AutoRequest r;
    for (const QString& argument : arguments) {
        if (is(argument, kFetchOption) || is(argument, kInfoOption)) {
            // Example: "-I x y" gives only_info, info_file_name "x" and fetch file "y", but no
            // transmission file, because argument 1 is "-I".
            if (is(argument, kInfoOption)) {
                r.only_info = true;
                r.info_file_name = arg(2);
            }
            if (count >= 3)
                r.fetchFile = arg(3);
            // Example: "-R a b" gives fetch file "b" and transmission file "a", because argument 1
            // is not "-I".
            if (count >= 2 && !is(arg(1), kInfoOption))
                r.xziv_transmissIdfile = arg(2);
            r.bReadRequest = true;
        } else if (is(argument, kSendOption)) {
            if (count >= 3)
                r.sendFile = arg(2);
            // err_file is set even with fewer than 3 arguments, and then holds empty text.
            r.err_file = arg(3);
            r.bSendRequest = true;
        }
    }
    return r;
}

bool hasJobOption(const QStringList& arguments)
{
    const AutoRequest r = evaluateAuto(arguments);
    return r.bReadRequest || r.bSendRequest;
}

void applyAuto(const AutoRequest& request, JobState& state, TransferFiles& files,
               common::UserSettings& settings)
{
    // Flags are only ever set here, never cleared, and an unset optional leaves its target as it
    // was.
    if (request.only_info)
        state.only_info = true;
    if (request.info_file_name)
        state.info_file_name = *request.info_file_name;
    if (request.fetchFile) {
        files.setFetchFile(*request.fetchFile);
        settings.write(settingVon.toString(), *request.fetchFile);
    }
    if (request.xziv_transmissIdfile)
        state.xziv_transmissIdfile = *request.xziv_transmissIdfile;
    if (request.bReadRequest)
        state.bReadRequest = true;
    if (request.sendFile) {
        files.setSendFile(*request.sendFile);
        settings.write(settingZum.toString(), *request.sendFile);
    }
    if (request.err_file)
        state.err_file = *request.err_file;
    if (request.bSendRequest)
        state.bSendRequest = true;
}

} // namespace fluxport::app
