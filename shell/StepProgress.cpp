/*
 * Drives the shell's shared progress window for the lifetime of an object. m_window stays null
 * when the shell is no DornaShell or nothing is to be shown, and the other methods then do
 * nothing, so callers need no test of their own.
 */
#include "shell/StepProgress.h"

#include "core/session/ClientShell.h"
#include "shell/DornaShell.h"


StepProgress::StepProgress(const QString &caption, int count, bool shown)
{
    auto *shell = dynamic_cast<DornaShell *>(&clientShell());
    if (!shell || !shown)
        return;
    m_window = &shell->progress();
    m_window->Reset();
    m_window->setWindowTitle(caption);
    m_window->Start(count);
    // The bar counts items, not seconds.
    m_window->Stop();
}

StepProgress::~StepProgress()
{
    if (m_window)
        m_window->hide();
}

void StepProgress::setText(const QString &text)
{
    if (m_window)
        m_window->SetText(text);
}

void StepProgress::step()
{
    if (m_window)
        m_window->StepIt();
}
