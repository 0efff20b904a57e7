#pragma once

#include "docs/rules/ReservationLedger.h"

#include <QString>

// The questions, messages and progress window of the outgoing waybill's stock
// actions: its dialog shows them, a test answers them from a script.
class WaybillOutPrompts
{
public:
    virtual ~WaybillOutPrompts() = default;

    // A confirmation with Yes and No: true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // A confirmation with Yes and Cancel: true for Yes.
    virtual bool askYesCancel(const QString &text) = 0;
    // A confirmation with Yes, No and Yes for all.
    virtual PartialAnswer askYesNoAll(const QString &text) = 0;
    // An error with Yes and No: true for Yes.
    virtual bool askOnError(const QString &text) = 0;
    // An error with a single confirm button.
    virtual void showError(const QString &text) = 0;

    // The progress window over `maximum` steps.
    virtual void showProgress(const QString &caption, int maximum) = 0;
    virtual void setProgressText(const QString &text) = 0;
    virtual void stepProgress() = 0;
    virtual void hideProgress() = 0;
};
