#pragma once

#include "catalog/history/HistoryRules.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class QComboBox;
class QLabel;
class QToolButton;
class TDataSet;
class TDataSource;
class TMemoryDataSet;
class TdnClientDataSet;
class TdnDBLookupCombo;
class TdnDBTreeList;
class TvtPeriod;

namespace report {
class Report;
}

// Where one goods item is reserved: the positions of documents that hold it,
// those of one document under a row for the document, and the temporary
// reservations that count for this client, with the reserved quantity and
// its value below. From a row the user prints its document; the tree prints
// as "MatRsv.frf". When nothing is reserved a panel says so. Nothing is saved.
//
// The opener calls SetParentName("fmWMat"), SetOnDate, sets FilterWID (the
// warehouse, 0: every one), then setid with the goods.
class TfrmMatRsv : public TBaseDlg
{
    Q_OBJECT
    Q_PROPERTY(int FilterWID MEMBER FilterWID)
public:
    explicit TfrmMatRsv(QWidget *parent = nullptr);
    ~TfrmMatRsv() override;

    int FilterWID = 0;

    void SetOnDate(const QDateTime &date) override;
    // Reads the goods and, when they exist, the tree.
    void setid(int id) override;
    void SetCaptions() override;

    const ReservationTotals &totals() const { return m_totals; }
    // Fills `report` with the tree and answers its variables, as the print does.
    void bindReport(report::Report &report);

    TvtPeriod *prdMain;
    TdnDBLookupCombo *lcbKAgent;
    QToolButton *btnKagent;
    QComboBox *cbDocType;
    TdnDBTreeList *grdMain;
    QLabel *panEmpty;
    QAction *aRefresh;
    QAction *aPrintMain;
    QAction *aPrintDoc;
    QAction *aColOptions;
    QToolButton *btnPrint;
    QToolButton *btnPrintDoc;
    QLabel *lAmountAll;
    QLabel *lOnSum;
    QLabel *stAmountAll;
    QLabel *stOnSum;
    std::unique_ptr<TdnClientDataSet> cdsView;
    std::unique_ptr<TdnClientDataSet> cdsKAgent;
    std::unique_ptr<TdnClientDataSet> cdsWHouse;
    // The tree's rows: the documents' positions, the temporary reservations
    // and the document group rows (see BuildReservationGroups).
    std::unique_ptr<TMemoryDataSet> mdMain;

public slots:
    // The partner picker's answer: the partner chosen (refresh code 5).
    void WMRefresh(int id, int refreshCode) override;

protected:
    // Both buttons only close.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;

private:
    void buildTree();
    void buildFooter();
    void buildActions();
    void showEmptyState(int matId);
    void refreshList();
    void setViewParams();
    void BuildRsv();
    void copyDocumentRows();
    void appendTemporaryReservations();
    void calcFields(TDataSet &row);
    void CalcSummary();
    void filterChanged();
    void updateActions();
    // The kind chosen in the box; nothing for all kinds.
    std::optional<int> chosenKind() const;
    QString text(const char *key) const;
    QString amountText(double amount) const;
    QVariant rowValue(int row, QStringView field) const;
    QVariant reportValue(const QString &name) const;

    void aPrintMainExecute();
    void aPrintDocExecute();

    TDataSource *m_kagentSource;
    // The caption once the goods are read.
    QString m_caption;
    QString m_matName;
    QString m_measure;
    QString m_warehouseName;
    bool m_setUp = false;
    // The empty panel says the goods were never in stock, not that nothing is reserved.
    bool m_neverInStock = false;
    ReservationTotals m_totals;
};
