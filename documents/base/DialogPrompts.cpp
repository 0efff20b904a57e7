#include "documents/base/DialogPrompts.h"

#include "common/MessageDlg.h"
#include "core/session/ClientShell.h"

bool DialogPrompts::askYesNo(const QString &text)
{
    return ShowMessageDlg(text, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

bool DialogPrompts::askWarningYesNo(const QString &text)
{
    return ShowMessageDlg(text, mdkWarning, mdbYes | mdbNo) == mrYes;
}

bool DialogPrompts::askYesCancel(const QString &text)
{
    return ShowMessageDlg(text, mdkConfirmation, mdbYes | mdbCancel) == mrYes;
}

PartialAnswer DialogPrompts::askYesNoAll(const QString &text)
{
    switch (ShowMessageDlg(text, mdkConfirmation, mdbYes | mdbNo | mdbYesToAll)) {
    case mrYes:
        return PartialAnswer::Yes;
    case mrYesToAll:
        return PartialAnswer::YesForAll;
    default:
        return PartialAnswer::No;
    }
}

bool DialogPrompts::askOnError(const QString &text)
{
    return ShowMessageDlg(text, mdkError, mdbYes | mdbNo) == mrYes;
}

void DialogPrompts::showError(const QString &text)
{
    ShowMessageDlg(text, mdkError, mdbOk);
}

void DialogPrompts::showProgress(const QString &caption, int maximum)
{
    m_progressMaximum = maximum;
    clientShell().showProgress(caption, maximum);
}

// The shell's progress window tells what it works on; it counts no steps.
void DialogPrompts::setProgressText(const QString &text)
{
    clientShell().showProgress(text, m_progressMaximum);
}

void DialogPrompts::stepProgress() {}

void DialogPrompts::hideProgress()
{
    clientShell().hideProgress();
}
