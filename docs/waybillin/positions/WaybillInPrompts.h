#pragma once

#include <QString>

// The questions and the progress window of the incoming waybill's position
// actions: its dialog shows them, a test answers them from a script.
class WaybillInPrompts
{
public:
    virtual ~WaybillInPrompts() = default;

    // A confirmation with Yes and No: true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // A warning with Yes and No: true for Yes.
    virtual bool askWarningYesNo(const QString &text) = 0;

    // The progress window over `maximum` steps. Each step lets the program
    // handle its pending events, so that a long run keeps the window alive.
    virtual void showProgress(const QString &caption, int maximum) = 0;
    virtual void setProgressText(const QString &text) = 0;
    virtual void stepProgress() = 0;
    virtual void hideProgress() = 0;
};
