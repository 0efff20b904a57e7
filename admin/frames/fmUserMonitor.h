#pragma once

#include "kit/forms/fmBaseRef.h"

#include <QTimer>

class TdnClientDataSet;

// Who is connected to the application server now, in which function each user
// works and how long ago they last did something. Read-only; while it is the
// frame on screen it reads the list again every two seconds.
class TfmUserMonitor : public TfmBaseRef
{
    Q_OBJECT
public:
    static constexpr int RefreshInterval = 2000;

    explicit TfmUserMonitor(QWidget *parent = nullptr);
    ~TfmUserMonitor() override;

    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoClose() override;
    void SetCaptions() override;
    void StartProcess() override;
    void StopProcess() override;
    void UpdateActionList() override;

    bool isRefreshing() const { return m_refreshing; }
    // The text of the function column for a funid value.
    QString functionName(const QVariant &funid) const;

private:
    static constexpr int LoginWidth = 110;

    void readFunctionNames();

    QTimer m_timer;
    bool m_refreshing = false;
    std::unique_ptr<TdnClientDataSet> m_functionNames;
};
