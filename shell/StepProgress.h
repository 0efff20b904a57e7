#pragma once

#include <QString>

class TfrmProgress;

// The program's progress window over a loop of `count` items: its caption,
// a bar of one step per item and the name of the item at work. Nothing is
// shown without the shell's window or when `shown` is false; the window is
// hidden when the loop ends, however it ends.
class StepProgress
{
public:
    StepProgress(const QString &caption, int count, bool shown = true);
    ~StepProgress();
    StepProgress(const StepProgress &) = delete;
    StepProgress &operator=(const StepProgress &) = delete;

    void setText(const QString &text);
    // One more item done; pending events run.
    void step();

private:
    TfrmProgress *m_window = nullptr;
};
