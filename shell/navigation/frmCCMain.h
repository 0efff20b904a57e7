#pragma once

#include "core/session/ModalOpeners.h"
#include "kit/forms/dnBaseFrame.h"
#include "kit/forms/dnFormStorage.h"
#include "kit/forms/vtFrameList.h"
#include "shell/navigation/NavigationFrames.h"
#include "shell/NavigationWindow.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedLayout;
class NavigationTree;
class QTreeWidgetItem;
class ImageList;
class TdnSpeedButton;
class TkxWoods;

// The navigation window (the control centre): the tree of one section of the
// user's navigation tree on the left, and on the right the list frame of the
// selected node, or the list of a group node's children. The same class is
// the modal picker that lists open to let the user choose a record.
//
// Frames are made by their class name through the form registry, once per
// class name and group type, and kept in FrameList for the window's life; what
// the window does with a frame class (its open parameter, whether it is held
// once, the change notices and the tree level it follows) comes from its
// traits in the registry, and what a frame does when its node is selected, when
// the user prints or posts, from the frame's hooks (TdnBaseFrame). A node whose
// frame class is not registered in this build shows a page that says so,
// naming the node. The window's toolbar forwards its commands to the current
// frame, which tells the window through its button-state word (WMChangeBState)
// which ones it offers; the find panels take the frame's find fields from
// WMSetFindParams and forward the finds to the frame.
//
// What frames tell the window comes as the base frame's signals, connected
// when the frame is made to the window's slots of the same names.
//
// A picker (made with a pick mode) answers its opener when it closes with
// Select: the opener's WMRefresh(id, frameKind) gets the current frame's id,
// unless the frame answers by itself (IPickAnswerFrame). The opener's
// WMDelete(value, frameKind) gets the window's WMDelete (IPickCaller).
class TfrmCCMain : public NavigationWindow, public IPickWindow, public IFrameHost
{
    Q_OBJECT
public:
    // An MDI window.
    explicit TfrmCCMain(QWidget *parent = nullptr);
    // A picker on the lists of `pickMode` (their FrameKind), keeping its
    // placement under `section`.
    TfrmCCMain(QWidget *parent, quint8 pickMode, const QString &section);
    ~TfrmCCMain() override;

    // The layout.
    QFrame *panMain;
    QSplitter *splMain;
    QFrame *panLeft;
    QFrame *panLeftButtons;
    TdnSpeedButton *btnByGroup;
    TdnSpeedButton *btnByWHouse;
    TdnSpeedButton *btnShowGrp;
    TdnSpeedButton *btnDrillDown;
    QFrame *panTree;
    NavigationTree *tlMain;
    QFrame *panRight;
    QFrame *panBar;
    QFrame *panFindTop;
    QLineEdit *edFind;
    QLabel *txtLang2;
    TdnSpeedButton *btnFind;
    TdnSpeedButton *btnFindProps;
    TdnSpeedButton *btnNew;
    TdnSpeedButton *btnPatternNew;
    TdnSpeedButton *btnProps;
    TdnSpeedButton *btnDel;
    TdnSpeedButton *btnRefresh;
    TdnSpeedButton *btnCheck;
    TdnSpeedButton *btnDyn;
    TdnSpeedButton *btnPrint;
    TdnSpeedButton *btnExcel;
    TdnSpeedButton *btnDirUp;
    TdnSpeedButton *btnHelp;
    TdnSpeedButton *btnLock;
    TdnSpeedButton *btnErrMess;
    TdnSpeedButton *btnReconnect;
    QFrame *sepPrint;
    QFrame *sepDyn;
    QFrame *panGroup;
    QListWidget *lvGroup;
    QFrame *panData;
    QLabel *txtNoFrame;
    QFrame *panNoAccess;
    QLabel *txtNoAccess;
    QFrame *sepFindBottom;
    QFrame *panFindBottom;
    QLabel *lFindBy;
    QComboBox *cbFindField;
    QComboBox *cbFindCriteria;
    QLineEdit *edFind2;
    QLabel *txtLang;
    QCheckBox *chbContextFind;
    TdnSpeedButton *btnFind2;
    QFrame *panButtons;
    QPushButton *btnSelect;
    QPushButton *btnClose;

    // The frame commands.
    QAction *aNew;
    QAction *aNewMain;
    QAction *aNewGrp;
    QAction *aPatternNew;
    QAction *aProps;
    QAction *aDel;
    QAction *aRefresh;
    QAction *aCheck;
    QAction *aDynamic;
    QAction *aPrint;
    QAction *aPrintPayOrder;
    QAction *aPrintInCashOrder;
    QAction *aWBMovPrint;
    QAction *aWBMovPrintW;
    QAction *aWBMovPrintPT;
    QAction *aWBMovPrintTorg13;
    QAction *aExcel;
    QAction *aDrillDown;
    QAction *aHelp;
    // The window commands.
    QAction *aDirUp;
    QAction *aView;
    QAction *aLock;
    QAction *aErrMess;
    QAction *aReconnect;
    QAction *aShowTree;
    QAction *aSelect;
    QAction *aClose;
    QAction *aByGroup;
    QAction *aByWHouse;
    // The find.
    QAction *aFind;
    QAction *aFind2;
    QAction *aFindProps;
    QAction *aFindBegin;
    QAction *aFindConcurr;
    QAction *aFindSubstr;
    QAction *aContextFind;
    // The group list's views.
    QAction *aGroupSmallIcons;
    QAction *aGroupLargeIcons;
    QAction *aGroupList;
    QAction *aGroupTable;

    QMenu *pmFind;
    QMenu *pmPayDoc;
    QMenu *pmWBMov;
    QMenu *pmGroup;

    TvtFrameList *FrameList;
    TdnFormStorage FormStorage;

    // The button-state word of the current frame.
    quint16 ButtonState = 0;
    quint8 PickMode = 0;
    int Param = 0;
    int SelectID = 0;
    QString PlacementSection;
    // The find fields of the current frame, and their items in pmFind.
    QList<FindField> FindFields;
    QList<QAction *> FindMenuItems;
    bool Finding = false;
    bool FindUpdating = false;

    bool IsPicker() const { return PickMode != 0; }
    TdnBaseFrame *CurrentFrame() const;

    // NavigationWindow
    quint8 ViewType() const override { return m_viewType; }
    void SetViewType(quint8 viewType) override;
    void SetOnDate(const QDateTime &date) override;
    void SetCaptions() override;
    void ExecRefresh(const QString &className, int wParam, int lParam) override;
    void RefreshWH() override;
    void ExecLocate(const QString &className, int id, int param) override;
    void WMCallBack(int sourceSessionId, int code) override;
    bool RefreshCurrentFrameOf(const QString &className, int tag) override;
    void Reload(quint8 viewType) override;

    // IPickWindow
    void setCaller(IPickCaller *caller) override { CallerHandle = caller; }
    void SetParam(int param) override;
    void SetViewType(int viewType) override { SetViewType(quint8(viewType)); }
    void SetID(int id) override;
    IStockPickFrame *stockFrame() override;
    IGoodsPickFrame *goodsFrame() override;
    int showModal() override;

    // IFrameHost
    TkxTreeNode *WebCatalogGroup(int nodeId) const override;

    // Makes the frame of the registered frame class `className` with cache key
    // `tag`, set up for this window; nullptr for an empty name, and for a class
    // this build has no frame for, after showing the page that says so.
    virtual TdnBaseFrame *LoadFrame(const QString &className, int tag);

    // Recomputes the states of the frame commands from ButtonState.
    void UpdActions();
    // The states of the commands that depend on the selected node.
    void UpdTreeActions();
    // The tree's selection: shows the frame or the group list of `node`.
    void tlMainChange(QTreeWidgetItem *node);
    // Fills the group list with the children of `node`.
    void ReloadGroup(QTreeWidgetItem *node);
    // Forwards a find to the current frame: from the bottom panel when
    // `bottom`, else from the top one.
    void DoFind(bool bottom, bool forward);

    void done(int result) override;
    void reject() override;

public slots:
    void WMChangeBState(quint16 state);
    void WMSetFindParams(const QList<FindField> &fields, const FrameFindParams &params);
    void WMSearchFailed();
    void WMLayoutChanged();
    void WMRefreshBin();
    void WMSelectItem();
    void WMSetParentCaption(const QString &caption);
    void WMSetNewCaption(const QString &newCaption, const QString &newGroupCaption);
    void WMDelete(int value);
    void WMSetTreeItem(int id, int previous);
    void WMAddTreeItem(const TTreeItemRec &item);
    void WMRefreshTreeItem(int wParam, int lParam);
    void WMRefreshNode();
    void WMItemMoved(int groupId);

protected:
    void ActionListUpdate() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createLayout();
    QFrame *createToolbar();
    QFrame *createFindBottom();
    QFrame *createPickerButtons();
    void createActions();
    void createFindActions();
    void createPrintMenus();
    void createGroupViews();
    void connectActions();
    QAction *newAction(const char *name, const QString &designCaption);
    void forward(QAction *action, const std::function<void(TdnBaseFrame &)> &work);
    void runReporting(const std::function<void()> &work);

    void FormCreate();
    void FormDestroy();
    QString settingsKey() const;
    void readSettings();
    void writeSettings() const;
    void writeLastPosition() const;
    void setUpTree();
    void setTreeCaptions();
    void openWebTrees();

    // The selection guard of the tree.
    bool tlMainChanging(QTreeWidgetItem *node);
    void showFunctionNode(QTreeWidgetItem *node);
    void showOnceNode(QTreeWidgetItem *node);
    void showCurrencyNode(QTreeWidgetItem *node);
    void showGeneratedNode(QTreeWidgetItem *node);
    void showSettingsDialog();
    // The cached frame of the class and group type, made current; nullptr
    // when none is cached.
    TdnBaseFrame *showCachedFrame(const QString &className, int tag);
    bool isCached(const QString &className, int tag) const;
    // A new frame made current and shown, or nullptr.
    TdnBaseFrame *showNewFrame(const QString &className, int tag, const std::function<void(TdnBaseFrame &)> &refresh);
    void setStockValues(TdnBaseFrame &frame, QTreeWidgetItem *node);
    void tellActivity(const TdnBaseFrame &frame);
    // The current frame stops and starts the work it does while shown (the
    // active-user list's refresh).
    void stopFrameProcess();
    void startFrameProcess();
    void setFramePanelVisible(bool visible);
    void lvGroupDblClick(QListWidgetItem *item);
    void aDirUpExecute();
    void selectFirstPositions();
    void sizePicker();
    void fitTreeWidth();
    void updateNoAccess();
    void refreshStockLevel();
    void refreshEntAccountsLevel();
    void runNewGroup(const QString &frameClass);
    void locateRowInFrame(int id);

    void connectFrame(TdnBaseFrame &frame);
    QList<TdnBaseFrame *> cachedFrames() const;
    // The page saying that the list of the node captioned `caption` is not
    // in this build, in place of a frame.
    void showMissingFramePage(const QString &className, const QString &caption);
    void showMissingCaption();
    void showFramePage();
    void addFrame(TdnBaseFrame *frame);

    void aCheckExecute();
    void aPrintExecute();
    void aDynamicExecute();
    void aDrillDownExecute();
    void aHelpExecute();
    void aReconnectExecute();
    void aShowTreeExecute();
    void aGroupViewExecute(QAction *view);

    void updateSelectState();
    bool canSelect() const;
    void sendPickAnswer();

    void rebuildFindMenu(const QList<FindField> &fields);
    void checkFindField(int index);
    void setCriterion(int criterion);
    int checkedCriterion() const;
    void cbFindFieldChange(int index);
    void cbFindCriteriaChange(int index);
    void pmFindPopup();
    void edFindChange();
    void edFind2Change();
    bool handleFindKey(QKeyEvent &event, const QLineEdit *findEdit);
    void showKeyboardLanguage();
    void activateCurrentFrame();

    ImageList *m_glyphs = nullptr;
    bool m_watchesSubWindow = false;
    // The user's width of the tree panel was read from the settings.
    bool m_treeWidthStored = false;
    quint8 m_viewType = 0;
    IPickCaller *CallerHandle = nullptr;
    QString m_missingCaption;
    QTreeWidgetItem *PrevNode = nullptr;
    QTreeWidgetItem *m_selectedNode = nullptr;
    std::optional<int> m_selectedNodeID;
};
