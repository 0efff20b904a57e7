#pragma once

#include "catalog/history/HistoryRules.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class QComboBox;
class QLabel;
class QToolButton;
class TDataSet;
class TDataSource;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TvtPeriod;

namespace report {
class Report;
}

// Every document position that moved one goods item into or out of stock
// over a period, with the incoming and outgoing totals below. From a row the
// user prints its document or jumps to it in its journal; the list prints as
// "MatMove.frf". Nothing is saved.
//
// The opener calls SetParentName("fmWMat"), SetOnDate, sets FilterWID (the
// warehouse, 0: every one the user may see), then setid with the goods.
class TfrmMatMove : public TBaseDlg
{
    Q_OBJECT
    Q_PROPERTY(int FilterWID MEMBER FilterWID)
public:
    explicit TfrmMatMove(QWidget *parent = nullptr);
    ~TfrmMatMove() override;

    int FilterWID = 0;

    void SetOnDate(const QDateTime &date) override;
    // Reads the goods and, when they exist, the list.
    void setid(int id) override;
    void SetCaptions() override;

    // The footer's texts, as shown and as printed.
    struct Summary
    {
        double amountIn = 0;
        double amountOut = 0;
        double sumIn = 0;
        double sumOut = 0;
    };
    const Summary &summary() const { return m_summary; }

    // Fills `report` with the list and answers its variables, as the print does.
    void bindReport(report::Report &report);

    TvtPeriod *prdMain;
    TdnDBLookupCombo *lcbKAgent;
    QToolButton *btnKagent;
    QComboBox *cbDocType;
    TdnDBGrid *grdMain;
    QAction *aPrintMain;
    QAction *aPrintDoc;
    QAction *aLocate;
    QAction *aColOptions;
    QToolButton *btnPrint;
    QToolButton *btnPrintDoc;
    QToolButton *btnLocate;
    QLabel *lAmountIn;
    QLabel *lSumIn;
    QLabel *lAmountOut;
    QLabel *lSumOut;
    QLabel *lRemain;
    QLabel *stAmountIn;
    QLabel *stSumIn;
    QLabel *stAmountOut;
    QLabel *stSumOut;
    QLabel *stRemain;
    QLabel *lKAgentRow;
    QLabel *stKAgentRow;
    std::unique_ptr<TdnClientDataSet> cdsView;
    std::unique_ptr<TdnClientDataSet> cdsKAgent;

public slots:
    // The partner picker's answer: the partner chosen (refresh code 5).
    void WMRefresh(int id, int refreshCode) override;

signals:
    // A jump to a row's document in its journal, posted to the main window
    // just before the dialog closes.
    void LocateRequest(quint8 viewType, const QString &className, int id, int param);

protected:
    // Both buttons only close.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;
    // The warehouse column takes the width the others leave.
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFilters();
    void buildGrid();
    void buildFooter();
    void buildActions();
    void refreshList();
    void setViewParams();
    void calcFields(TDataSet &row);
    void CalcSummary();
    void showSummary();
    void showFocusedPartner();
    void updateActions();
    void filterChanged();
    int chosenKind() const;
    QString text(const char *key) const;
    QString amountText(double amount) const;
    QString priceText(const QVariant &price, int row) const;
    QString warehouseText(int row) const;
    QVariant rowValue(int row, QStringView field) const;
    QVariant reportValue(const QString &name) const;

    void aPrintMainExecute();
    void aPrintDocExecute();
    void aLocateExecute();
    void btnKagentClick();

    TDataSource *m_kagentSource;
    // The caption once the goods are read.
    QString m_caption;
    QString m_matName;
    QString m_measure;
    QString m_warehouseName;
    bool m_initialised = false;
    Summary m_summary;
};
