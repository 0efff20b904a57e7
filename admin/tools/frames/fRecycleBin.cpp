/*
 * Lists deleted records and either puts them back or removes them for good. The four commands, on
 * the selection or on the whole list, confirm with the user and then run through RestoreItems,
 * whose two flags choose the rows and the operation. Each item is handled in its own transaction,
 * and the list is reloaded at the end even after a failure. The filter boxes and the section of
 * the program form an SQL macro on each opening, and m_loaded keeps their changes from causing a
 * refresh during setup. Two view options are kept in the registry between openings.
 */
#include "admin/tools/frames/fRecycleBin.h"

#include "admin/tools/AdminTexts.h"
#include "admin/tools/GridSelection.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/ClientShell.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString RecycleBinSection = QStringLiteral("fmRecycleBin");
const QString SettingsPath = QStringLiteral("Software\\Fenwald\\Dorna\\fmRecycleBin");
const QString ShowInTreeValue = QStringLiteral("ShowInTree");
const QString LocateValue = QStringLiteral("LocateAfterRestore");
constexpr int fRecycleBinNoFunction = 0;
// The two "no filter" values differ: 0 can be a user id, so the user box needs a negative one.
constexpr int fRecycleBinNoUser = -1;

QString recycleBinText(const char *key)
{
    return AdminText(RecycleBinSection, key);
}

// The part of the navigation tree whose functions each section's bin shows.
QString viewTypeCondition(quint8 viewType)
{
    // Sections 1 and 2 choose by parent node and section 5 names its functions outright. Any other
    // section adds no condition, so its bin is not narrowed by section.
    switch (viewType) {
    case 1: return QStringLiteral(" and utv.pid in (8, 50)");
    case 2: return QStringLiteral(" and utv.pid in (45, 31, 21, 32, 55, 106)");
    case 5: return QStringLiteral(" and f.funid in (53, 44, 41, 36)");
    default: return QString();
    }
}

// Makes an action owned by parent, with its name doubling as the text until SetCaptions supplies
// the translated one.
QAction *binAction(QObject *parent, const char *name, bool checkable = false)
{
    auto *action = new QAction(QString::fromLatin1(name), parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
}

} // namespace

TfmRecycleBin::TfmRecycleBin(QWidget *parent)
    : TfmBaseRef(parent),
      panFilter(new QFrame(this)),
      lFun(new QLabel),
      cbFun(new QComboBox),
      lUserName(new QLabel),
      cbUserName(new QComboBox),
      aRestore(binAction(this, "aRestore")),
      aRestoreAll(binAction(this, "aRestoreAll")),
      aEmptyAll(binAction(this, "aEmptyAll")),
      aTree(binAction(this, "aTree", true)),
      aLocateAfterRestore(binAction(this, "aLocateAfterRestore", true))
{
    setObjectName(QStringLiteral("fmRecycleBin"));
    panFilter->setObjectName(QStringLiteral("panFilter"));
    lFun->setObjectName(QStringLiteral("lFun"));
    cbFun->setObjectName(QStringLiteral("cbFun"));
    lUserName->setObjectName(QStringLiteral("lUserName"));
    cbUserName->setObjectName(QStringLiteral("cbUserName"));
    KeyField = QStringLiteral("id");
    cdsMain->setProviderName(QStringLiteral("pRBin_List"));
    cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    // The language and the filter are read anew at each opening, so a refresh is enough to apply a
    // changed filter.
    cdsMain->beforeOpen = [this](TDataSet &) {
        cdsMain->params().clear();
        cdsMain->params().createParam(TFieldType::String, QStringLiteral("shortname")).setValue(InterfaceLanguageCode());
        cdsMain->Macros().findParam(u"m")->setValue(FilterMacro());
    };
    grdMain->setKeyFieldName(KeyField);
    grdMain->setColumns({
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("textstr"), .caption = QStringLiteral("Name"),
         .width = 260},
        {.name = QStringLiteral("colFunction"), .fieldName = QStringLiteral("name"),
         .caption = QStringLiteral("Function"), .visible = false, .width = 160},
        {.name = QStringLiteral("colUserName"), .fieldName = QStringLiteral("username"),
         .caption = QStringLiteral("User"), .width = 140},
        {.name = QStringLiteral("colDelTime"), .fieldName = QStringLiteral("ontime"),
         .caption = QStringLiteral("Deleted"), .width = 170},
    });
    // The default for a user with no saved setting; DoOpen overwrites it only if the registry
    // holds a value. The tree option starts unchecked in the same way.
    aLocateAfterRestore->setChecked(true);
    buildFilterPanel();
    for (QAction *action : {aRestore, aRestoreAll, aEmptyAll, aTree, aLocateAfterRestore}) {
        addAction(action);
        pmMain->addAction(action);
    }
    // Connects an action to its work through runReporting. aLocateAfterRestore gets no handler,
    // since its checked state is simply read when a restore runs.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    on(aRestore, [this] { aRestoreExecute(); });
    on(aRestoreAll, [this] { aRestoreAllExecute(); });
    on(aEmptyAll, [this] { aEmptyAllExecute(); });
    on(aTree, [this] { aTreeExecute(); });
}

TfmRecycleBin::~TfmRecycleBin() = default;

void TfmRecycleBin::buildFilterPanel()
{
    auto *row = new QHBoxLayout(panFilter);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(lFun);
    row->addWidget(cbFun, 1);
    row->addSpacing(6);
    row->addWidget(lUserName);
    row->addWidget(cbUserName);
    cbUserName->setMinimumWidth(160);
    // Puts the filter above the grid and relies on the base frame having a vertical box layout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, panFilter);
    for (QComboBox *combo : {cbFun, cbUserName})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { filterChanged(); });
}

// Ignores the id it is given: the base always receives -1 from this frame.
void TfmRecycleBin::SetCurrentSearchID(int)
{
    TfmBaseRef::SetCurrentSearchID(-1);
}

// Builds the condition from the section, the function and the user. Section 1 with function 12 and
// user 0 gives " and utv.pid in (8, 50) and f.funid=12 and rb.userid=0". An empty box counts as no
// filter, so the method also works before the boxes are filled.
QString TfmRecycleBin::FilterMacro() const
{
    QString condition = viewTypeCondition(ViewType);
    const int function = cbFun->currentData().isValid() ? cbFun->currentData().toInt() : fRecycleBinNoFunction;
    if (function != fRecycleBinNoFunction)
        condition += QStringLiteral(" and f.funid=%1").arg(function);
    const int user = cbUserName->currentData().isValid() ? cbUserName->currentData().toInt() : fRecycleBinNoUser;
    if (user != fRecycleBinNoUser)
        condition += QStringLiteral(" and rb.userid=%1").arg(user);
    return condition;
}

void TfmRecycleBin::fillFilters()
{
    cdsFunctions = OpenProvider(Connection(), QStringLiteral("pOperLog_FunList"),
                                {{QStringLiteral("shortname"), InterfaceLanguageCode()}});
    cdsUsers = OpenProvider(Connection(), QStringLiteral("pSysUsers_List"));
    // Both blockers last to the end of the method, so clearing and filling the boxes starts no
    // refresh. The choices are not restored: each fill leaves both boxes on "All".
    const QSignalBlocker quietFunctions(cbFun);
    const QSignalBlocker quietUsers(cbUserName);
    cbFun->clear();
    cbFun->addItem(recycleBinText("All"), fRecycleBinNoFunction);
    for (cdsFunctions->first(); !cdsFunctions->eof(); cdsFunctions->next())
        cbFun->addItem(cdsFunctions->fieldByName(u"name")->asString(), cdsFunctions->fieldByName(u"funid")->asInteger());
    cbUserName->clear();
    cbUserName->addItem(recycleBinText("All"), fRecycleBinNoUser);
    for (cdsUsers->first(); !cdsUsers->eof(); cdsUsers->next())
        cbUserName->addItem(cdsUsers->fieldByName(u"name")->asString(), cdsUsers->fieldByName(u"userid")->asInteger());
}

void TfmRecycleBin::DoOpen(const QVariant &param)
{
    // Also needed when the frame is opened again, as the flag would still be true from the last
    // time.
    m_loaded = false;
    int value = 0;
    if (ReadFromRegInt(SettingsPath, ShowInTreeValue, value, RegRoot::HKCU))
        aTree->setChecked(value == 1);
    if (ReadFromRegInt(SettingsPath, LocateValue, value, RegRoot::HKCU))
        aLocateAfterRestore->setChecked(value == 1);
    // Setting the check mark from code does not emit triggered, so the grouping has to be applied
    // explicitly.
    showInTree(aTree->isChecked());
    fillFilters();
    TfmBaseRef::DoOpen(param);
    m_loaded = true;
}

void TfmRecycleBin::DoClose()
{
    cdsMain->close();
    WriteToRegInt(SettingsPath, ShowInTreeValue, aTree->isChecked() ? 1 : 0, RegRoot::HKCU);
    WriteToRegInt(SettingsPath, LocateValue, aLocateAfterRestore->isChecked() ? 1 : 0, RegRoot::HKCU);
    TfmBaseRef::DoClose();
}

// Does nothing here, so a change notice to this frame has no effect.
void TfmRecycleBin::NotifyChanged() {}

void TfmRecycleBin::DoRecordBinned()
{
    // Only marks the list as outdated; no query is run at this point.
    NeedRefresh = true;
}

// A double click in the list restores.
void TfmRecycleBin::DoProperties()
{
    // The double click bypasses the action, so its enabled state is tested here; with no item
    // selected nothing happens.
    if (aRestore->isEnabled())
        aRestoreExecute();
}

void TfmRecycleBin::filterChanged()
{
    if (m_loaded)
        runReporting([this] { DoRefresh(0, 0); });
}

void TfmRecycleBin::DoRefresh(int id, int param)
{
    TfmBaseRef::DoRefresh(id, param);
    UpdateActionList();
}

void TfmRecycleBin::showInTree(bool inTree)
{
    // The function column is hidden in the flat list and is the one the rows are grouped by in the
    // tree.
    if (inTree)
        grdMain->groupByColumn(QStringLiteral("colFunction"));
    else
        grdMain->clearGrouping();
}

void TfmRecycleBin::aTreeExecute()
{
    // Qt has already toggled the checkable action when triggered arrives, so isChecked gives the
    // new state.
    showInTree(aTree->isChecked());
    UpdateActionList();
}

void TfmRecycleBin::SetCaptions()
{
    TfmBaseRef::SetCaptions();
    setWindowTitle(recycleBinText("Title"));
    grdMain->setColumnCaption(QStringLiteral("colName"), recycleBinText("Name"));
    grdMain->setColumnCaption(QStringLiteral("colFunction"), recycleBinText("Fun"));
    grdMain->setColumnCaption(QStringLiteral("colUserName"), recycleBinText("UserName"));
    grdMain->setColumnCaption(QStringLiteral("colDelTime"), recycleBinText("DelTime"));
    lFun->setText(recycleBinText("Fun") + u':');
    lUserName->setText(recycleBinText("UserName") + u':');
    cbFun->setItemText(0, recycleBinText("All"));
    cbUserName->setItemText(0, recycleBinText("All"));
    aTree->setText(recycleBinText("ViewInTree"));
    aLocateAfterRestore->setText(recycleBinText("LocateAfterRestore"));
    aRestore->setText(recycleBinText("Restore"));
    aRestoreAll->setText(recycleBinText("RestoreAll"));
    aEmptyAll->setText(recycleBinText("EmptyAll"));
}

void TfmRecycleBin::UpdateActionList()
{
    for (QAction *action : {aNew, aPatternInsert, aProperties, aDynamic})
        action->setEnabled(false);
    // Delete and Restore need a selected item, and a selected group row alone does not count. The
    // two whole-list commands need just one loaded row.
    const bool anySelected = !itemsOf(false).isEmpty();
    aDel->setEnabled(anySelected);
    aRestore->setEnabled(anySelected);
    const bool anyRow = cdsMain->isActive() && cdsMain->recordCount() > 0;
    aRestoreAll->setEnabled(anyRow);
    aEmptyAll->setEnabled(anyRow);
    TfmBaseRef::UpdateActionList();
}

// Copies one row into an Item. The id is that of the bin entry, while delid is the key of the
// deleted record in its own table; restoring and deleting work with delid. The order of the values
// must follow the order of the fields in Item.
TfmRecycleBin::Item TfmRecycleBin::itemAt(int row) const
{
    const auto value = [this, row](const char *field) {
        return cdsMain->valueAt(row, cdsMain->fieldByName(QString::fromLatin1(field))->index());
    };
    return {value("id").toInt(),  value("delid").toInt(),  value("tabid").toInt(),
            value("funid").toInt(), value("classname").toString().trimmed(), value("gtype").toInt()};
}

// Group rows of the grouped view stand for no item.
QList<TfmRecycleBin::Item> TfmRecycleBin::itemsOf(bool all) const
{
    // The items are copies, so they stay valid while the list is reloaded and the rows disappear.
    QList<Item> items;
    if (!cdsMain->isActive())
        return items;
    if (all) {
        for (int row = 0; row < cdsMain->recordCount(); ++row)
            items.append(itemAt(row));
        return items;
    }
    for (const int row : SelectedDataSetRows(*grdMain))
        items.append(itemAt(row));
    return items;
}

// Finds the table behind an item in the user's access list, by function id for the whole bin and
// by table id for a selection. No value comes back if that list is closed or has no such entry.
// The lookup moves the cursor of the access set, so the fields are copied at once.
std::optional<TfmRecycleBin::FunctionRow> TfmRecycleBin::functionRowOf(const Item &item, bool byFunction) const
{
    TdnClientDataSet &access = UserAccess();
    if (!access.isActive())
        return std::nullopt;
    const bool found = byFunction ? access.locate(QStringLiteral("funid"), {item.funId})
                                  : access.locate(QStringLiteral("tabid"), {item.tabId});
    if (!found)
        return std::nullopt;
    return FunctionRow{access.fieldByName(u"funid")->asInteger(), access.fieldByName(u"tabid")->asInteger(),
                       access.fieldByName(u"tablename")->asString().trimmed(),
                       access.fieldByName(u"keyname")->asString().trimmed()};
}

void TfmRecycleBin::restoreItem(const Item &item, const FunctionRow &function, bool deleteForGood)
{
    RunInTransaction(Connection(), [&] {
        if (!deleteForGood) {
            // The parameter named id takes the key of the deleted record, not the id of the bin
            // entry; together with the table id it says which record to bring back.
            ExecuteProvider(Connection(), QStringLiteral("pRBin_ResetDeleted"),
                            {{QStringLiteral("id"), item.delId}, {QStringLiteral("tabid"), item.tabId}});
            return;
        }
        // The record goes first and its bin entry second. A false result becomes an exception, so
        // the entry is not removed while its record could not be deleted.
        if (!DeleteDataEx(Connection(), function.tableName, function.keyName, item.delId))
            throw std::runtime_error(recycleBinText("DeleteError").toStdString());
        ExecuteProvider(Connection(), QStringLiteral("pRBin_Del"),
                        {{QStringLiteral("delid"), item.delId}, {QStringLiteral("tabid"), function.tabId}});
    });
}

void TfmRecycleBin::RestoreItems(bool all, bool deleteForGood)
{
    // The list of items is taken before anything changes and stays fixed for the whole run.
    const QList<Item> items = itemsOf(all);
    const bool grouped = aTree->isChecked();
    QString failure;
    // Painting is off during the loop. Exceptions from restoreItem are caught inside it so that
    // painting comes back on and the list is reloaded before the error goes out.
    grdMain->setUpdatesEnabled(false);
    for (const Item &item : items) {
        const std::optional<FunctionRow> function = functionRowOf(item, all);
        // An item with no entry in the access list is skipped without a message and stays in the
        // bin.
        if (!function)
            continue;
        try {
            restoreItem(item, *function, deleteForGood);
        } catch (const std::exception &e) {
            // The first failure ends the run. If the third of five items fails, the first two stay
            // processed and the last two are not tried.
            failure = QString::fromStdString(e.what());
            break;
        }
        // Asks the shell to refresh by the item's class name after each item of a selection. For
        // the whole bin this happens only when deleting from the ungrouped list.
        if (!all || (deleteForGood && !grouped))
            clientShell().ExecRefresh(item.className, 0, 0);
    }
    grdMain->setUpdatesEnabled(true);
    LocateAfterDel();
    DoRefresh(0, 0);
    // Thrown again only now, so the caller learns of the failure after the list shows the true
    // state; code following the call, such as the jump to a restored record, is then not run.
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
}

bool TfmRecycleBin::confirm(const QString &question) const
{
    return ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) == mrYes;
}

void TfmRecycleBin::DoDelete()
{
    const QList<Item> selected = itemsOf(false);
    // The number in the question counts items, not grid rows, since group rows are left out.
    if (selected.isEmpty() || !confirm(recycleBinText("DelFromBin").arg(selected.size())))
        return;
    RestoreItems(false, true);
}

void TfmRecycleBin::aRestoreExecute()
{
    const QList<Item> selected = itemsOf(false);
    if (selected.isEmpty() || !confirm(recycleBinText("RestoreFromBin").arg(selected.size())))
        return;
    // Decided before restoring, for a single item only, as one position can be shown. The item's
    // values come from the copy, because its row is no longer in the reloaded list.
    const bool jump = selected.size() == 1 && aLocateAfterRestore->isChecked();
    RestoreItems(false, false);
    if (jump)
        clientShell().ExecLocate(ViewType, selected.first().className, selected.first().delId, selected.first().gtype);
}

void TfmRecycleBin::aRestoreAllExecute()
{
    // "All" means the rows now loaded, so a function or user filter in force limits what is
    // restored.
    if (confirm(recycleBinText("RestoreAllFromBin")))
        RestoreItems(true, false);
}

void TfmRecycleBin::aEmptyAllExecute()
{
    // The active filter limits this command too: entries it hides are not deleted.
    if (confirm(recycleBinText("DeleteAllFromBin")))
        RestoreItems(true, true);
}
