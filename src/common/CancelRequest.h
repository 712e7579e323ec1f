#pragma once
// A request to stop the running job, made from outside it: the user closes
// the window, the console tool is told to stop. The owner of the jobs keeps
// one and hands it by const reference to whatever runs inside a job (the
// fetch, the export, the send); they look at it at the points where the job
// may stop and never change it. Nothing is interrupted by the request
// itself: a transaction that waits runs the event loop, where the request
// is made, and the job notices it at its next check.
//
// Single-threaded: made and read on the thread of the jobs (a signal must
// reach it through the event loop).

namespace fluxport::common {

class CancelRequest
{
public:
    void request() { m_requested = true; }
    // For the next job, once the request has been dealt with.
    void clear() { m_requested = false; }
    bool requested() const { return m_requested; }

private:
    bool m_requested = false;
};

} // namespace fluxport::common
