#pragma once
// The line the console tool prints on a terminal after a successful job:
//
//   fetch   Fetched 8 customers, 11 fireplaces, 12 measurements into /x/fetch.xml
//   -I      Fetched the instrument information into /x/info.xml
//   send    Sent 3 customers with 4 installations; result in /x/TransmissionResult.xml
//
// Plain data in, text out: the console tool fills the figures from the data
// exchange's state after the job.

#include <QString>

namespace fluxport::app {

struct JobFigures
{
    enum class Kind { fetch, instrumentInfo, send };
    Kind kind = Kind::fetch;
    int customers = 0;
    int fireplaces = 0;    // fetch
    int measurements = 0;  // fetch
    int installations = 0; // send
    QString document;
};

QString jobSummary(const JobFigures& figures);

} // namespace fluxport::app
