// fluxport-fault-campaign: fetches and sends against the simulated analyser,
// each with one line fault drawn at random (kind, command, figures), judged
// against the invariant of CampaignJob.h. Prints the seed first, every run
// that breaks the invariant with what reproduces it, and the counts by job,
// fault kind and outcome. Exit 0 when no run broke the invariant, 1 when
// one did, 2 on bad options.
//
//   --runs N        runs in all (default 200), shared out evenly over the
//                   jobs and the fault kinds
//   --seed S        the seed (default: drawn, and printed)
//   --run K         only run K of that seed (to reproduce it)
//   --jobs LIST     fetch, send, fetch-older, send-older, send-readback,
//                   send-older-readback (default: all six; the last two
//                   with the read-back after the send switched on)
//   --verbose       one line per run

#include "CampaignJob.h"
#include "DrawnFault.h"
#include "common/PlainEventLoop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace fluxport::campaign;

namespace {

void print(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

struct JobChoice
{
    const char* name;
    JobKind job;
    bool legacy;
    bool readBack;
};

constexpr JobChoice kJobs[] = {{"fetch", JobKind::Fetch, false, false},
                               {"send", JobKind::Send, false, false},
                               {"fetch-older", JobKind::Fetch, true, false},
                               {"send-older", JobKind::Send, true, false},
                               {"send-readback", JobKind::Send, false, true},
                               {"send-older-readback", JobKind::Send, true, true}};

} // namespace

int main(int argc, char** argv)
{
    fluxport::common::preferPlainEventLoop();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random line faults against fetch and send."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs in all."),
                                        QStringLiteral("N"), QStringLiteral("200"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The seed."),
                                        QStringLiteral("S"));
    const QCommandLineOption runOption(QStringLiteral("run"), QStringLiteral("Only run K."),
                                       QStringLiteral("K"));
    const QCommandLineOption jobsOption(
        QStringLiteral("jobs"), QStringLiteral("Jobs to run."), QStringLiteral("LIST"),
        QStringLiteral("fetch,send,fetch-older,send-older,send-readback,"
                       "send-older-readback"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("One line per run."));
    parser.addOptions({runsOption, seedOption, runOption, jobsOption, verboseOption});
    parser.process(app);

    bool ok = true;
    const int runs = parser.value(runsOption).toInt(&ok);
    if (!ok || runs < 1) {
        print(QStringLiteral("--runs needs a number above 0"));
        return 2;
    }
    quint32 seed = std::random_device{}();
    if (parser.isSet(seedOption)) {
        seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            print(QStringLiteral("--seed needs a number"));
            return 2;
        }
    }
    int only = -1;
    if (parser.isSet(runOption)) {
        only = parser.value(runOption).toInt(&ok);
        if (!ok || only < 0 || only >= runs) {
            print(QStringLiteral("--run needs a run number below --runs"));
            return 2;
        }
    }
    std::vector<std::unique_ptr<CampaignJob>> jobs;
    for (const QString& name : parser.value(jobsOption).split(u',', Qt::SkipEmptyParts)) {
        const JobChoice* choice = nullptr;
        for (const JobChoice& c : kJobs)
            if (name == QLatin1String(c.name))
                choice = &c;
        if (!choice) {
            print(QStringLiteral("unknown job \"%1\"").arg(name));
            return 2;
        }
        jobs.push_back(
            std::make_unique<CampaignJob>(choice->job, choice->legacy, choice->readBack));
    }
    if (jobs.empty()) {
        print(QStringLiteral("--jobs names no job"));
        return 2;
    }

    print(QStringLiteral("fault campaign: seed %1, %2 runs").arg(seed).arg(runs));
    for (const auto& job : jobs) {
        QString error;
        if (!job->prepare(&error)) {
            print(error);
            return 1;
        }
    }

    // Counts by job, kind and outcome.
    std::map<QString, std::map<FaultKind, std::map<Outcome, int>>> counts;
    int violations = 0;
    int undetected = 0;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < runs; ++k) {
        if (only >= 0 && k != only)
            continue;
        // Each run has its own generator: --run K draws what run K drew.
        std::seed_seq seq{seed, static_cast<quint32>(k)};
        std::mt19937 random(seq);
        const FaultKind kind = kAllKinds[static_cast<std::size_t>(k) % kAllKinds.size()];
        CampaignJob& job = *jobs[(static_cast<std::size_t>(k) / kAllKinds.size()) % jobs.size()];
        const DrawnFault fault = drawFault(kind, job.faultFreeWire(), random);
        const JobResult result = job.run(fault);
        ++counts[job.name()][kind][result.outcome];
        const QString line = QStringLiteral("run %1: %2, %3: %4")
                                 .arg(k)
                                 .arg(job.name(), fault.describe(),
                                      QString::fromLatin1(outcomeName(result.outcome)));
        if (result.outcome == Outcome::Violation) {
            ++violations;
            print(line + QStringLiteral(" (%1)\n  again: --seed %2 --runs %3 --run %4 --jobs %5")
                             .arg(result.detail)
                             .arg(seed)
                             .arg(runs)
                             .arg(k)
                             .arg(parser.value(jobsOption)));
        } else if (result.outcome == Outcome::UndetectedGarble) {
            ++undetected;
            print(line + QStringLiteral(" (%1)").arg(result.detail));
        } else if (parser.isSet(verboseOption)) {
            print(line);
        }
    }

    print(QStringLiteral("\ncounts (seed %1, %2 s):").arg(seed).arg(clock.elapsed() / 1000));
    constexpr Outcome outcomes[] = {Outcome::Identical, Outcome::FailedCleanly,
                                    Outcome::UndetectedGarble, Outcome::Violation};
    QString header = QStringLiteral("  %1").arg(QString(), -52);
    for (Outcome o : outcomes)
        header += QStringLiteral("%1").arg(QString::fromLatin1(outcomeName(o)), 21);
    print(header);
    for (const auto& [jobName, byKind] : counts)
        for (const auto& [kind, byOutcome] : byKind) {
            QString row = QStringLiteral("  %1").arg(
                jobName + QStringLiteral(", ") + QString::fromLatin1(kindName(kind)), -52);
            for (Outcome o : outcomes) {
                const auto it = byOutcome.find(o);
                row += QStringLiteral("%1").arg(it == byOutcome.end() ? 0 : it->second, 21);
            }
            print(row);
        }
    print(QStringLiteral("%1 runs broke the invariant; %2 garbled answers were read as data "
                         "(the line has no checksum)")
              .arg(violations)
              .arg(undetected));
    return violations == 0 ? 0 : 1;
}
