#pragma once

#include "core/session/ProgressScope.h"

#include <QString>
#include <functional>

class TfrmProgress;

// The progress runs of the client (ClientShell::beginProgress) in its one
// progress window. The outermost run has the window's caption and main bar,
// its steps' text on the text line; a run inside it has the text line for its
// caption and the detail line for its steps; runs deeper still only count. A
// run that offers Cancel takes the click whenever the event loop turns: while
// its calls wait for the server, or between the turns its work is split in.
class ProgressRuns
{
public:
    explicit ProgressRuns(TfrmProgress &window);

    void begin(const QString &caption, int steps, ProgressCancel cancel);
    void step(const QString &text);
    bool isCancelled() const;
    // Run when Cancel is pressed, until the outermost run ends.
    void setCancelAction(std::function<void()> action);
    void end();

private:
    void beginOuter(const QString &caption, int steps, ProgressCancel cancel);
    void beginInner(const QString &caption, int steps);
    void stepOuter(const QString &text);
    void stepInner(const QString &text);

    TfrmProgress &m_window;
    int m_depth = 0;
    bool m_outerCounts = false;
    std::function<void()> m_cancelAction;
};
