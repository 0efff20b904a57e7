#pragma once

#include "documents/rules/ReservationLedger.h"

#include <QString>

// The questions and messages of a document dialog's position and stock
// actions: the dialog shows them, a test answers them from a script.
class DocPrompts
{
public:
    virtual ~DocPrompts() = default;

    // A confirmation with Yes and No: true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // A warning with Yes and No: true for Yes.
    virtual bool askWarningYesNo(const QString &text) = 0;
    // A confirmation with Yes and Cancel: true for Yes.
    virtual bool askYesCancel(const QString &text) = 0;
    // A confirmation with Yes, No and Yes for all.
    virtual PartialAnswer askYesNoAll(const QString &text) = 0;
    // An error with Yes and No: true for Yes.
    virtual bool askOnError(const QString &text) = 0;
    // An error with a single confirm button.
    virtual void showError(const QString &text) = 0;
};
