#pragma once

#include "core/session/FrameKinds.h"
#include "core/session/PickCaller.h"
#include "core/session/SessionProfile.h"
#include "db/tables/TableKeys.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/vtFrameList.h"
#include "kit/grid/GridExport.h"

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

class QAbstractItemView;
class QAction;
class QKeyEvent;
class QMenu;
class TBaseDlg;
class TdnSocketConnection;
class TkxTreeNode;

// The bits of the button-state word a list frame reports to its host: which
// of the host's commands the frame offers now.
enum TdnFrameBState : quint16 {
    bsAdd = 0x0001,
    bsProperties = 0x0002,
    bsRefresh = 0x0004,
    bsDelete = 0x0008,
    bsDynamicEnabled = 0x0010,
    bsDynamicChecked = 0x0020,
    bsFind = 0x0080,
    bsPrint = 0x0100,
    bsExcel = 0x0200,
    bsPost = 0x0400,
    bsDrillDown = 0x0800,
    bsPatternInsert = 0x1000,
};

// How the host's find panel matches the find text.
enum TdnLocateType : quint8 { ltWholeValue = 0, ltContains = 1, ltBeginsWith = 2 };
// The word a server-side find is given for how its text matches ("=",
// "containing", "starting").
QString ServerMatchWord(quint8 locateType);

// A field the host's find panel offers: its caption, the field searched, and
// the value its menu item carries.
struct FindField
{
    QString caption;
    QString fieldName;
    int tag = 0;

    bool operator==(const FindField &) const = default;
};

// A currency the currencies list renamed, added or removed: the host mirrors
// it under the currencies node (WMAddTreeItem).
struct TTreeItemRec
{
    enum Kind { Rename = 1, Add = 2, Remove = 3 };

    int ID = 0;
    QString ShortName;  // up to 64 characters
    QString Name;       // up to 128 characters
    int Kind = Rename;
};
Q_DECLARE_METATYPE(TTreeItemRec)

// What a frame asks of the navigation window that shows it (its host), which
// the shell implements.
class IFrameHost
{
public:
    virtual ~IFrameHost() = default;
    // The web-shop catalogue group behind the node `nodeId` of the host's
    // tree; nullptr when the tree has none.
    virtual TkxTreeNode *WebCatalogGroup(int nodeId) const = 0;
};

// A node of a level the host's tree builds from business data.
enum class GeneratedNode { Group, Warehouse, CashDesk, Account, WebCatalogGroup };

// The menu the host's print command opens for the frame: none (the command
// prints at once), the frame's own, or one of the host's.
enum class PrintMenu { None, Frame, PaymentOrders, MovementForms };

// What the host's find panel shows of the frame's find.
struct FrameFindParams
{
    static constexpr int MaxTextLength = 255;

    int SearchID = 0;  // index into FindFields; -1: no find field
    quint8 LocateType = ltWholeValue;
    QString FindText;   // the current find text
    QString LastFound;  // the last text that was found
    bool NotFound = false;

    bool operator==(const FrameFindParams &) const = default;
};

// The base of every list frame of the client: the journals, reference books,
// goods and partner lists, stock and administration lists that a navigation
// window (the frame's host) shows one at a time.
//
// The base owns the flow every list shares: the standard actions with their
// shortcuts and popup menu; the one way to open the frame's edit dialog
// (DoAction, through the dialog opener, under a document lock where the frame
// asks for one); the rights of the session user, which switch off what the
// user may not do; the button-state word, the find parameters and the
// recycle-bin notice that go to the host as signals carrying values; the
// frame's settings, find mode and grid layouts in the user's settings under
// "Software\Fenwald\Dorna\<class name>"; the export column profile; the
// history entry of the main window.
//
// The host makes the frame by its class name, sets FunID, the view type,
// PickMode, the working date, the tag and DrillDown, calls DoSomething when its
// window is in the normal state, then DoOpen. A descendant sets DlgClass and
// DocLock, then calls the DoOpen it overrides, then opens its data; the base's
// DoOpen gives a frame that set no FrameKind the kind the form registry names
// for its class. What the host does with a frame when its node is selected, when
// the user prints or posts, and when a record went to the recycle bin, the
// frame answers through the hooks below (DoFunctionNode, DoLevelNode,
// PrintCommandMenu, ChecksByMenu, DoRecordBinned); the host never asks for its
// class. What the frame tells the host goes as the signals below. It sets its actions' enabled state and then calls UpdateActionList;
// what the base switched off only while the frame was not current is on again
// when the frame is enabled. The frame's actions (the widget's actions()) that
// are on take their keys first while the focus is inside the frame. Edit
// dialogs report a save through WMRefresh, which reaches DoRefresh, and so do
// the pickers the frame opens (IPickCaller).
//
// A list frame saves nothing itself: saving is the edit dialogs' job.
class TdnBaseFrame : public QFrame, public IListFrame, public IPickCaller
{
    Q_OBJECT
public:
    explicit TdnBaseFrame(QWidget *parent = nullptr);
    // The frame's own WMDelete below is a signal to its host.
    using IPickCaller::WMDelete;
    ~TdnBaseFrame() override;

    QAction *aArchive;
    QAction *aCheck;
    QAction *aColParams;
    QAction *aCopy;
    QAction *aCut;
    QAction *aDel;
    QAction *aDrillDown;
    QAction *aDynamic;
    QAction *aExcel;
    QAction *aFind;
    QAction *aNew;
    QAction *aPaste;
    QAction *aPatternInsert;
    QAction *aPrint;
    QAction *aProperties;
    QAction *aRefresh;
    QAction *aSelectAll;
    QAction *aShowArchived;
    QAction *aShowFilter;
    // The popup menu: add, delete, refresh and properties between separators.
    QMenu *pmMain;
    QAction *TBSeparatorItem1;
    QAction *TBSeparatorItem2;

    quint16 BState = 0;      // the button-state word last reported
    int GrpID = 0;           // the group a new record gets
    QDateTime OnDate;        // the working date
    quint8 ViewType = 0;     // the view of the hosting navigation window
    ExportColumnList ExpFields;  // the export column profile
    bool NoExpProfile = false;   // no stored export profile was found
    int CurrentID = 0;       // the key of the current row
    QString FindStr;         // the current find text
    QStringList FoundList;   // what was found for it; descendants fill it
    int FoundIndex = 0;      // the row of the last match
    QList<FindField> FindFields;
    FrameFindParams FindParams;
    bool Activated = false;  // the frame has been shown
    bool DocLock = false;    // records are edited under a document lock
    DialogClass DlgClass;    // the frame's edit dialog
    bool DrillDown = false;  // also show the data of subordinate groups
    int FunID = 0;           // the function of the navigation node
    bool PickMode = false;   // shown in a modal pick window
    bool NeedRefresh = false;  // refresh at the next activation
    int FrameKind = fkNone;  // the document kind of locks and pick answers (FrameKindCode)

    // The connection the frame's data and locks go through: the session's,
    // unless another was given before DoOpen.
    TdnSocketConnection &Connection() const;
    void setConnection(TdnSocketConnection *connection) { m_connection = connection; }
    void setTag(int tag) { m_tag = tag; }
    // The window that shows the frame; it outlives the frames it holds.
    void setHost(IFrameHost *host) { m_host = host; }
    IFrameHost *Host() const { return m_host; }
    // The caption the main window's history and the export show.
    QString Caption() const { return windowTitle(); }
    // The class the user's rights are kept under: the one the form registry
    // names for the frame's class, or the class itself.
    QString RightsClass() const;
    // The id of the rights class's function; 0 when the rights do not know it.
    int FunctionID() const;
    // The table of the frame's records: its rights class's own table, which the
    // generic delete removes rows from and new keys are taken for.
    std::optional<TableKey> RecordTable() const;

    // IListFrame
    QWidget *widget() override { return this; }
    QString ClassName() const override;
    int Tag() const override { return m_tag; }
    void setActivated(bool activated) override { Activated = activated; }

    // The id of the current row for properties and add-by-pattern; 0 here.
    virtual int GetIDForUpdate();
    // The sub-id the edit dialog gets; 0 here.
    virtual int GetSubID(TBaseDlg &dialog, TdnFrameAction action);
    // Every grid of the frame loads its layout from, and saves it under,
    // "Software\Fenwald\Dorna\<class name>\<grid name>".
    virtual void LoadGrids();
    virtual void SaveGrids();
    virtual void SetCurrentID(int id);
    virtual void SetCurrentSearchID(int index);
    // A new text forgets what was found for the old one.
    virtual void SetFindStr(const QString &text);
    virtual void SetGrpID(int id);
    // The frame refreshes at its next activation.
    void SetOnDate(const QDateTime &date) override;
    virtual void SetParam(int param);
    virtual void SetViewType(quint8 viewType);
    // Switches off what the rights of the session user forbid and what a frame
    // that is not current may not do, then reports the button-state word.
    virtual void UpdateButtonStates();
    // Marks the frame shown; a refresh that is due runs now, once.
    virtual void DoActivate();
    virtual void DoAfterFind();
    virtual void DoArchive();
    virtual void DoCheck(int param);
    virtual void DoCheckPopup();
    // Stores the frame's settings and tells the server the user left the
    // function; the frame list calls it before it frees the frame.
    void DoClose() override;
    virtual void DoColParams();
    virtual void DoCopy();
    virtual void DoCut();
    // Tells the host a record went to the recycle bin; descendants delete
    // first, then call it.
    virtual void DoDelete();
    virtual void DoDetRefresh();
    virtual void DoDown();
    virtual void DoDrillDown();
    virtual void DoDynamic();
    // Exports `grid` (nullptr: the frame's main grid) to a spreadsheet.
    virtual void DoExcel(QAbstractItemView *grid);
    // The host's find panel: finds `text` in `fieldName` as `locateType`
    // says, after the last match or before it.
    virtual void DoFind(const QString &fieldName, const QString &text, quint8 locateType, bool forward);
    virtual void DoGrpInsert();
    // Opens the help page named by the class name.
    virtual void DoHelp();
    virtual void DoInsert();
    virtual void DoLocate(int id);
    // Prepares the frame: settings, captions, grids, actions (see the class).
    virtual void DoOpen(const QVariant &param);
    virtual void DoPaste();
    virtual void DoPatternInsert();
    virtual void DoPrint(int param);
    virtual void DoPrintPopup();
    // Edits the current record, unless the user may not (a double click
    // reaches it without the action).
    virtual void DoProperties();
    virtual void DoRefresh(int id, int param);
    // Sends the find parameters to the host, when the frame has a find field.
    virtual void DoRefreshFindParams();
    virtual void DoSetFocus();
    // The frame became the visible one.
    virtual void DoShow();
    virtual void DoShowFilter();
    // Runs WMVeltoShowModal once the event that asked has been handled.
    virtual void DoShowModal();
    // The host's window is in its normal state, as a pick window is; called
    // before DoOpen.
    virtual void DoSomething();
    virtual void DoUp();
    virtual void LoadSkin();
    // Adds the frame to the main window's history, except in a pick window or
    // while the history is replayed.
    virtual void NotifyChanged();
    // The main window's section (view type) that the frame's history entries
    // go back to: 1, the list frames', unless a frame says otherwise.
    virtual quint8 HistoryViewType() const;
    // A pick closed with the confirm button.
    virtual void SelectRecord();
    // The host shows the frame for its function node `nodeId`: a frame it has
    // just made (`made`, after DoUp and before DoShow; nothing here), or the
    // frame it made before (after DoUp and DoRefreshFindParams; here DoActivate).
    virtual void DoFunctionNode(int nodeId, bool made);
    // The host shows the frame for node `id` of a generated level, a frame it
    // has just made when `made`. Here the refresh every list gets: (id, 3) for
    // a new frame and an id below 1, (id, -1) for a cash desk, (id, -2) for an
    // account or a catalogue group, (-id, 1) for a warehouse of a new frame,
    // otherwise (id, 3) for an id below 1 and (id, 1) for the others.
    virtual void DoLevelNode(int id, GeneratedNode node, bool made);
    // The menu the host's print command opens; none here.
    virtual PrintMenu PrintCommandMenu() const;
    // Whether the host's post command opens the frame's menu (DoCheckPopup)
    // rather than posting (DoCheck(0)); no here.
    virtual bool ChecksByMenu() const;
    // A record of some list of the host went to the recycle bin; nothing here.
    virtual void DoRecordBinned();
    // The host moved rows dropped from the frame onto its tree: the frame
    // stands on record `id` alone; nothing here.
    virtual void WMLocateID(int id);
    // Captions and hints of the actions, then the find parameters to the host.
    void SetCaptions() override;
    // The record and its detail row in the current history entry.
    virtual void SetCurrIDToBuffer(int id, int subId);
    virtual void StartProcess();
    virtual void StopProcess();
    // Descendants set their actions' enabled state first, then call it.
    void UpdateActionList() override;

    // Opens the frame's edit dialog: a new record, the current one (under a
    // document lock when DocLock is set), or a new one copied from the current.
    void DoAction(TdnFrameAction action);
    void SetBState(quint16 state);
    void SetLocateType(quint8 locateType);
    // Reads the user's export column profile of the frame into ExpFields;
    // false (and NoExpProfile set) when none is stored.
    bool LoadExpParams();

public slots:
    // An edit dialog saved record `id`, or a picker picked it.
    void WMRefresh(int id, int param) override;
    // What DoShowModal asked for; nothing here.
    virtual void WMVeltoShowModal();

signals:
    // The frame's button-state word. The host applies it only while the frame
    // is enabled, that is, current.
    void WMChangeBState(quint16 state);
    // A record was deleted: recycle-bin lists refresh when shown next.
    void WMRefreshBin();
    void WMSetFindParams(const QList<FindField> &fields, const FrameFindParams &params);
    // The user chose the current record (a double click or Enter): a picker
    // confirms it.
    void WMSelectItem();
    // A find found nothing: the host's find edit tells the user.
    void WMSearchFailed();
    // The caption of a picker's window.
    void WMSetParentCaption(const QString &caption);
    // The captions of the host's add and add-group commands.
    void WMSetNewCaption(const QString &newCaption, const QString &newGroupCaption);
    // The host selects the tree node of record `id` in the frame's level;
    // `previous` the record shown before (-1: none).
    void WMSetTreeItem(int id, int previous);
    void WMAddTreeItem(const TTreeItemRec &item);
    // A picker passes `value` on to its opener (WMDelete(value, frame kind)).
    void WMDelete(int value);

protected:
    // The settings key of the frame.
    QString SettingsKey() const;
    // Runs an action's work as a slot does: an error is shown, never thrown
    // into the event loop.
    void runReporting(const std::function<void()> &work);

    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *newAction(const char *name, const QString &designCaption, int imageIndex = -1);
    void connectActions();
    void setShortcuts();
    void buildPopupMenu();
    void writeSettings() const;
    void tellActivity(int funId);
    // Switches `action` off unless each of `rights` is granted and the frame
    // is enabled.
    void gate(QAction *action, std::initializer_list<AccessRight> rights);
    void switchOff(QAction *action, bool onlyWhileDisabled);
    quint16 stateWord() const;
    // The enabled action of the frame whose key `event` is; nullptr for none.
    QAction *actionOfKey(const QKeyEvent &event) const;

    TdnSocketConnection *m_connection = nullptr;
    IFrameHost *m_host = nullptr;
    int m_tag = 0;
    // Actions the base switched off only because the frame was not current.
    QSet<QAction *> m_offWhileDisabled;
};
