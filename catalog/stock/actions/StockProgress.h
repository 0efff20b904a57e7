#pragma once

#include <QString>

class TfrmProgress;

// The program's progress window over the steps of a stock command: its
// caption and a bar of one step per item, optionally the detail line; hidden
// when the command ends, however it ends. Nothing shows without the program's
// shell (tests).
class StockProgress
{
public:
    StockProgress(const QString &caption, int steps, bool withDetail = false);
    ~StockProgress();
    StockProgress(const StockProgress &) = delete;
    StockProgress &operator=(const StockProgress &) = delete;

    void setText(const QString &text);
    void step();
    // The detail line restarts with `steps` steps.
    void startDetail(const QString &text, int steps);
    void stepDetail(const QString &text);

private:
    TfrmProgress *m_window = nullptr;
};
