#pragma once

#include "core/rules/Partners.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class GridBandHeader;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedLayout;
class QToolButton;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TvtMatSearchEdit;
class TvtPeriod;

// The lines of orders: of one partner or of all, of one goods item or of all,
// supplier or customer orders or both, all of them or only those not yet
// executed, dated within a period; with how many orders they belong to and
// their total amount and sum. Every change of a filter reads the list again
// once the working date is set (SetOnDate), which gives the first read. It
// shows only: nothing is written but the period, the grid's layout and the
// grouping by order.
class TfrmOrdersInfo : public TBaseDlg, public IOrdersInfoDialog
{
    Q_OBJECT
public:
    explicit TfrmOrdersInfo(QWidget *parent = nullptr);
    ~TfrmOrdersInfo() override;

    TvtPeriod *prdMain;
    QLabel *lKAgentF;
    TdnDBLookupCombo *lcbKAgent;
    QToolButton *btnKagent;
    QLabel *lDocType;
    QComboBox *cbDocType;
    QLabel *lDocStatus;
    QComboBox *cbDocStatus;
    QLabel *lMat;
    TvtMatSearchEdit *edMat;
    QCheckBox *chbGrp;
    TdnDBGrid *grdMain;
    GridBandHeader *hdrBands;
    QLabel *panEmpty;
    QLabel *lTotalDocs;
    QLabel *txtTotalDocs;
    QLabel *lTotalAmount;
    QLabel *txtTotalAmount;
    QLabel *lTotalSum;
    QLabel *txtTotalSum;
    QAction *aRefresh;
    QAction *aColOptions;
    QAction *aPrintDoc;
    QToolButton *btnPrintDoc;
    std::unique_ptr<TdnClientDataSet> cdsView;
    std::unique_ptr<TdnClientDataSet> cdsKAgent;

    // No opener loads a record.
    void setid(int) override {}
    void SetParentName(const QString &name) override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void SetKAID(int kaID) override;
    // Shows the orders of kind `docType` alone; the kind is fixed then.
    void SetDocType(int docType) override;
    int showModal() override;
    // Groups the lines by order, or not.
    void GroupData(bool grouped);
    void WMRefresh(int id, int refreshCode) override;

protected:
    // Both buttons only close.
    bool FormCloseQuery(int &) override { return true; }
    void done(int modalResult) override;

private:
    void buildFilters();
    void buildGrid();
    void buildActions();
    void layOut();
    void filterChanged();
    void refreshList();
    void cdsViewBeforeOpen();
    void cdsViewAfterOpen();
    void CalcSummary();
    void openPartners();
    void pickPartner();
    void pickGoods();
    void aPrintDocExecute();
    // The printed form of the current line's order; nothing without a printer for it.
    std::optional<int> currentPrintKind() const;
    QString captionText() const;

    // The grid, or in its place the word that there are no orders.
    QStackedLayout *m_listPages = nullptr;
    bool m_loaded = false;
};
