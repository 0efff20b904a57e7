#pragma once

#include "documents/rules/DocPrompts.h"

// The document dialogs' prompts as the program's message boxes and the
// shell's progress window.
class DialogPrompts : public DocPrompts
{
public:
    bool askYesNo(const QString &text) override;
    bool askWarningYesNo(const QString &text) override;
    bool askYesCancel(const QString &text) override;
    PartialAnswer askYesNoAll(const QString &text) override;
    bool askOnError(const QString &text) override;
    void showError(const QString &text) override;
    void showProgress(const QString &caption, int maximum) override;
    void setProgressText(const QString &text) override;
    void stepProgress() override;
    void hideProgress() override;

private:
    int m_progressMaximum = 0;
};
