#pragma once

#include "documents/rules/DocPrompts.h"

// The document dialogs' prompts as the program's message boxes.
class DialogPrompts : public DocPrompts
{
public:
    bool askYesNo(const QString &text) override;
    bool askWarningYesNo(const QString &text) override;
    bool askYesCancel(const QString &text) override;
    PartialAnswer askYesNoAll(const QString &text) override;
    bool askOnError(const QString &text) override;
    void showError(const QString &text) override;
};
