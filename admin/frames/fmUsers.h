#pragma once

#include "kit/forms/fmBaseRef.h"
#include "platform/data/TMemoryDataSet.h"

#include <QSet>

class RightsGrid;
class TdnDBGrid;
class TdnPageControl;

// The accounts that may log in, with the rights and the warehouse permissions
// of the one selected shown read-only beside the list. Accounts are edited in
// TfrmUsersEdit; the administrator (user 0) and the logged-in user cannot be
// deleted.
class TfmUsers : public TfmBaseRef
{
    Q_OBJECT
public:
    explicit TfmUsers(QWidget *parent = nullptr);
    ~TfmUsers() override;

    TdnPageControl *pcMain;
    QWidget *tsRights;
    QWidget *tsWHPerm;
    RightsGrid *tlAccess;
    TdnDBGrid *grdWHPerm;

    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoDelete() override;
    // A new account: the dialog's own id of a new record.
    void DoInsert() override;
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;

    // The allow cell of the warehouse in row `row` ("1" or "0").
    QString warehouseCode(int row) const;

private:
    void buildDetails();
    int selectedUser() const;
    void RefreshDetail();
    void refreshPage(QWidget *page);
    void refreshRights();
    void refreshWarehouses();

    TMemoryDataSet m_warehouses;
    std::unique_ptr<TdnClientDataSet> m_tree;
    std::unique_ptr<TdnClientDataSet> m_functions;
    // Detail pages not read since the selected user changed.
    QSet<QWidget *> m_stalePages;
};
