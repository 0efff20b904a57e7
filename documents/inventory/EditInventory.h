#pragma once

#include "documents/inventory/InventorySave.h"
#include "kit/forms/BaseDlg.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QToolButton;
class TMemoryDataSet;
class TdnClientDataSet;
class TdnDBGrid;
class TdnDBLookupCombo;
class TvtGridSearchEdit;
struct DataPacket;
struct InvPosition;
struct InvTotals;

// The edit dialog of an inventory: the stock count of one warehouse by a
// commission of a chairman and three members. Each position holds the book
// amount and price the stock gave and the counted amount and real price the
// user enters, in the grid or in the position editor. The positions are
// filled from the warehouse's stock at the end of the document's day. Saving
// runs the inventory's save plan (InventorySave) and changes no stock; a
// failed save leaves the dialog as it was. Posting, and
// the write-off and opening balance made from it, are the journal's.
class TfrmEditInventory : public TBaseDlg
{
    Q_OBJECT
public:
    explicit TfrmEditInventory(QWidget *parent = nullptr);
    ~TfrmEditInventory() override;

    QGroupBox *gbHeader;
    QLineEdit *edNum1;
    QDateEdit *edDate;
    QTimeEdit *edTime;
    QToolButton *btnSetTime;
    QLineEdit *edReason;
    QCheckBox *chbPosting;
    TdnDBLookupCombo *lcbWHouseOut;
    QToolButton *btnWHouseOut;
    QGroupBox *gbComm;
    TdnDBLookupCombo *lcbChairman;
    TdnDBLookupCombo *lcbPerson1;
    TdnDBLookupCombo *lcbPerson2;
    TdnDBLookupCombo *lcbPerson3;
    QGroupBox *gbPos;
    QToolButton *btnNew;
    QToolButton *btnProps;
    QToolButton *btnDel;
    QToolButton *btnGetRestsFromWH;
    QToolButton *btnMatInfo;
    QToolButton *btnPrint;
    TvtGridSearchEdit *edFind;
    TdnDBGrid *dbgWaybillDet;
    QLabel *txtSum;
    QLabel *txtSumReal;
    QLabel *txtDiffSum;

    TdnClientDataSet *cdsWhouse;
    TdnClientDataSet *cdsChairman;
    TdnClientDataSet *cdsPerson1;
    TdnClientDataSet *cdsPerson2;
    TdnClientDataSet *cdsPerson3;
    std::unique_ptr<TMemoryDataSet> mdDet;

    QAction *aCIns;
    QAction *aCUpd;
    QAction *aCDel;
    QAction *aGetRestsFromWH;
    QAction *aCheck;
    QAction *aSelectAll;
    QAction *aMatInfo;
    QAction *aMatMove;
    QAction *aMatRsv;
    QAction *aMCList;
    QAction *aPrint;
    QAction *aShowRealPrice;
    QAction *aColParams;
    QAction *aSetTime;
    QAction *aPersonsOut;

    // The number reserved when the dialog opened on a new document (0: none).
    int ReservedNum = 0;
    // Set by every change of a position, cleared by a load and by a save.
    bool PosModified = false;

    void setid(int id) override;
    void SetCaptions() override;
    void WMRefresh(int id, int refreshCode) override;

    // Replaces the positions by what the warehouse holds at the end of the
    // document's day, counted as found. Asks nothing.
    void GetRestsFromWH();
    // Recomputes and shows the three totals.
    InvTotals GetSummAll();
    // The warehouse chosen; 0 without one.
    int WarehouseID() const;
    // The date and time of the document as the header shows them.
    QDateTime DocDateTime() const;

    // The figures of position `row` of mdDet.
    InvPosition PositionAt(int row) const;

protected:
    bool CheckInput() override;
    // The inventory's save plan, run in its own transaction.
    void WriteRecord(int id, bool isNew) override;
    void ClearInputs() override;
    QVariantList EditedContent() const override;
    bool FormCloseQuery(int &modalResult) override;
    void ActionListUpdate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitGoodsColumn();
    void buildHeader();
    void buildCommission();
    void buildPositions();
    void buildActions();
    void createPositionsTable();
    void loadDocument(int id);
    void loadPositions(int id);
    void loadSorted(DataPacket packet);
    InventoryValues saveValues() const;
    QList<GoodsRow> positionRows() const;
    void fillFromStock();
    void deleteSelected();
    void markSelected();
    void editPosition(bool adding);
    void pickFor(TdnDBLookupCombo *combo);
    void showGoods(const QString &className, const QString &parentName, bool readOnly);
    void printSheet();
    void warehouseChanged();
    void headerChanged();
    QList<int> selectedRows() const;
    TdnDBLookupCombo *personCombo(int role) const;

    bool m_loaded = false;
    bool m_saved = false;
    // The combo the pick window answers for.
    TdnDBLookupCombo *m_pickCombo = nullptr;
};
