#pragma once

#include "documents/journal/BaseWBDoc.h"

class TdnClientDataSet;

// The journal of inventories: the stock counts of a period, of one warehouse
// or of every one open to the user, posted, not posted or both. Below the
// list the current inventory's commission, its positions with their book and
// counted figures, and the documents made from it. It posts and unposts
// (needing the post right, which the database checks as well), prints the
// count sheet, and from a posted inventory makes the write-off of its
// shortages and the opening balance of its surpluses, each once. An
// inventory that either was made from is neither posted nor unposted again.
class TfmInventory : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmInventory(QWidget *parent = nullptr);
    ~TfmInventory() override;

    // The write-offs and opening balances made from the inventories of the
    // period (pid: the inventory).
    TdnClientDataSet *const cdsDocRel;
    QAction *aMakeWriteOff;
    QAction *aMakeWBRest;

    void DoOpen(const QVariant &param) override;
    void DoCheck(int param) override;
    void DoPrint(int param) override;
    void DoRefresh(int id, int param) override;
    void SetCaptions() override;
    void UpdateActionList() override;
    DocTotals GetSummAll() override;

    // Whether a document of kind `wtype` (5 or -5; 0: either) was made from inventory `wbillid`.
    bool HasMadeDoc(int wbillid, int wtype = 0) const;
    // Fills the commission rows of the information page for the current inventory.
    void GetCommission();

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
    void cdsMainBeforeOpen() override;
    void CalcFields(TDataSet &row) override;
    void RefreshInfo() override;
    void CalcDetailFields(TDataSet &row) override;

private:
    QList<GridColumn> positionColumns() const;
    void makeDocument(int wtype);
};
