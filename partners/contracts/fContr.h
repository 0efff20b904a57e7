#pragma once

#include "documents/journal/BaseWBDoc.h"

class GridBandHeader;

// The journal of contracts with suppliers (function 34, frame kind 38) or
// with customers (35, 39): their status, their shipped, paid and remaining
// figures, which the server computes and recalculates on request, the lines
// and linked documents of the current one, and its attached file. A status
// changes only along the allowed transitions; only a draft may be changed or
// deleted, and only a contract in force may be picked.
class TfmContr : public TfmBaseWBDoc
{
    Q_OBJECT
public:
    explicit TfmContr(QWidget *parent = nullptr);
    ~TfmContr() override;

    QAction *aSet0;
    QAction *aSet1;
    QAction *aSet2;
    QAction *aSet3;
    QAction *aRecalc;
    QAction *aRecalcAll;
    QAction *aPrintFRF;
    QAction *aPrintF;
    QAction *aReport;
    QMenu *mnuStatus;
    QMenu *pmCheck;
    QMenu *pmPrint;
    GridBandHeader *hdrBands;  // main information, figures, shipped, remainder

    bool isSupplierJournal() const { return FrameKind == fkSupplierContracts; }

    void DoOpen(const QVariant &param) override;
    void DoCheckPopup() override;
    void DoDelete() override;
    void DoLocate(int docId) override;
    void DoPrint(int param) override;
    void DoPrintPopup() override;
    void SetCaptions() override;
    void UpdateActionList() override;
    int GetIDForUpdate() override;

    // Gives the current contract status `status` when the user agrees.
    void SetCheck(int status);
    // Has the server recalculate the current contract, or every listed one.
    void RecalcSaldo(bool all);

protected:
    const DocKindInfo *Kind() const override;
    QList<GridColumn> ListColumns() const override;
    void CalcFields(TDataSet &row) override;
    void cdsMainBeforeOpen() override;
    void LoadPositions() override;

private:
    void createOwnActions();
    void fillStatusFilter();
    void prepareStatusMenu();
    int currentStatus() const;
    void aSet0Execute();
    void aSet3Execute();
    void printContract();
};
