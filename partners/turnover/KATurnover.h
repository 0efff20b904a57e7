#pragma once

#include "kit/forms/BaseDlg.h"

#include <memory>

class GridBandHeader;
class QComboBox;
class QLabel;
class QToolButton;
class TDataSet;
class TdnClientDataSet;
class TdnDBGrid;
class TMemoryDataSet;
class TvtPeriod;

// The documents of one business partner over a period, waybills and payments
// together, each in its own currency and in the base currency, with the
// running balance after each and the balance at the end. It prints the
// partner's balances and a row's waybill-type document, and changes no data.
//
// Openers check the show-balance right (the server checks it too), then call
// SetParentName("fmKAgent"), SetOnDate, setid(kaid) and run it modally.
//
// One rule for the balance rows: the opening balance is the balance as the
// period opens, which holds the start balance only when that is dated at or
// before the period's first moment; a start balance dated inside the period
// has its own row. Both rows start the running balance and both count in the
// total, so the last running balance is the total and the partner's balance
// at the period's end.
class TfrmKATurnover : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmKATurnover(QWidget *parent = nullptr);
    ~TfrmKATurnover() override;

    void SetCaptions() override;
    void SetOnDate(const QDateTime &date) override;
    // Reads the partner and, when it exists, its turnover.
    void setid(int id) override;

    // The balance shown below the rows (CalcSummary), of the rows shown.
    double total() const { return m_total; }

    TvtPeriod *prdMain;
    QLabel *lDocType;
    QComboBox *cbDocType;
    TdnDBGrid *grdMain;
    GridBandHeader *hdrBands;  // the bands "Doc" and "Sum" above grdMain's columns
    QLabel *lBallance;
    QLabel *txtBallance;
    QAction *aPrint;
    QAction *aPrintMain;
    QAction *aPrintDoc;
    QToolButton *btnPrint;
    QToolButton *btnPrintDoc;
    std::unique_ptr<TdnClientDataSet> cdsView;
    std::unique_ptr<TMemoryDataSet> mdView;

protected:
    // Both buttons only close.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;
    // The partner column takes the width the others leave.
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilters();
    void buildGrid();
    void buildActions();
    void layOut();

    void refreshTurnover();
    void cdsViewBeforeOpen();
    void cdsViewAfterOpen();
    void addBalanceRows();
    void insertBalanceRow(int id, int wtype, const QDateTime &ondate, double amount);
    void fillRunningBalance();
    void calcFields(TDataSet &row);
    void CalcSummary();
    void fitNameColumn();

    void aPrintMainExecute();
    void aPrintDocExecute();

    // The period's bounds as the provider takes them.
    QDateTime fromBound() const;
    QDateTime toBound() const;
    QString text(const char *key) const;
    QString amountText(double amount) const;
    int rowType(int row) const;

    QString m_name;
    double m_startSaldo = 0;
    QDateTime m_startSaldoDate;
    bool m_created = false;
    double m_total = 0;
};
