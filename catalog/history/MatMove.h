#pragma once

#include "catalog/history/HistoryDialog.h"
#include "catalog/history/HistoryRules.h"

class QLabel;
class TDataSet;
class TdnDBGrid;

// Every document position that moved one goods item into or out of stock
// over a period, with the incoming and outgoing totals below. From a row the
// user prints its document or jumps to it in its journal; the list prints as
// "MatMove.frf". Filter changes reload the list once SetOnDate has run.
class TfrmMatMove : public HistoryDialog
{
    Q_OBJECT
public:
    explicit TfrmMatMove(QWidget *parent = nullptr);
    ~TfrmMatMove() override;

    void SetOnDate(const QDateTime &date) override;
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

    TdnDBGrid *grdMain;
    QAction *aLocate;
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

signals:
    // A jump to a row's document in its journal, posted to the main window
    // just before the dialog closes.
    void LocateRequest(quint8 viewType, const QString &className, int id, int param);

protected:
    void refreshList() override;
    QVariant reportValue(const QString &name) const override;
    // The warehouse column takes the width the others leave.
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildGrid();
    QWidget *buildFooter();
    void buildActions();
    void calcFields(TDataSet &row);
    void CalcSummary();
    void showSummary();
    void showFocusedPartner();
    void updateActions();
    QString priceText(const QVariant &price, int row) const;
    QString warehouseText(int row) const;

    void aPrintMainExecute();
    void aPrintDocExecute();
    void aLocateExecute();

    Summary m_summary;
};
