#pragma once
// The console tool's messages around another sink (the one-line console
// sink): the progress line is taken away before each message, so the
// message stands on a line of its own and the progress is drawn again
// below it; with --quiet only the errors are passed on (questions get the
// console's answer, Yes, without a line).

#include "common/MessageSink.h"

namespace fluxport::app {

class ConsoleProgress;

class ConsoleMessages : public common::MessageSink
{
public:
    // `inner` and `progress` (may be null: no progress line) must outlive
    // the sink.
    ConsoleMessages(common::MessageSink& inner, ConsoleProgress* progress, bool quiet);

    bool Question(const QString& s) override;
    void ShowError(const QString& s) override;
    void ShowErrorWithDetails(const QString& s, const QString& details) override;
    void ShowInfo(const QString& s) override;

private:
    common::MessageSink& m_inner;
    ConsoleProgress* m_progress;
    bool m_quiet;
};

} // namespace fluxport::app
