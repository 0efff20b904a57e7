#pragma once

#include "admin/tools/frames/FittedListFrame.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class TvtPeriod;
class TdnClientDataSet;

// The operation log: who inserted, changed or deleted which record, for a
// period, narrowed to one function and one user. Properties opens the record
// view (TfrmOperProps); rows can be deleted; the administrator can clear the
// whole log, which leaves a row saying so.
class TfmOperLog : public FittedListFrame
{
    Q_OBJECT
public:
    explicit TfmOperLog(QWidget *parent = nullptr);
    ~TfmOperLog() override;

    QFrame *panFilter;
    TvtPeriod *prdMain;
    QLabel *lFunction;
    QComboBox *cbFunction;
    QLabel *lUser;
    QComboBox *cbUser;
    QAction *aClear;
    std::unique_ptr<TdnClientDataSet> cdsFunctions;
    std::unique_ptr<TdnClientDataSet> cdsUsers;

    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoDelete() override;
    void DoPrint(int param) override;
    void DoRefresh(int id, int param) override;
    void DoShow() override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void UpdateActionList() override;

    void aClearExecute();

private:
    void buildFilterPanel();
    void declareColumns();
    void cdsMainBeforeOpen();
    void fillFunctions();
    void fillUsers();
    void filterChanged();
    QString userNameOf(const QString &sysName) const;
    QString stateText(int row) const;
    int selectedRowCount() const;
    QList<int> selectedOpIds() const;
    std::optional<int> selectedPrintKind() const;
    bool deleteRow(int opid, const QString &functionName, const QString &when, bool several);

    bool m_loaded = false;
};
