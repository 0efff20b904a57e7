/*
 * Gives list frames their shared behaviour: the constructor makes the actions and wires them to
 * virtual Do* hooks, run through runReporting so that an error ends in a message. DoOpen restores
 * the user's settings and grid layouts, and DoClose stores them again. Edits go through DoAction,
 * and a save comes back through WMRefresh to DoRefresh. UpdateActionList takes the enabled state a
 * descendant has set, switches off what rights or a disabled frame forbid, and sends the resulting
 * word to the host. Actions switched off only because the frame was disabled are remembered and
 * come back in changeEvent.
 */
#include "kit/forms/dnBaseFrame.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "common/Trace.h"
#include "core/data/DeferredCall.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtFunctionBuffer.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/forms/FormColors.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/ProgramImages.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>
#include <stdexcept>

namespace {

bool frameTrace = false;
const int FrameUnit = RegisterUnit(QStringLiteral("dnBaseFrame"), frameTrace, QStringLiteral("the list frame base"));

// These names are keys in the users' stored settings: under a changed name, what was saved before
// is no longer found.
const QString SearchIDValue = QStringLiteral("SearchID");
const QString LocateTypeValue = QStringLiteral("LocateType");
const QString ShowArchivedValue = QStringLiteral("ShowArchived");
const QString UseFilterValue = QStringLiteral("UseFilter");

// The view type of the history entries of list frames.
constexpr quint8 ListHistoryKind = 1;

// Limits only what goes to the host's find panel; SetFindStr keeps the whole text in FindStr.
QString cutToFindTextLength(const QString &text)
{
    return text.left(FrameFindParams::MaxTextLength);
}

// The server answers only a logged-in session: before the login there is no
// user whose activity or export profile there would be.
bool isLoggedIn()
{
    // User id 0 counts as logged in; a negative id means there is no user yet.
    return Profile().UserID >= 0;
}

// `absent` counts only when nothing is stored. A stored value other than 1 reads as off, so a
// stored 0 gives false even where `absent` is true.
bool readSwitch(const QString &key, const QString &name, bool absent)
{
    int value = 0;
    return ReadFromRegInt(key, name, value, RegRoot::HKCU) ? value == 1 : absent;
}

} // namespace

TdnBaseFrame::TdnBaseFrame(QWidget *parent)
    : QFrame(parent),
      aArchive(newAction("aArchive", QStringLiteral("aArchive"))),
      aCheck(newAction("aCheck", QStringLiteral("aCheck"), 59)),
      aColParams(newAction("aColParams", QStringLiteral("aColParams"))),
      aCopy(newAction("aCopy", QStringLiteral("aCopy"))),
      aCut(newAction("aCut", QStringLiteral("Вырезать"), 109)),
      aDel(newAction("aDel", QStringLiteral("Удалить"), 5)),
      aDrillDown(newAction("aDrillDown", QStringLiteral("Отображать данные из подчинённых групп"), 60)),
      aDynamic(newAction("aDynamic", QStringLiteral("Динамика"), 20)),
      aExcel(newAction("aExcel", QStringLiteral("aExcel"), 54)),
      aFind(newAction("aFind", QStringLiteral("aFind"), 52)),
      aNew(newAction("aNew", QStringLiteral("Добавить"), 3)),
      aPaste(newAction("aPaste", QStringLiteral("aPaste"), 110)),
      aPatternInsert(newAction("aPatternInsert", QStringLiteral("aPatternInsert"), 87)),
      aPrint(newAction("aPrint", QStringLiteral("aPrint"), 9)),
      aProperties(newAction("aProperties", QStringLiteral("Свойства"), 4)),
      aRefresh(newAction("aRefresh", QStringLiteral("Обновить"), 6)),
      aSelectAll(newAction("aSelectAll", QStringLiteral("aSelectAll"))),
      aShowArchived(newAction("aShowArchived", QStringLiteral("Показывать архивные записи"))),
      aShowFilter(newAction("aShowFilter", QStringLiteral("aShowFilter"))),
      pmMain(new QMenu(this))
{
    setFrameShape(QFrame::NoFrame);
    aProperties->setData(1);
    aDynamic->setEnabled(false);
    // The base only ever switches actions off for rights, so these three stay off until a
    // descendant turns them on.
    aCheck->setEnabled(false);
    aDrillDown->setEnabled(false);
    // Print is offered only by a frame that prints: it fills DoPrint (or
    // DoPrintPopup behind its print menu) and turns aPrint on in UpdateActionList.
    aPrint->setEnabled(false);
    // An action that is not checkable never reports itself checked, so the switches DoOpen
    // restores and the checked bit in stateWord depend on this.
    for (QAction *checkable : {aDynamic, aDrillDown, aShowFilter, aShowArchived})
        checkable->setCheckable(true);
    setShortcuts();
    connectActions();
    buildPopupMenu();
}

// Nothing is stored here: settings and grid layouts are kept only when DoClose ran before the
// frame is destroyed.
TdnBaseFrame::~TdnBaseFrame() = default;

// The frame is the parent of the action and deletes it. Called from the initializer list, which
// works because the QFrame base is already built by then.
QAction *TdnBaseFrame::newAction(const char *name, const QString &designCaption, int imageIndex)
{
    auto *action = new QAction(designCaption, this);
    action->setObjectName(QLatin1StringView(name));
    // A picture of the program's list, which the host's buttons show.
    SetActionProgramImage(action, imageIndex);
    // The keys work while the focus is inside the frame, so that hidden and
    // background frames never take them.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Puts the action into actions(), where actionOfKey looks for it; the shortcut context also
    // works only for an action added to a widget.
    addAction(action);
    return action;
}

void TdnBaseFrame::setShortcuts()
{
    aNew->setShortcut(QKeySequence(Qt::Key_Insert));
    // Qt has separate key codes for the main Return and the keypad Enter, so both are listed.
    aProperties->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    aDel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    aRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    aPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    aCheck->setShortcut(QKeySequence(Qt::Key_F2));
    aPatternInsert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    aCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    aPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    aSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
}

void TdnBaseFrame::connectActions()
{
    // Wraps the work so that an exception ends in runReporting. With the frame as context object,
    // the connection goes away together with the frame.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    on(aNew, [this] { DoInsert(); });
    on(aProperties, [this] { DoProperties(); });
    on(aDel, [this] { DoDelete(); });
    on(aRefresh, [this] { DoRefresh(0, 0); });
    on(aPrint, [this] { DoPrint(0); });
    on(aDynamic, [this] {
        // DoDynamic turns the switch itself: the action's own turn is undone.
        aDynamic->setChecked(!aDynamic->isChecked());
        DoDynamic();
        // The checked bit of the state word may have changed, and the host learns of it only
        // through a new word.
        UpdateActionList();
    });
    on(aExcel, [this] { DoExcel(nullptr); });
    on(aCheck, [this] { DoCheck(0); });
    // The action checks itself as it triggers.
    on(aDrillDown, [this] { DoDrillDown(); });
    on(aPatternInsert, [this] { DoPatternInsert(); });
    on(aCut, [this] { DoCut(); });
    on(aPaste, [this] { DoPaste(); });
    on(aCopy, [this] { DoCopy(); });
    on(aShowFilter, [this] { DoShowFilter(); });
    on(aArchive, [this] { DoArchive(); });
    on(aColParams, [this] { DoColParams(); });
}

void TdnBaseFrame::buildPopupMenu()
{
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addAction(aNew);
    pmMain->addAction(aDel);
    TBSeparatorItem1 = pmMain->addSeparator();
    TBSeparatorItem1->setObjectName(QStringLiteral("TBSeparatorItem1"));
    pmMain->addAction(aRefresh);
    TBSeparatorItem2 = pmMain->addSeparator();
    TBSeparatorItem2->setObjectName(QStringLiteral("TBSeparatorItem2"));
    pmMain->addAction(aProperties);
}

// The choice is made at each call, so a connection set later takes effect from then on. The frame
// does not own the one it was given and never deletes it.
TdnSocketConnection &TdnBaseFrame::Connection() const
{
    return m_connection ? *m_connection : ClientSession::current().connection();
}

QString TdnBaseFrame::RightsClass() const
{
    const FormInfo *info = Forms().find(ClassName());
    return info ? info->RightsClass() : ClassName();
}

int TdnBaseFrame::FunctionID() const
{
    // Before the access table is loaded there is nothing to look in. A class without a usable
    // number comes out as 0 too, through toInt.
    if (!IsUserAccessLoaded())
        return 0;
    return UserAccess().lookup(QStringLiteral("classname"), {RightsClass()}, QStringLiteral("funid")).toInt();
}

std::optional<TableKey> TdnBaseFrame::RecordTable() const
{
    return OwnTableKey(RightsClass());
}

// The meta-object gives the name of the most derived class that has Q_OBJECT. A descendant without
// that macro would take its base's name, and with it the base's settings key, grid layouts, rights
// and help page.
QString TdnBaseFrame::ClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

int TdnBaseFrame::GetIDForUpdate()
{
    return 0;
}

int TdnBaseFrame::GetSubID(TBaseDlg &, TdnFrameAction)
{
    return 0;
}

void TdnBaseFrame::LoadGrids()
{
    // The search is recursive, so grids nested in panels or splitters are included. The owner is
    // set before loading because the layout is kept under the class name; SaveGrids sets no owner
    // and relies on this one.
    for (TdnDBGrid *grid : findChildren<TdnDBGrid *>()) {
        grid->setLayoutOwner(ClassName());
        grid->loadLayout();
    }
}

void TdnBaseFrame::SaveGrids()
{
    for (const TdnDBGrid *grid : findChildren<TdnDBGrid *>())
        grid->saveLayout();
}

void TdnBaseFrame::SetCurrentID(int id)
{
    CurrentID = id;
}

void TdnBaseFrame::SetCurrentSearchID(int index)
{
    FindParams.SearchID = index;
}

void TdnBaseFrame::SetFindStr(const QString &text)
{
    // Compares the whole text, so setting the same text again keeps the matches found so far. With
    // a text of 300 characters FindStr holds all 300, while FindParams.FindText gets the first
    // 255.
    if (text != FindStr) {
        FindStr = text;
        FoundList.clear();
    }
    FindParams.FindText = cutToFindTextLength(text);
}

void TdnBaseFrame::SetGrpID(int id)
{
    GrpID = id;
}

void TdnBaseFrame::SetOnDate(const QDateTime &date)
{
    NeedRefresh = true;
    OnDate = date;
}

void TdnBaseFrame::SetParam(int) {}

void TdnBaseFrame::SetViewType(quint8 viewType)
{
    ViewType = viewType;
}

void TdnBaseFrame::UpdateButtonStates()
{
    gate(aNew, {arInsert});
    gate(aProperties, {arModify});
    gate(aDel, {arDelete});
    gate(aPatternInsert, {arInsert});
    // Posting changes the record, and the right to post is a right of its own.
    gate(aCheck, {arModify, arPost});
    // No right is asked for printing here; the action goes off only while the frame is disabled,
    // and is then remembered for changeEvent.
    if (!isEnabled())
        switchOff(aPrint, true);
    // Must follow the gates, since the word is read from the actions as they now stand.
    SetBState(stateWord());
}

void TdnBaseFrame::gate(QAction *action, std::initializer_list<AccessRight> rights)
{
    // An action the descendant left off must not be added to the set that changeEvent switches on
    // again.
    if (!action->isEnabled())
        return;
    const QString rightsClass = RightsClass();
    for (const AccessRight right : rights) {
        // Rights are tested before the frame's own state. On a disabled frame a user without
        // arPost loses aCheck here, unremembered, so enabling the frame does not bring it back; a
        // user with both rights loses it below and gets it back.
        if (!GetUserAccessByClass(rightsClass, right)) {
            switchOff(action, false);
            return;
        }
    }
    if (!isEnabled())
        switchOff(action, true);
}

void TdnBaseFrame::switchOff(QAction *action, bool onlyWhileDisabled)
{
    if (!action->isEnabled())
        return;
    action->setEnabled(false);
    if (onlyWhileDisabled)
        m_offWhileDisabled.insert(action);
}

// Builds the word from the actions' enabled state: with only aRefresh and aExcel on and aDynamic
// unchecked it is 0x0004 | 0x0200 = 0x0204.
quint16 TdnBaseFrame::stateWord() const
{
    quint16 word = 0;
    const auto set = [&word](const QAction *action, TdnFrameBState bit) {
        if (action->isEnabled())
            word |= bit;
    };
    set(aExcel, bsExcel);
    set(aRefresh, bsRefresh);
    set(aPatternInsert, bsPatternInsert);
    set(aDrillDown, bsDrillDown);
    set(aCheck, bsPost);
    set(aPrint, bsPrint);
    set(aNew, bsAdd);
    set(aFind, bsFind);
    set(aProperties, bsProperties);
    set(aDel, bsDelete);
    set(aDynamic, bsDynamicEnabled);
    // Tested apart from the enabled state: a switched-on aDynamic is reported even while the
    // action itself is off.
    if (aDynamic->isChecked())
        word |= bsDynamicChecked;
    return word;
}

void TdnBaseFrame::changeEvent(QEvent *event)
{
    // What was off only while another frame was current comes back as the
    // descendant left it; the update the frame list runs next decides anew.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !m_offWhileDisabled.isEmpty()) {
        for (QAction *action : std::as_const(m_offWhileDisabled))
            action->setEnabled(true);
        // Emptied so that the next enabling does not switch on actions that were turned off for
        // another reason since.
        m_offWhileDisabled.clear();
        // The window's toolbar follows the word, not the actions.
        SetBState(stateWord());
    }
    QFrame::changeEvent(event);
}

// The frame's keys come first while the focus is inside it: the main window
// and the host may give the same keys to commands of their own, which then
// serve only where the frame's action is off.
bool TdnBaseFrame::event(QEvent *event)
{
    // Qt sends this event before it looks for a shortcut. Accepting it makes the key arrive as an
    // ordinary key press, which the focused control gets first and keyPressEvent gets when it is
    // left over.
    if (event->type() == QEvent::ShortcutOverride && actionOfKey(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

// The key comes here when the control with the focus had no use for it.
void TdnBaseFrame::keyPressEvent(QKeyEvent *event)
{
    // Returning without calling the base class keeps the event accepted, so the key does not
    // travel on to the parent widget.
    if (QAction *action = actionOfKey(*event)) {
        action->trigger();
        return;
    }
    QFrame::keyPressEvent(event);
}

QAction *TdnBaseFrame::actionOfKey(const QKeyEvent &event) const
{
    // The keypad flag is dropped because the shortcuts are written without it: Ctrl with the
    // keypad Enter becomes Ctrl+Enter and matches aProperties.
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    // actions() returns a list by value, so one copy is kept for both iterators. If two enabled
    // actions share a key, the one added first wins.
    const QList<QAction *> own = actions();
    const auto found = std::find_if(own.cbegin(), own.cend(), [&pressed](const QAction *action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
    return found == own.cend() ? nullptr : *found;
}

void TdnBaseFrame::DoActivate()
{
    Activated = true;
    if (NeedRefresh) {
        // The flag is cleared only after the refresh, so a refresh that throws stays due for the
        // next activation.
        DoRefresh(0, 0);
        NeedRefresh = false;
    }
}

void TdnBaseFrame::DoAfterFind() {}

void TdnBaseFrame::DoArchive() {}

void TdnBaseFrame::DoCheck(int)
{
    UpdateActionList();
}

void TdnBaseFrame::DoCheckPopup() {}

void TdnBaseFrame::DoClose()
{
    TDEBUG_SCOPE(frameTrace, FrameUnit, "TdnBaseFrame.DoClose");
    FindFields.clear();
    FoundList.clear();
    ExpFields.clear();
    SaveGrids();
    // Stores the switches and find mode as the user left them, for the next DoOpen to read back.
    writeSettings();
    tellActivity(0);
}

void TdnBaseFrame::DoColParams() {}

void TdnBaseFrame::DoCopy() {}

void TdnBaseFrame::DoCut() {}

void TdnBaseFrame::DoDelete()
{
    emit WMRefreshBin();
}

void TdnBaseFrame::DoDetRefresh() {}

void TdnBaseFrame::DoDown() {}

void TdnBaseFrame::DoDrillDown()
{
    // Flips only the field, while the action flips its own tick as it triggers; the two must start
    // equal to stay in step.
    DrillDown = !DrillDown;
}

void TdnBaseFrame::DoDynamic()
{
    aDynamic->setChecked(!aDynamic->isChecked());
}

void TdnBaseFrame::DoExcel(QAbstractItemView *) {}

void TdnBaseFrame::DoFind(const QString &, const QString &, quint8, bool) {}

void TdnBaseFrame::DoGrpInsert() {}

void TdnBaseFrame::DoHelp()
{
    ShowHelpTopic(ClassName());
}

void TdnBaseFrame::DoInsert()
{
    DoAction(faNew);
}

void TdnBaseFrame::DoLocate(int) {}

void TdnBaseFrame::DoOpen(const QVariant &)
{
    TDEBUG_SCOPE(frameTrace, FrameUnit, "TdnBaseFrame.DoOpen");
    // A kind the descendant has already set wins over the one in the registry. A class the
    // registry does not know stays at fkNone.
    if (FrameKind == fkNone) {
        if (const FormInfo *info = Forms().find(ClassName()))
            FrameKind = info->FrameKind();
    }
    // Find fields a descendant added before calling this are lost, so it has to fill them later,
    // for instance in its SetCaptions.
    FindFields.clear();
    FoundList.clear();
    ExpFields.clear();
    tellActivity(FunID);
    int searchId = 0;
    // Without a stored value the search index stays as it was, 0 in a new frame.
    if (ReadFromRegInt(SettingsKey(), SearchIDValue, searchId, RegRoot::HKCU))
        SetCurrentSearchID(searchId);
    // Used when nothing is stored: this relies on ReadFromRegInt leaving the variable alone when
    // it finds no value.
    int locateType = ltBeginsWith;
    ReadFromRegInt(SettingsKey(), LocateTypeValue, locateType, RegRoot::HKCU);
    SetLocateType(quint8(locateType));
    // Comes after the search index and match mode are set, because SetCaptions ends by sending the
    // find parameters to the host.
    SetCaptions();
    LoadGrids();
    // setChecked does not emit triggered, so restoring the switches runs none of the hooks such as
    // DoShowFilter. A first opening hides archived records and has the filter on.
    aShowArchived->setChecked(readSwitch(SettingsKey(), ShowArchivedValue, false));
    aShowFilter->setChecked(readSwitch(SettingsKey(), UseFilterValue, true));
    for (TdnDBGrid *grid : findChildren<TdnDBGrid *>())
        ApplyGridColors(*grid);
    // Switched on first so that UpdateActionList can take it off again for a user without the
    // right to insert.
    aNew->setEnabled(true);
    UpdateActionList();
    LoadSkin();
}

void TdnBaseFrame::DoPaste() {}

void TdnBaseFrame::DoPatternInsert()
{
    DoAction(faPatternInsert);
}

void TdnBaseFrame::DoPrint(int) {}

void TdnBaseFrame::DoPrintPopup() {}

void TdnBaseFrame::DoProperties()
{
    if (aProperties->isEnabled())
        DoAction(faProperties);
}

void TdnBaseFrame::DoRefresh(int, int) {}

void TdnBaseFrame::DoRefreshFindParams()
{
    if (FindParams.SearchID != -1)
        emit WMSetFindParams(FindFields, FindParams);
}

void TdnBaseFrame::DoSetFocus() {}

void TdnBaseFrame::DoShow() {}

void TdnBaseFrame::DoShowFilter() {}

void TdnBaseFrame::DoShowModal()
{
    callLater(this, [this] { WMVeltoShowModal(); });
}

void TdnBaseFrame::DoSomething() {}

void TdnBaseFrame::DoUp() {}

void TdnBaseFrame::LoadSkin()
{
    ApplySkinColor(*this);
}

void TdnBaseFrame::NotifyChanged()
{
    // The shell may have no history buffer, in which case no entry is made.
    ClientShell &shell = clientShell();
    if (PickMode || shell.isReplayingHistory())
        return;
    if (TvtFunctionBuffer *history = shell.historyBuffer())
        history->Add(HistoryViewType(), FunID, Caption(), ClassName(), Tag(), CurrentID, 0);
}

quint8 TdnBaseFrame::HistoryViewType() const
{
    return ListHistoryKind;
}

void TdnBaseFrame::SelectRecord() {}

void TdnBaseFrame::DoFunctionNode(int, bool made)
{
    if (!made)
        DoActivate();
}

void TdnBaseFrame::DoLevelNode(int id, GeneratedNode node, bool made)
{
    // Tested before the kind of node: a new frame for cash desk 0 refreshes with (0, 3), while a
    // frame made earlier gets (0, -1) from the switch.
    if (made && id < 1) {
        DoRefresh(id, 3);
        return;
    }
    switch (node) {
    case GeneratedNode::CashDesk:
        DoRefresh(id, -1);
        return;
    case GeneratedNode::Account:
    case GeneratedNode::WebCatalogGroup:
        DoRefresh(id, -2);
        return;
    case GeneratedNode::Warehouse:
        // For warehouse 7 a new frame refreshes with (-7, 1) and a frame made earlier with (7, 1),
        // so the DoRefresh of a warehouse list must understand a negative id.
        if (made) {
            DoRefresh(-id, 1);
            return;
        }
        break;
    case GeneratedNode::Group:
        break;
    }
    DoRefresh(id, id < 1 ? 3 : 1);
}

PrintMenu TdnBaseFrame::PrintCommandMenu() const
{
    return PrintMenu::None;
}

bool TdnBaseFrame::ChecksByMenu() const
{
    return false;
}

void TdnBaseFrame::DoRecordBinned() {}

void TdnBaseFrame::WMLocateID(int) {}

void TdnBaseFrame::SetCaptions()
{
    // The suffix goes into the text only, so a hint has no trailing dots. Where no hint is set, Qt
    // derives the tooltip from the text.
    const auto caption = [](QAction *action, const char *key, bool withHint = false, const char *suffix = "") {
        const QString text = GetLangText(CommonTexts, QLatin1StringView(key));
        action->setText(text + QLatin1StringView(suffix));
        if (withHint)
            action->setToolTip(text);
    };
    caption(aNew, "Add", true);
    caption(aProperties, "Properties", true);
    caption(aDel, "Del", true);
    caption(aRefresh, "Refresh", true);
    caption(aPrint, "Print");
    caption(aDynamic, "Dynamic");
    caption(aExcel, "Excel", false, "...");
    caption(aCheck, "Check");
    caption(aPatternInsert, "PatternAdd", true);
    caption(aCut, "Cut");
    caption(aPaste, "Paste");
    caption(aCopy, "Copy");
    caption(aSelectAll, "SelectAll");
    caption(aShowFilter, "UseFilter");
    caption(aColParams, "ColOptions", false, "...");
    DoRefreshFindParams();
}

// Changes the current entry in place and adds none; without a buffer or a current entry nothing
// happens.
void TdnBaseFrame::SetCurrIDToBuffer(int id, int subId)
{
    TvtFunctionBuffer *history = clientShell().historyBuffer();
    TvtFunctionItem *current = history ? history->GetCurrent() : nullptr;
    if (!current)
        return;
    current->SetID(id);
    current->SetPosID(subId);
}

void TdnBaseFrame::StartProcess() {}

void TdnBaseFrame::StopProcess() {}

void TdnBaseFrame::UpdateActionList()
{
    UpdateButtonStates();
}

void TdnBaseFrame::DoAction(TdnFrameAction action)
{
    TDEBUG_SCOPE(frameTrace, FrameUnit, "TdnBaseFrame.DoAction");
    DialogRequest request;
    request.dialogClass = DlgClass;
    request.action = action;
    // For faPatternInsert this is the row to copy from, for faProperties the row to edit. The base
    // GetIDForUpdate returns 0, so a descendant that offers either must override it.
    request.id = action == faNew ? 0 : GetIDForUpdate();
    request.grpId = GrpID;
    request.parentName = objectName();
    request.onDate = OnDate;
    // Without DocLock the request keeps its default lock kind. FrameKind has to be settled by now,
    // which DoOpen sees to.
    if (DocLock)
        request.docLockKind = FrameKind;
    // Both callbacks hold a plain pointer to the frame, so the frame must live for as long as the
    // dialog may call them.
    request.subId = [this](TBaseDlg &dialog, TdnFrameAction asked) { return GetSubID(dialog, asked); };
    request.onSaved = [this](int id, int code) { WMRefresh(id, code); };
    request.connection = &Connection();
    if (OpenEditDialog(request))
        UpdateActionList();
}

void TdnBaseFrame::SetBState(quint16 state)
{
    // Stored before the signal, so that a slot reading BState sees the new word. The signal goes
    // out even when the word has not changed.
    BState = state;
    emit WMChangeBState(state);
}

void TdnBaseFrame::SetLocateType(quint8 locateType)
{
    FindParams.LocateType = locateType;
}

bool TdnBaseFrame::LoadExpParams()
{
    TDEBUG_SCOPE(frameTrace, FrameUnit, "TdnBaseFrame.LoadExpParams");
    // Set before anything can fail: each early return, and an exception from the server call,
    // leaves the frame marked as having no profile.
    NoExpProfile = true;
    ExpFields.clear();
    if (!isLoggedIn())
        return false;
    const auto profile = OpenProvider(Connection(), QStringLiteral("pExp_Get"),
                                      {{QStringLiteral("profid"), Profile().ProfID},
                                       {QStringLiteral("classname"), RightsClass()}});
    if (profile->isEmpty())
        return false;
    // A column counts as chosen only when its `checked` is 1. The server's row order becomes the
    // order of ExpFields.
    for (profile->first(); !profile->eof(); profile->next())
        ExpFields.append({profile->fieldByName(u"fieldname")->asString(),
                          profile->fieldByName(u"checked")->asInteger() == 1});
    NoExpProfile = false;
    return true;
}

void TdnBaseFrame::WMRefresh(int id, int param)
{
    DoRefresh(id, param);
}

void TdnBaseFrame::WMVeltoShowModal() {}

QString TdnBaseFrame::SettingsKey() const
{
    // Frames of one class share this key, so with two of them open, the one closed last decides
    // what the next one starts with.
    return DornaKey + u'\\' + ClassName();
}

void TdnBaseFrame::runReporting(const std::function<void()> &work)
{
    // Catches what derives from std::exception; anything else thrown by the work passes through.
    try {
        work();
    } catch (const std::exception &e) {
        ShowMessageDlg(QString::fromStdString(e.what()), mdkError, mdbOk);
    }
}

void TdnBaseFrame::writeSettings() const
{
    const QString key = SettingsKey();
    WriteToRegInt(key, UseFilterValue, aShowFilter->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(key, ShowArchivedValue, aShowArchived->isChecked() ? 1 : 0, RegRoot::HKCU);
    // An index of -1 is stored as well; the next DoOpen reads it back, and DoRefreshFindParams
    // then sends nothing to the host. The find text itself is not kept.
    WriteToRegInt(key, SearchIDValue, FindParams.SearchID, RegRoot::HKCU);
    WriteToRegInt(key, LocateTypeValue, FindParams.LocateType, RegRoot::HKCU);
}

void TdnBaseFrame::tellActivity(int funId)
{
    if (!isLoggedIn())
        return;
    // Only the server's list of active users reads it: the frame works on
    // without it, and a frame closing with a lost connection must not fail.
    try {
        SetUserActivity(Connection(), funId);
    } catch (const std::exception &e) {
        WriteToLog(QStringLiteral("! SetUserActivity(%1): %2").arg(funId).arg(QString::fromStdString(e.what())));
    }
}

QString ServerMatchWord(quint8 locateType)
{
    switch (locateType) {
    case ltWholeValue:
        return QStringLiteral("=");
    case ltContains:
        return QStringLiteral("containing");
    // Serves ltBeginsWith and also any number outside the enum, which can occur because DoOpen
    // takes the stored value unchecked: 7 gives "starting".
    default:
        return QStringLiteral("starting");
    }
}
