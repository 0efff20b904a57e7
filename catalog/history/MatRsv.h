#pragma once

#include "catalog/history/HistoryDialog.h"
#include "catalog/history/HistoryRules.h"

class QLabel;
class TMemoryDataSet;
class TdnDBTreeList;

// Where one goods item is reserved: the positions of documents that hold it,
// those of one document under a row for the document, and the temporary
// reservations that count for this client, with the reserved quantity and
// its value below. From a row the user prints its document; the tree prints
// as "MatRsv.frf". When nothing is reserved a panel says so. Filter changes
// reload the tree from the start.
class TfrmMatRsv : public HistoryDialog
{
    Q_OBJECT
public:
    explicit TfrmMatRsv(QWidget *parent = nullptr);
    ~TfrmMatRsv() override;

    // Also says on the empty panel whether the goods are reserved at all.
    void setid(int id) override;
    void SetCaptions() override;

    const ReservationTotals &totals() const { return m_totals; }

    TdnDBTreeList *grdMain;
    QLabel *panEmpty;
    QAction *aRefresh;
    QLabel *lAmountAll;
    QLabel *lOnSum;
    QLabel *stAmountAll;
    QLabel *stOnSum;
    std::unique_ptr<TdnClientDataSet> cdsWHouse;
    // The tree's rows: the documents' positions, the temporary reservations
    // and the document group rows (see BuildReservationGroups).
    std::unique_ptr<TMemoryDataSet> mdMain;

protected:
    void refreshList() override;
    QVariant reportValue(const QString &name) const override;

private:
    void buildTree();
    QWidget *buildFooter();
    void buildActions();
    void showEmptyState(int matId);
    void BuildRsv();
    void copyDocumentRows();
    void appendTemporaryReservations();
    void calcFields(TDataSet &row);
    void CalcSummary();
    void updateActions();

    void aPrintMainExecute();
    void aPrintDocExecute();

    // The empty panel says the goods were never in stock, not that nothing is reserved.
    bool m_neverInStock = false;
    ReservationTotals m_totals;
};
