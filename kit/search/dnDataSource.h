#pragma once

#include "platform/data/TDataSource.h"

class QTimer;

// A data source that reports a burst of changes of its dataset (the cursor
// scrolling through rows, rows edited, the dataset reopened) once, after the
// changes have stopped for ChangeDelay milliseconds, so that detail panes
// follow the current row only when the user stops on it.
class TdnDataSource : public TDataSource
{
    Q_OBJECT
public:
    static constexpr int DefaultChangeDelay = 1000;

    explicit TdnDataSource(QObject *parent = nullptr);

    // 0: OnDelayedDataChange fires at every change. Changing it keeps a
    // running countdown running, with the new delay.
    int ChangeDelay() const;
    void SetChangeDelay(int milliseconds);
    // A change still counting down is reported now, before what must follow
    // the current row (a detail page the user turns to) reads it.
    void ReportPendingChange();

signals:
    void OnDelayedDataChange();

private:
    void dataWasChanged();
    void fire();
    bool hasDelayedHandler() const;

    QTimer *m_timer;
};
