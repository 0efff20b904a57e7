#pragma once

#include "catalog/stock/StockFigures.h"
#include "core/session/ModalOpeners.h"
#include "core/session/StockPick.h"
#include "kit/forms/fmBaseRef.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/navigation/NavigationFrames.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class TdnDBLookupCombo;
class GridBandHeader;
class ListInParts;

// The stock view: the stock of the goods of the selected navigation node on
// the frame's date, with what is reserved, free, ordered and missing to each
// item's minimum reserve, its selling prices per price type, and below it the
// details of the current item (its warehouses, batches, open orders,
// analogues and, in a picker, the pick list).
//
// The list opens on its first screenful in name order and reads the rest in
// parts while the user works (ListInParts); whatever needs every row (a
// locate, the commands over all goods) has the rest read first.
//
// The figures are computed on the client each time a row is read, from what
// the server answered and the temporary reservations that count for this
// client; nothing computed is written back into the row.
//
// The picker and the stock actions live in units of their own; they attach to
// the frame when it is made (AddExtension) and work through its public
// members and signals.
class TfmWMat : public TfmBaseRef, public IStockTreeFrame, public IStockPickFrame, public IPickAnswerFrame
{
    Q_OBJECT
public:
    explicit TfmWMat(QWidget *parent = nullptr);
    ~TfmWMat() override;

    // A unit that adds to every stock view made from now on.
    using Extension = std::function<void(TfmWMat &)>;
    static void AddExtension(Extension extension);

    // ---- state ------------------------------------------------------------
    bool ByWHouse = false;       // the stock tree is arranged by warehouse
    bool GroupsUnderWH = false;  // goods groups are shown under each warehouse
    int FrameWID = 0;            // warehouse of the selected node, 0 = none
    bool Shown = false;          // the first DoShow has finished
    int StockPickMode = 0;       // 0 when not a picker, else StockPickMode
    StockPickRecord PickResult;
    DocContextRecord DocPickContext;
    // REMAIN + ordered - reserved - orsv of the current goods item.
    double FreeTotal = 0;
    bool SingleWH = false;  // the current item lies in at most one warehouse
    int CurPTypeID = 0;     // price type of the pick list
    int WHCount = 0;        // warehouses the user may use (rows of cdsWH)
    int KeptParam = 0;      // what SetParam gave

    // ---- data -------------------------------------------------------------
    TdnClientDataSet *const cdsView;  // the main list (the base's cdsMain)
    std::unique_ptr<TdnClientDataSet> cdsRsv_Temp;
    std::unique_ptr<TdnClientDataSet> cdsPT;
    std::unique_ptr<TdnClientDataSet> cdsKAgent;
    std::unique_ptr<TdnClientDataSet> cdsWHouse;
    std::unique_ptr<TdnClientDataSet> cdsPrice;
    std::unique_ptr<TdnClientDataSet> cdsOrdered;
    std::unique_ptr<TMemoryDataSet> mdMC;
    std::unique_ptr<TdnClientDataSet> cdsPriceTypes;
    std::unique_ptr<TdnClientDataSet> cdsWH;
    std::unique_ptr<TMemoryDataSet> mdMats;

    // ---- controls -----------------------------------------------------------
    GridBandHeader *hdrBands;  // the band captions of grdMain
    QFrame *panFilter;
    QLabel *lKAgent;
    TdnDBLookupCombo *lcbKAgent;
    QToolButton *btnKagent;
    QLineEdit *edFromDate;
    QLineEdit *edToDate;
    QSplitter *splMain;
    QFrame *panFooter;
    QLabel *lCount;
    QLabel *lTotal;
    QLineEdit *edTotal;
    QLabel *lFree;
    QLineEdit *edFree;
    QLabel *lReserved;
    QLineEdit *edReserved;
    TdnPageControl *pcMain;
    QWidget *tsWHouse;
    QWidget *tsPrice;
    QWidget *tsOrdered;
    QWidget *tsMC;
    QWidget *tsAdd;
    TdnDBGrid *grdWHouse;
    QLineEdit *edWHTotal;
    QLineEdit *edWHFree;
    QLineEdit *edWHReserved;
    TdnDBGrid *grdPrice;
    TdnDBGrid *grdOrdered;
    TdnDBGrid *grdMC;
    TdnDBGrid *grdMats;

    // ---- commands ---------------------------------------------------------
    QAction *aShowNull;
    QAction *aShowNullPos;
    QAction *aDetColParams;
    QAction *aOColOptions;
    QAction *aMCColOptions;
    QAction *aMCJump;
    QAction *aGotoDoc;
    QAction *aGotoOrder;
    // The stock actions' commands; their units connect what they do.
    QAction *aMatMove;
    QAction *aMatRsv;
    QAction *aMatInfo;
    QAction *aShowMCList;
    QAction *aRecalc;
    QAction *aRecalcAll;
    QAction *aCreateAccOut;
    QAction *aCreateWBOut;
    QAction *aCreateWBMove;
    QAction *aCreateWriteOff;
    QAction *aWriteOffAll;
    QAction *aRePosting;
    QAction *aOrderMinRsv;
    QAction *aOrder;
    // The pick list's commands; the picker's unit connects what they do.
    QAction *aMatsDel;
    QAction *aMatsSelectAll;
    QAction *aMatsColOptions;
    QMenu *itmAddFunctions;  // extra functions of the main popup menu
    QMenu *itmDefPT;         // the pick list's current price type
    QMenu *pmPrice;          // popup menus of the detail grids
    QMenu *pmOrdered;
    QMenu *pmMC;
    QMenu *pmMats;

    // ---- the list frame ---------------------------------------------------
    void LoadGrids() override;
    void SaveGrids() override;
    void SetCurrentID(int id) override;
    void SetOnDate(const QDateTime &date) override;
    void SetParam(int param) override;
    void DoAfterFind() override;
    // Finds among every row: the rest of the list is read first.
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    void DoClose() override;
    void DoDrillDown() override;
    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoRefresh(int id, int kind) override;
    // Shown again for its node: the whole stock of every warehouse, as the
    // tree's mode says, read now that the frame is the current one again.
    void DoFunctionNode(int nodeId, bool made) override;
    // Shown again for a warehouse: its whole stock; for a group: the group.
    void DoLevelNode(int id, GeneratedNode node, bool made) override;
    void DoSetFocus() override;
    void DoShowFilter() override;
    void DoLocate(int id) override;
    void NotifyChanged() override;
    void SetCaptions() override;
    void UpdateActionList() override;
    // A moment after the window has opened, a picker of a list tells how
    // goods get onto the list (unless the user asked not to be told again).
    void WMVeltoShowModal() override;
    // Lets the name column of the main grid take the width the other shown
    // columns leave.
    void SetGrdMainWidth();

    // IStockTreeFrame
    void SetByWarehouse(bool byWarehouse) override { ByWHouse = byWarehouse; }
    void SetGroupsUnderWarehouses(bool shown) override { GroupsUnderWH = shown; }
    void SetWarehouseID(int wid) override { FrameWID = wid; }

    // IStockPickFrame
    void setAddMatMode(int mode) override { StockPickMode = mode; }
    void setDocContext(const DocContextRecord &context) override;
    void lockSupplierFilter(int supplierId) override;

    // IPickAnswerFrame: modes 0 and 1 select while the item has a free
    // quantity, the list modes while the pick list has rows. The picker's
    // unit gives the answer (PickAnswer).
    bool HasOwnSelectRule() const override;
    bool CanSelect() const override;
    bool SendPickAnswer(IPickCaller *caller, int frameKind) override;
    std::function<bool(IPickCaller *caller, int frameKind)> PickAnswer;

    // ---- what the picker and the actions use ------------------------------
    // The goods and batch of a located batch; PosID 0 locates the goods only.
    void DoLocate(int matID, int posID);
    // The frame is inside a modal picker window.
    bool IsPickerWindow() const { return PickMode; }
    // The goods item of the current main row, 0 when the list is empty.
    int CurrentMatID() const;
    // The figures of the current main row.
    StockRowFigures CurrentFigures() const;
    // The dataset rows selected in `grid` (grdMain, grdPrice, grdMats...),
    // in the order the user selected them.
    static QList<int> SelectedRows(const TdnDBGrid &grid);
    // Every detail page is read again when it is shown next; the active one now.
    void MarkPagesStale();
    void RefreshDetail();
    // Reads the main list again with its parameters, keeping the current row
    // (`matID` > 0: going to that item).
    void RefreshView(int matID = 0);
    // Puts the main list's cursor on goods `matID`, reading the rest of the
    // list first when the item is not among the rows read yet.
    bool LocateMat(int matID);
    // Reads the rest of the main list now.
    void LoadAllRows();
    // The rows of the main list still come in parts.
    bool IsLoading() const;
    // The base frame's re-layout plus the fitting of the detail grids.
    void FrameResize();

signals:
    // 250 ms after the current main row changed: the details follow it.
    void MainRowChanged();
    // A double click on the main grid, or Enter on it (byEnter).
    void MainRowActivated(bool byEnter);
    // The frame was shown in a picker window; the picker sets itself up.
    void ShownInPicker();
    // The host's find found an item while the pick list is shown.
    void FoundForPickList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // DoRefresh kinds.
    enum RefreshKind { RefreshGroup = 1, RefreshRoot = 2, RefreshSupplier = 5, RefreshReservations = -16 };
    static constexpr int SupplyRequestID = -16;
    static constexpr int SupplierViewType = 8;

    void buildData();
    void buildMainGrid();
    void buildFilterPanel();
    void buildFooter();
    void buildPages();
    void buildWHousePage();
    void buildPricePage();
    void buildOrderedPage();
    void buildMCPage();
    void buildPickPage();
    void buildActions();
    void connectSignals();
    void connectPages();

    void showPeriod();
    void stripeGrids();
    void setViewParams();
    void openView(int stayOn);
    int filterSupplier() const;
    StockRowFigures figuresOf(const TDataSet &row) const;
    void calcViewRow(TDataSet &row);
    void calcPriceFields(TDataSet &row);
    void buildPriceColumns();
    void restorePriceColumnPositions();
    void writePriceColumns() const;
    void mainLayoutChanged();
    void mainListOpened();
    void showFooter();
    void mainRowChanged();
    void refreshPage(QWidget *page);
    void setDetailParams(TdnClientDataSet &dataSet, int wid, std::optional<int> getEmpty);
    void reopenKeeping(TdnClientDataSet &dataSet, const QString &keyField);
    void refreshWHouse();
    void refreshPrice();
    void refreshOrdered();
    void calcReservedRow(TDataSet &row);
    void showWHouseFooter();
    void GetMCList();
    void mcJump();
    void gotoDoc();
    void gotoOrder();
    void pickSupplier();
    void restoreStoredState();
    void writeStoredState() const;
    void setMainGridCaptions();
    void setDetailGridCaptions();
    QString amountText(const QVariant &value) const;
    QString priceText(const QVariant &price, const QString &currency) const;
    QString batchPriceText(const QVariant &price, int row, bool inBase) const;
    QString orderPriceText(const QVariant &price, int row) const;
    QString orderNumberText(const QVariant &value, int row) const;
    QString orderDateText(const QVariant &value, int row) const;
    bool isSupplyRequestRow(int row) const;

    ListInParts *m_viewParts;
    QStringList m_priceTypeIDs;
    // One goods row's prices, for CalcPriceFields.
    TMemoryDataSet m_priceRow;
    QSet<QWidget *> m_stalePages;
    bool m_firstOpen = true;
    bool m_showNumbers = false;  // the position column of the list last asked for
    QString m_title;
};
