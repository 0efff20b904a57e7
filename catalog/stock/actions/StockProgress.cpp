/*
 * Shows a command's progress in the shell's own progress window, which is borrowed and not owned.
 * The constructor resets and fills it, the methods move it on and the destructor hides it. Without
 * a DornaShell m_window stays null and the methods do nothing.
 */
#include "catalog/stock/actions/StockProgress.h"

#include "core/session/ClientShell.h"
#include "shell/DornaShell.h"
#include "shell/Progress.h"

#include <QLabel>
#include <QProgressBar>

StockProgress::StockProgress(const QString &caption, int steps, bool withDetail)
{
    auto *shell = dynamic_cast<DornaShell *>(&clientShell());
    m_window = shell ? &shell->progress() : nullptr;
    if (!m_window)
        return;
    m_window->Reset();
    m_window->setWindowTitle(caption);
    m_window->Start(steps);
    // The bar counts items, not seconds.
    m_window->Stop();
    if (withDetail)
        m_window->ShowDetail();
}

StockProgress::~StockProgress()
{
    if (m_window)
        m_window->hide();
}

void StockProgress::setText(const QString &text)
{
    if (m_window)
        m_window->SetText(text);
}

void StockProgress::step()
{
    if (!m_window)
        return;
    m_window->StepIt();
}

void StockProgress::startDetail(const QString &text, int steps)
{
    if (!m_window)
        return;
    m_window->SetText(text);
    m_window->pbDet->setRange(0, steps);
    m_window->pbDet->setValue(0);
}

void StockProgress::stepDetail(const QString &text)
{
    if (!m_window)
        return;
    m_window->SetDetailText(text);
    // After startDetail with 3 steps, three calls take the bar from 0 to 3; QProgressBar ignores a
    // value beyond its range.
    m_window->pbDet->setValue(m_window->pbDet->value() + 1);
}
