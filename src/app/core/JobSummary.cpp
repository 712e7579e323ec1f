/*
 * Turns a job's figures into its one-line summary. The job kind chooses the sentence, and each
 * count chooses between the singular and plural noun.
 */
#include "app/core/JobSummary.h"

namespace fluxport::app {

namespace {

QString counted(int n, const char* one, const char* many)
{
    // Only n == 1 picks the singular, so 0 and 2 both take the plural: "0 customers", "1
    // customer", "2 customers".
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? one : many);
}

} // namespace

QString jobSummary(const JobFigures& figures)
{
    switch (figures.kind) {
    case JobFigures::Kind::fetch:
        return QStringLiteral("Fetched %1, %2, %3 into %4")
            .arg(counted(figures.customers, "customer", "customers"),
                 counted(figures.fireplaces, "fireplace", "fireplaces"),
                 counted(figures.measurements, "measurement", "measurements"), figures.document);
    case JobFigures::Kind::instrumentInfo:
        return QStringLiteral("Fetched the instrument information into %1").arg(figures.document);
    case JobFigures::Kind::send:
        return QStringLiteral("Sent %1 with %2; result in %3")
            .arg(counted(figures.customers, "customer", "customers"),
                 counted(figures.installations, "installation", "installations"), figures.document);
    }
    // Reached only for a kind outside the three enumerators, which yields an empty line.
    return {};
}

} // namespace fluxport::app
