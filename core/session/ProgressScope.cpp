/*
 * Ties the begin and end of a progress run to an object's lifetime, forwarding steps, cancel
 * checks and the cancel action to the shell taken at construction.
 */
#include "core/session/ProgressScope.h"

#include "core/session/ClientShell.h"

ProgressScope::ProgressScope(const QString &caption, int steps, ProgressCancel cancel) : m_shell(clientShell())
{
    m_shell.beginProgress(caption, steps, cancel);
}

ProgressScope::~ProgressScope()
{
    m_shell.endProgress();
}

void ProgressScope::step(const QString &text)
{
    m_shell.stepProgress(text);
}

bool ProgressScope::isCancelled() const
{
    return m_shell.isProgressCancelled();
}

void ProgressScope::whenCancelled(std::function<void()> action)
{
    m_shell.setProgressCancelAction(std::move(action));
}
