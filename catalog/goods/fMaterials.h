#pragma once

#include "core/session/ModalOpeners.h"
#include "kit/forms/dnBaseFrame.h"
#include "kit/widgets/DragStart.h"
#include "shell/navigation/NavigationFrames.h"

#include <QList>
#include <QPoint>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTableWidget;
class TDataSet;
class TMemoryDataSet;
class TdnClientDataSet;
class TdnDataSource;
class ListInParts;
class TdnDBGrid;
class TdnPageControl;
class TkxTreeNode;
struct GoodsDragRecord;
struct GridColumn;

// The goods list: the goods of the group the navigation window selected (all
// goods on the goods node, or the goods of a web-shop catalogue group), with
// the rows of the group's direct subgroups, one price column per price type,
// and below the grid the details of the current row (main and further data,
// prices per price type, analogues, notes) or, in a pick for a document, the
// pick list.
//
// Goods move between groups by cut and paste (the clipboard text "Tamvero:mat:"
// followed by the ids) and within a group by dragging a row onto another; the
// find of the host looks through the whole catalogue on the server while a
// group is shown, and through the loaded list on all goods.
//
// The editing commands (new, copy, properties, archive, delete, the movement
// history and reservations, the web-shop menu) live in edit/, the pick list
// for a document in pick/; both work on the rows that the list hands them
// through SelectedRows and the hooks below.
class TfmMaterials : public TdnBaseFrame, public IPickAnswerFrame, public IGoodsPickFrame
{
    Q_OBJECT
public:
    // The row kinds of MTYPE.
    static constexpr int GoodsRowType = 1;
    // The goods card's refresh mode after saving goods: its group id plus this.
    static constexpr int GroupSavedBase = 10;

    explicit TfmMaterials(QWidget *parent = nullptr);
    ~TfmMaterials() override;

    // A selected row of the list, in selection order.
    struct Row
    {
        int MatID = 0;       // the goods id, or the group id on a subgroup row
        int MType = 0;       // GoodsRowType for goods
        QString Name;
        bool Archived = false;
        bool isGoods() const { return MType == GoodsRowType; }
    };

    // ---- data
    TdnClientDataSet *cdsMaterials;
    TdnClientDataSet *cdsMatGroup;
    TdnClientDataSet *cdsWHouse;
    TdnClientDataSet *cdsFind;
    TdnClientDataSet *cdsPriceTypes;
    TdnClientDataSet *cdsMC;
    TMemoryDataSet *mdPrices;
    TdnDataSource *srcMaterials;

    // ---- the list
    QSplitter *splMain;
    TdnDBGrid *dbgMaterials;
    QFrame *panFooter;
    QLabel *stCount;

    // ---- the detail pages
    TdnPageControl *pcMain;
    QWidget *tsMain;
    QTableWidget *inspMain;
    QWidget *tsAddInfo;
    QTableWidget *inspAddInfo;
    QWidget *tsPrice;
    TdnDBGrid *grdPrices;
    QWidget *tsMC;
    TdnDBGrid *grdMC;
    QWidget *tsNotes;
    QPlainTextEdit *memNotes;
    // The pick-list page; filled by the pick list (pick/).
    QWidget *tsAdd;

    // ---- actions beyond the base frame's
    QAction *aNewEx;
    QAction *aNewGrp;
    QAction *aMatMove;
    QAction *aMatRsv;
    QAction *aFindAtWH;
    QAction *aGotoAnalog;
    QAction *aMCMatInfo;
    QAction *aMCMatMove;
    QAction *aMCMatRsv;
    QAction *aMCColParams;
    QAction *aMatsDel;
    QAction *aMatsSelectAll;
    QAction *aMatsColOptions;
    QAction *sepClip;
    QMenu *pmMC;
    QMenu *WebShopMenu;

    // ---- the pick list (pick/ creates them)
    TMemoryDataSet *mdMats = nullptr;
    TdnDBGrid *grdMats = nullptr;
    QMenu *pmMats = nullptr;
    // The document the goods are picked for; none outside such a pick (pick/).
    std::optional<DocContextRecord> DocContext;

    // ---- state
    // The rows of the list as the user selected them, in selection order.
    QList<Row> SelectedRows() const;
    // The goods ids among them: subgroup rows never count as goods.
    QList<int> SelectedGoodsIDs() const;
    // The selected rows as rows of cdsMaterials (0-based), in selection order (edit/).
    QList<int> SelectedDataSetRows() const;
    // The focused row; nothing on an empty list.
    std::optional<Row> FocusedRow() const;
    // The catalogue group shown instead of a goods group, or null; looked up
    // anew each time, since the host's tree may have read its catalogues again.
    TkxTreeNode *WebCatalogNode() const;
    bool ShowsWebCatalog() const { return WebCatalogNode() != nullptr; }
    // The position column (and with it reordering and paste) belongs to one group.
    bool ShowsOneGroup() const;
    // The session user may change goods: move them and change their order.
    bool MayChangeGoods() const;
    // A document handed a pick context (pick/).
    bool HasDocContext() const;
    // Rows in the pick list; 0 without one.
    int PickListCount() const;
    // Lines of the pick list are selected.
    bool PickListHasSelection() const;
    // The catalogue node that a web-catalogue node id of the navigation tree
    // stands for; by default the one the frame's host knows.
    std::function<TkxTreeNode *(int nodeId)> WebNodeResolver;

    // Reloads the list standing on `id` (0: the current row), keeping the
    // top row; the selection becomes the focused row.
    void ReloadList(int id = 0);
    // Stands on the row of goods or group `id` in the list, reading the rest
    // of all goods first when it is not among the rows read yet; false when
    // it is not there.
    bool LocateRow(int id);
    // All goods open on their first screenful by name and read the rest in
    // parts while the user works; this reads the rest now.
    void LoadAllRows();
    bool IsLoading() const;
    // Clears the selection and selects the focused row.
    void SelectFocusedRow();
    // Opens the movement history or reservations dialog of goods `matId`.
    void ShowGoodsHistory(const QString &dialogClass, int matId);
    // Widens the name column so that the columns fill the grid.
    void FitNameColumn();
    // Re-reads the detail page shown when the current row changed since.
    void RefreshDetail();
    // Fills the price page for the current row.
    void GetPrices();
    // Stores the width, place and visibility of each price column.
    void SavePTColumns();
    // A price column or the average purchase price is shown.
    bool ShowsPrices() const;
    // The frame's export list: the stored profile, then the exported columns.
    void RebuildExportList();

    // ---- base-frame operations
    void DoOpen(const QVariant &param) override;
    void DoClose() override;
    void DoSomething() override;
    void DoShow() override;
    void SetCaptions() override;
    void DoRefresh(int id, int mode) override;
    // Shown again for its node: all goods.
    void DoFunctionNode(int nodeId, bool made) override;
    void UpdateActionList() override;
    int GetIDForUpdate() override;
    void SetCurrentID(int id) override;
    void DoDown() override;
    void DoUp() override;
    void DoDrillDown() override;
    void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward) override;
    void DoAfterFind() override;
    void DoLocate(int id) override;
    // Locates `id`, switching to group `groupId` when the loaded list lacks it.
    void DoLocate(int id, int groupId);
    void NotifyChanged() override;
    void DoCut() override;
    void DoPaste() override;
    void DoSetFocus() override;
    void DoColParams() override;
    void DoExcel(QAbstractItemView *grid) override;
    void LoadSkin() override;

    // ---- editing (edit/)
    void DoInsert() override;
    void DoGrpInsert() override;
    void DoPatternInsert() override;
    void DoProperties() override;
    void DoArchive() override;
    void DoDelete() override;
    // Rebuilds the web-shop submenu; DoShow runs it.
    void RebuildWebShopMenu();

    // ---- picking (pick/)
    void SetParam(int param) override;
    void SelectRecord() override;
    void WMVeltoShowModal() override;
    // Adds the selected goods rows to the pick list.
    void AddMatToDoc();
    // Removes the selected lines of the pick list.
    void RemovePickLines();
    // IPickAnswerFrame
    bool HasOwnSelectRule() const override;
    bool CanSelect() const override;
    bool SendPickAnswer(IPickCaller *caller, int frameKind) override;
    // IGoodsPickFrame: the pick list becomes the only page below the list.
    void setDocContext(const DocContextRecord &context) override;

    // The host after a tree drag-and-drop: stands on goods `id` alone.
    void WMLocateID(int id) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readsInParts() const;
    void openInParts(int stayOn);
    // Set-up, in the order the constructor runs them.
    void createDataSets();
    void createLayout();
    void setUpListGrid();
    void createDetailPages();
    void createActions();
    void createAnalogueMenu();
    void setUpPriceGrid();
    void setUpAnalogueGrid();
    void setUpEditing();   // edit/
    void setUpPickList();  // pick/

    QList<GridColumn> listColumns() const;
    QList<GridColumn> priceColumns() const;
    QString paneHeightValue() const;
    void applyStoredPaneHeight();
    void setDetailCaptions();

    // Loading.
    void leaveWebCatalog();
    void prepareListQuery();
    QString listOrder() const;
    QString webCatalogIds() const;
    void restoreTopRow(int row);
    void cdsMaterialsAfterOpen();
    void cdsMaterialsCalcFields(TDataSet &row);
    void showCount();
    Row rowAt(int row) const;
    void dbgMaterialsDblClick();

    // Price columns.
    void cdsPriceTypesAfterOpen();
    void calcPriceFields(TDataSet &row);
    void applyStoredPriceColumns();
    void dbgMaterialsNeedAdjust();
    bool exportsPrices() const;
    bool storedPriceColumnShown() const;
    // Reads the rows again with their prices.
    void loadPrices();

    // Find.
    void findOnServer(const QString &fieldName, const QString &text, quint8 locateType);
    void findInList(const QString &fieldName, const QString &text, quint8 locateType, bool forward);
    void filterList(const QString &fieldName, const QString &text, quint8 locateType);
    // Takes `text` as the find text; an empty one ends the find (true).
    bool findEnded(const QString &text);
    void showNotFound();
    void setListFiltered(bool filtered);

    // Moving goods.
    bool handleGridDragEvent(QEvent *event);
    void startRowDrag();
    GoodsDragRecord dragRecord() const;
    bool acceptsDrop(const GoodsDragRecord &record, const QPoint &position) const;
    void dropOnList(const GoodsDragRecord &record, const QPoint &position);
    void reorder(const GoodsDragRecord &record, int targetRow);
    // False when the server refused to move one of them; the rest then stay.
    bool pasteInto(const QList<int> &ids);

    // Detail pages.
    QString priceKindText(int row) const;
    QString priceValueText(int row) const;
    void srcMaterialsDelayedDataChange();
    void fillDetailTables();
    void refreshAnalogues();
    void gotoAnalog();
    void showAnalogueCard();
    int focusedAnalogue() const;

    int m_webNodeId = 0;
    bool m_showsWebCatalog = false;
    int m_selectedCount = 0;
    // The price types the list has columns for (id and name), in their order.
    QList<std::pair<int, QString>> m_priceTypes;
    QSet<int> m_priceFieldIds;
    bool m_priceColumnsApplied = false;
    // The rows hold their prices.
    bool m_pricesLoaded = false;
    ListInParts *m_listParts = nullptr;
    // One row on which the price text of a list row is worked out.
    std::unique_ptr<TMemoryDataSet> m_priceRow;
    // The find: the last text found and whether the last find failed.
    bool m_findFiltered = false;
    // The height of the detail pages the user left, until it is applied.
    std::optional<int> m_storedPaneHeight;
    // Dragging rows of the list.
    DragStart m_dragStart;
};
