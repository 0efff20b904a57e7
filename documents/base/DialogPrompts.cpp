/*
 * Turns each prompt of the document rules into a message box and reduces its result to a bool or a
 * PartialAnswer, so callers never handle the box's own codes.
 */
#include "documents/base/DialogPrompts.h"

#include "common/MessageDlg.h"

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
    // Every result other than the two yes codes counts as No, so an unexpected code cannot pass
    // for consent.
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
