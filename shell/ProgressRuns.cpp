/*
 * Lets nested runs of work share one progress window by counting their depth. The first level
 * drives the main bar, the second the detail line, and deeper levels change only the count. Each
 * begin needs its end, in reverse order, or later steps go to the wrong line.
 */
#include "shell/ProgressRuns.h"

#include "shell/Progress.h"

#include <QPushButton>

namespace {

// The bar of an uncounted run follows the clock up to a minute.
constexpr int ClockSeconds = 60;

} // namespace

ProgressRuns::ProgressRuns(TfrmProgress &window) : m_window(window)
{
    // The window connected its own handler first, so isCancelled is already true when the action
    // runs. The connection lasts as long as the button, so this object must outlive it.
    QObject::connect(m_window.butCancel, &QPushButton::clicked, m_window.butCancel, [this] {
        if (m_cancelAction)
            m_cancelAction();
    });
}

// Only the outermost run can offer Cancel; what an inner run asks for is not passed on.
void ProgressRuns::begin(const QString &caption, int steps, ProgressCancel cancel)
{
    ++m_depth;
    if (m_depth == 1)
        beginOuter(caption, steps, cancel);
    else if (m_depth == 2)
        beginInner(caption, steps);
}

void ProgressRuns::beginOuter(const QString &caption, int steps, ProgressCancel cancel)
{
    m_outerCounts = steps != ProgressScope::Uncounted;
    m_window.Reset();
    m_window.setWindowTitle(caption);
    if (!m_outerCounts)
        m_window.SetText(caption);
    // A run of 200 steps gets a bar from 0 to 200, an uncounted one from 0 to 60. Start must
    // precede Stop, because showing clears the finished mark.
    m_window.Start(m_outerCounts ? steps : ClockSeconds);
    // A counted bar counts steps, not seconds.
    if (m_outerCounts)
        m_window.Stop();
    if (cancel == ProgressCancel::Offered)
        m_window.SetButtons(false, false, true);
}

// An uncounted inner run gets a bar without a range, which shows work going on.
void ProgressRuns::beginInner(const QString &caption, int steps)
{
    // Replaces the outer run's text, which does not come back when the inner run ends.
    m_window.SetText(caption);
    m_window.StartDetail(steps);
}

void ProgressRuns::step(const QString &text)
{
    if (m_depth == 1)
        stepOuter(text);
    else if (m_depth == 2)
        stepInner(text);
}

void ProgressRuns::stepOuter(const QString &text)
{
    if (m_outerCounts)
        m_window.StepIt();
    // An empty text keeps the line as it was.
    if (!text.isEmpty())
        m_window.SetText(text);
}

void ProgressRuns::stepInner(const QString &text)
{
    m_window.StepDetail();
    if (!text.isEmpty())
        m_window.SetDetailText(text);
}

bool ProgressRuns::isCancelled() const
{
    // The outer run's Cancel counts at every depth, so inner runs can stop on it too.
    return m_depth > 0 && m_window.ButtonResult() == TfrmProgress::brCancel;
}

void ProgressRuns::setCancelAction(std::function<void()> action)
{
    m_cancelAction = std::move(action);
}

void ProgressRuns::end()
{
    // Three nested runs end as follows: 3 to 2 changes nothing visible, 2 to 1 hides the detail
    // line, 1 to 0 hides the window and drops the cancel action.
    if (m_depth == 1) {
        m_window.hide();
        m_cancelAction = nullptr;
    } else if (m_depth == 2) {
        m_window.HideDetail();
    }
    // A surplus end leaves the depth at 0, so the next begin still counts as outermost.
    m_depth = std::max(0, m_depth - 1);
}
