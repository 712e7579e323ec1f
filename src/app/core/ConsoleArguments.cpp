#include "app/core/ConsoleArguments.h"

#include <array>

namespace fluxport::app {

namespace {

struct JobGrammar
{
    QStringView option;
    // The files after the option, as usage names them.
    std::array<QStringView, 2> files;
    // How many of them must be given; the rest may be left out.
    qsizetype required;
    // The first file may be given as "" (no transmission-info file).
    bool firstMayBeEmpty;
};

constexpr std::array<JobGrammar, 3> kJobs{{
    {u"-R", {u"transmission-info file", u"fetch file"}, 2, true},
    {u"-I", {u"instrument-info file", u"fetch file"}, 2, false},
    {u"-S", {u"customer document", u"result file"}, 1, false},
}};

const JobGrammar* grammarFor(const QString& option)
{
    for (const JobGrammar& job : kJobs)
        if (option.compare(job.option, Qt::CaseInsensitive) == 0)
            return &job;
    return nullptr;
}

QString quoted(const QString& argument)
{
    return u'"' + argument + u'"';
}

} // namespace

ConsoleJob parseConsoleJob(const QStringList& positional)
{
    ConsoleJob result;
    const JobGrammar* job = positional.isEmpty() ? nullptr : grammarFor(positional.first());
    if (!job) {
        for (qsizetype i = 1; i < positional.size(); ++i)
            if (grammarFor(positional.at(i))) {
                result.errors.append(QStringLiteral("the job option %1 must be the first argument")
                                         .arg(positional.at(i)));
                return result;
            }
        result.errors.append(QStringLiteral("no job given (-R, -I or -S)"));
        return result;
    }

    const QString option = job->option.toString();
    for (qsizetype n = 0; n < qsizetype(job->files.size()); ++n) {
        const QString name = job->files[size_t(n)].toString();
        const qsizetype at = n + 1;
        if (at >= positional.size()) {
            if (n < job->required)
                result.errors.append(QStringLiteral("%1: the %2 is missing").arg(option, name));
            continue;
        }
        const bool mayBeEmpty = n >= job->required || (n == 0 && job->firstMayBeEmpty);
        if (positional.at(at).isEmpty() && !mayBeEmpty)
            result.errors.append(QStringLiteral("%1: the %2 is empty").arg(option, name));
    }
    for (qsizetype i = 1 + qsizetype(job->files.size()); i < positional.size(); ++i)
        result.errors.append(
            QStringLiteral("unexpected argument %1").arg(quoted(positional.at(i))));
    if (!result.errors.isEmpty())
        return result;

    // The fields the window's grammar sets for the same arguments; only the
    // customer document alone is taken at its word here.
    result.request = evaluateAuto(positional);
    if (result.request.bSendRequest && !result.request.sendFile)
        result.request.sendFile = positional.at(1);
    return result;
}

} // namespace fluxport::app
