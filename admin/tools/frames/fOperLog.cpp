/*
 * Shows the operation log for a period, a function and a user, turning the filter controls into
 * provider parameters and an SQL macro each time the list is opened. Changing a filter just
 * triggers a refresh; the values are read in the before-open handler. The flag m_loaded holds back
 * those refreshes while the frame is still filling its controls. The function and user sets
 * fetched on opening also serve the list itself, as user names and the user condition are looked
 * up in them. Printing and deleting work on the selected grid rows, translated to dataset rows.
 */
#include "admin/tools/frames/fOperLog.h"

#include "admin/tools/AdminTexts.h"
#include "admin/tools/GridSelection.h"
#include "admin/tools/OpCodeIcons.h"
#include "admin/tools/OperLogData.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/PrintCommand.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/vtPeriod.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString OperLogSection = QStringLiteral("fmOperLog");
const QString FunctionValue = QStringLiteral("Function");
constexpr int NoFunction = 0;
// Not 0, because user id 0 is a real user, the administrator, and must stay selectable as a
// filter.
constexpr int NoUser = -1;
constexpr int OpCodeColumnWidth = 26;

QString operLogText(const char *key)
{
    return AdminText(OperLogSection, key);
}

// A text as an SQL string literal, quotes doubled.
QString quotedLiteral(const QString &value)
{
    // A name such as O'Neil becomes 'O''Neil', so the quote inside does not end the literal in the
    // macro text.
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

TfmOperLog::TfmOperLog(QWidget *parent)
    : FittedListFrame(parent),
      panFilter(new QFrame(this)),
      prdMain(new TvtPeriod),
      lFunction(new QLabel),
      cbFunction(new QComboBox),
      lUser(new QLabel),
      cbUser(new QComboBox),
      aClear(new QAction(QStringLiteral("Clear the log"), this))
{
    setObjectName(QStringLiteral("fmOperLog"));
    panFilter->setObjectName(QStringLiteral("panFilter"));
    prdMain->setObjectName(QStringLiteral("prdMain"));
    lFunction->setObjectName(QStringLiteral("lFunction"));
    cbFunction->setObjectName(QStringLiteral("cbFunction"));
    lUser->setObjectName(QStringLiteral("lUser"));
    cbUser->setObjectName(QStringLiteral("cbUser"));
    aClear->setObjectName(QStringLiteral("aClear"));
    KeyField = QStringLiteral("opid");
    cdsMain->setProviderName(QStringLiteral("pOperLog_List"));
    // The macro parameter is created once here; the before-open handler looks it up by this name
    // and uses the result without a check.
    cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    // Each opening, refreshes included, takes the filter from the controls as they stand at that
    // moment.
    cdsMain->beforeOpen = [this](TDataSet &) { cdsMainBeforeOpen(); };
    grdMain->setKeyFieldName(KeyField);
    declareColumns();
    buildFilterPanel();
    pmMain->addAction(aClear);
    FillColumn = QStringLiteral("colFunction");
    FirstColumn = QStringLiteral("colOpCode");
    FirstColumnWidth = OpCodeColumnWidth;
    connect(aClear, &QAction::triggered, this, [this] { runReporting([this] { aClearExecute(); }); });
    // Whether the row prints depends on the row, not only on how many are selected.
    connect(grdMain->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActionList(); });
}

TfmOperLog::~TfmOperLog() = default;

// Declares the grid columns. The state column is bound to databefore but ignores that value: its
// text comes from comparing several fields of the row. The user column translates the stored
// system name into the display name.
void TfmOperLog::declareColumns()
{
    grdMain->setColumns({
        {.name = QStringLiteral("colOpCode"), .fieldName = QStringLiteral("opcode"), .caption = QStringLiteral(" "),
         .width = OpCodeColumnWidth, .icon = [](const QVariant &value) { return OpCodeIcon(value.toString()); }},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .caption = QStringLiteral("Date"),
         .width = 130},
        {.name = QStringLiteral("colFunction"), .fieldName = QStringLiteral("fname"),
         .caption = QStringLiteral("Function"), .width = 220},
        {.name = QStringLiteral("colDocNum"), .fieldName = QStringLiteral("docnum"),
         .caption = QStringLiteral("Number"), .width = 160},
        {.name = QStringLiteral("colState"), .fieldName = QStringLiteral("databefore"),
         .caption = QStringLiteral(" "), .width = 90,
         .getText = [this](const QVariant &, int row) { return stateText(row); }},
        {.name = QStringLiteral("colUser"), .fieldName = QStringLiteral("username"),
         .caption = QStringLiteral("User"), .width = 140,
         .getText = [this](const QVariant &value, int) { return userNameOf(value.toString()); }},
    });
}

void TfmOperLog::buildFilterPanel()
{
    prdMain->setPeriodType(ptCustom);
    auto *row = new QHBoxLayout(panFilter);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(prdMain);
    row->addSpacing(12);
    row->addWidget(lFunction);
    row->addWidget(cbFunction, 1);
    row->addSpacing(18);
    row->addWidget(lUser);
    row->addWidget(cbUser);
    cbUser->setMinimumWidth(160);
    // Index 0 puts the filter above the grid. The cast needs the base frame's layout to be a
    // QVBoxLayout, as nothing checks it at run time.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, panFilter);
    connect(prdMain, &TdnPeriod::OnChange, this, [this] { filterChanged(); });
    // Both combo boxes also emit this signal when they are filled from code, which is why the fill
    // methods block signals and filterChanged tests m_loaded.
    for (QComboBox *combo : {cbFunction, cbUser})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { filterChanged(); });
}

void TfmOperLog::DoOpen(const QVariant &param)
{
    DlgClass = dialogClassOf(QStringLiteral("TfrmOperProps"));
    // Stays false until the period, both lists and the saved function are in place; otherwise each
    // of those changes would run a query with a half-built filter.
    m_loaded = false;
    FittedListFrame::DoOpen(param);
    const QDateTime onDate = OnDate.isValid() ? OnDate : QDateTime::currentDateTime();
    // The period starts seven days before the working date, or before today if none is set. For 15
    // March it runs from 8 March 00:00 through 15 March, eight calendar days, because the end is
    // stretched to the last second of its day on opening.
    prdMain->SetFromDate(QDateTime(onDate.date().addDays(-7), QTime()));
    prdMain->SetToDate(QDateTime(onDate.date(), QTime()));
    fillFunctions();
    fillUsers();
    int function = NoFunction;
    // A saved function that is no longer in the list gives index -1, which the maximum turns into
    // 0, the "All" item.
    if (ReadFromRegInt(SettingsKey(), FunctionValue, function, RegRoot::HKCU))
        cbFunction->setCurrentIndex(std::max(0, cbFunction->findData(function)));
    m_loaded = true;
}

void TfmOperLog::DoClose()
{
    cdsMain->close();
    // The function is the one filter kept between openings; the user filter starts at "All" and
    // the period is computed anew.
    WriteToRegInt(SettingsKey(), FunctionValue, cbFunction->currentData().toInt(), RegRoot::HKCU);
    FittedListFrame::DoClose();
}

void TfmOperLog::SetOnDate(const QDateTime &date)
{
    FittedListFrame::SetOnDate(date);
    prdMain->OnDate = date;
}

void TfmOperLog::fillFunctions()
{
    // Remembers the chosen id, not the index, because the order can differ after reloading in
    // another language. Before the first fill there is no current item, and "All" is assumed.
    const int chosen = cbFunction->currentData().isValid() ? cbFunction->currentData().toInt() : NoFunction;
    cdsFunctions = OpenProvider(Connection(), QStringLiteral("pOperLog_FunList"),
                                {{QStringLiteral("shortname"), InterfaceLanguageCode()}});
    // Clearing and adding items moves the current index; without the blocker each move would reach
    // filterChanged.
    const QSignalBlocker quiet(cbFunction);
    cbFunction->clear();
    cbFunction->addItem(operLogText("All"), NoFunction);
    for (cdsFunctions->first(); !cdsFunctions->eof(); cdsFunctions->next())
        cbFunction->addItem(cdsFunctions->fieldByName(u"name")->asString(),
                            cdsFunctions->fieldByName(u"funid")->asInteger());
    // Goes back to the remembered function, or to "All" if it has disappeared.
    cbFunction->setCurrentIndex(std::max(0, cbFunction->findData(chosen)));
}

void TfmOperLog::fillUsers()
{
    cdsUsers = OpenProvider(Connection(), QStringLiteral("pSysUsers_List"));
    // The previous choice is not restored here: adding the first item to the emptied box selects
    // it, so the filter lands on "All".
    const QSignalBlocker quiet(cbUser);
    cbUser->clear();
    cbUser->addItem(operLogText("All"), NoUser);
    for (cdsUsers->first(); !cdsUsers->eof(); cdsUsers->next())
        cbUser->addItem(cdsUsers->fieldByName(u"name")->asString(), cdsUsers->fieldByName(u"userid")->asInteger());
}

// Scans the loaded users for the system name stored in the log. A name that is not among them
// shows as "?", and so does any name before the users are loaded.
QString TfmOperLog::userNameOf(const QString &sysName) const
{
    if (cdsUsers && cdsUsers->isActive()) {
        for (int row = 0; row < cdsUsers->recordCount(); ++row) {
            if (cdsUsers->valueAt(row, cdsUsers->fieldByName(u"sysname")->index()).toString() == sysName)
                return cdsUsers->valueAt(row, cdsUsers->fieldByName(u"name")->index()).toString();
        }
    }
    return QStringLiteral("?");
}

QString TfmOperLog::stateText(int row) const
{
    // A negative row has no data behind it, so valueAt must not be reached.
    if (row < 0)
        return QString();
    const auto value = [this, row](const char *field) {
        return cdsMain->valueAt(row, cdsMain->fieldByName(QString::fromLatin1(field))->index()).toString();
    };
    // Only an update can count as changed, and only if its data differs: a "U" row saved with
    // identical before and after data shows nothing, as do rows with other codes. The code is
    // trimmed because padding would defeat the comparison.
    const bool changed = value("opcode").trimmed() == u"U" && value("databefore") != value("dataafter");
    return changed ? operLogText("Changed") : QString();
}

void TfmOperLog::cdsMainBeforeOpen()
{
    TParams &params = cdsMain->params();
    // The parameters are rebuilt from scratch, since the handler runs at each opening and would
    // otherwise add the same names again.
    params.clear();
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(prdMain->FromDate);
    // The picker gives a day, so the end is moved to 23:59:59; with midnight the operations of the
    // last day would fall outside the period.
    params.createParam(TFieldType::DateTime, QStringLiteral("todate"))
        .setValue(QDateTime(prdMain->ToDate.date(), QTime(23, 59, 59)));
    params.createParam(TFieldType::String, QStringLiteral("shortname")).setValue(InterfaceLanguageCode());
    QString condition;
    const int user = cbUser->currentData().isValid() ? cbUser->currentData().toInt() : NoUser;
    // The box holds the numeric user id while the log stores the system name, so the name is
    // looked up in the loaded users. The lookup moves the cursor of cdsUsers.
    if (user != NoUser && cdsUsers && cdsUsers->locate(QStringLiteral("userid"), {user}))
        condition += QStringLiteral(" and ol.username = ") + quotedLiteral(cdsUsers->fieldByName(u"sysname")->asString());
    const int function = cbFunction->currentData().isValid() ? cbFunction->currentData().toInt() : NoFunction;
    if (function != NoFunction)
        condition += QStringLiteral(" and f.funid=%1").arg(function);
    // Each part starts with " and ", so the text extends a condition already in the query.
    // Function 12 with user anna gives " and ol.username = 'anna' and f.funid=12"; with both
    // filters at "All" the macro is empty.
    cdsMain->Macros().findParam(u"m")->setValue(condition);
}

void TfmOperLog::filterChanged()
{
    if (m_loaded)
        runReporting([this] { DoRefresh(0, 0); });
}

// The newest row is the one to stand on when the log is first shown.
void TfmOperLog::DoShow()
{
    // Read before the base call so that it tells the state before this showing; later showings
    // then leave the cursor where the user had it.
    const bool first = !Activated;
    FittedListFrame::DoShow();
    if (first && cdsMain->isActive())
        cdsMain->last();
}

void TfmOperLog::DoRefresh(int id, int param)
{
    FittedListFrame::DoRefresh(id, param);
    UpdateActionList();
}

void TfmOperLog::SetCaptions()
{
    setWindowTitle(operLogText("Title"));
    prdMain->ApplyLang();
    prdMain->setCapFrom(operLogText("FromDate") + u':');
    lFunction->setText(operLogText("Function") + u':');
    lUser->setText(operLogText("User") + u':');
    // Item 0 is the "All" entry in both boxes. While the boxes are still empty, Qt ignores the
    // call.
    cbFunction->setItemText(0, operLogText("All"));
    cbUser->setItemText(0, operLogText("All"));
    aClear->setText(operLogText("ClearLogAction"));
    grdMain->setColumnCaption(QStringLiteral("colOnDate"), operLogText("OperDate"));
    grdMain->setColumnCaption(QStringLiteral("colFunction"), operLogText("Function"));
    grdMain->setColumnCaption(QStringLiteral("colDocNum"), operLogText("DocNum"));
    grdMain->setColumnCaption(QStringLiteral("colUser"), operLogText("User"));
    FindFields = {{operLogText("NumD"), QStringLiteral("docnum"), 0}};
    FittedListFrame::SetCaptions();
    // The function names come in the interface language.
    if (m_loaded) {
        fillFunctions();
        DoRefresh(0, 0);
    }
}

int TfmOperLog::selectedRowCount() const
{
    return int(SelectedDataSetRows(*grdMain).size());
}

// Collects the keys rather than the row numbers, because the deletion loop moves the cursor and
// the numbers would not survive a change in the rows.
QList<int> TfmOperLog::selectedOpIds() const
{
    QList<int> ids;
    for (const int row : SelectedDataSetRows(*grdMain))
        ids.append(cdsMain->valueAt(row, cdsMain->fieldByName(u"opid")->index()).toInt());
    return ids;
}

void TfmOperLog::UpdateActionList()
{
    // The selection sets the limits: deleting takes one or more rows, while properties and
    // printing need exactly one. Nothing can be added to the log by hand, so the insert actions
    // stay off.
    const int selected = selectedRowCount();
    for (QAction *action : {aNew, aPatternInsert, aCheck})
        action->setEnabled(false);
    aDel->setEnabled(selected > 0);
    aProperties->setEnabled(selected == 1);
    EnablePrintCommand(*aPrint, selected == 1, selectedPrintKind(), aPrint->text());
    // Only the administrator may clear the log; the server holds to it as well.
    aClear->setEnabled(Profile().UserID == 0);
    FittedListFrame::UpdateActionList();
}

// The printed form of the selected row's document; nothing unless one row is
// selected.
std::optional<int> TfmOperLog::selectedPrintKind() const
{
    const QList<int> rows = SelectedDataSetRows(*grdMain);
    if (rows.size() != 1)
        return std::nullopt;
    const auto value = [this, row = rows.first()](QStringView field) {
        return cdsMain->valueAt(row, cdsMain->fieldByName(field)->index()).toString();
    };
    // The class name and operation code together decide whether there is a printable document; no
    // value means the row cannot be printed.
    return LoggedDocumentPrintKind(value(u"classname"), value(u"opcode"));
}

void TfmOperLog::DoPrint(int)
{
    const std::optional<int> kind = selectedPrintKind();
    if (!kind)
        return;
    // A print kind exists only when exactly one row is selected, so first() has a row to return.
    const int row = SelectedDataSetRows(*grdMain).first();
    PrintDocument(*kind, cdsMain->valueAt(row, cdsMain->fieldByName(u"id")->index()).toInt());
}

void TfmOperLog::DoDelete()
{
    // The ids are fixed before the question, so the count shown to the user is the number of rows
    // the loop works through.
    const QList<int> ids = selectedOpIds();
    if (ids.isEmpty())
        return;
    const QString question = ids.size() == 1 ? operLogText("DelConfirm") : operLogText("DelConfirmEx").arg(ids.size());
    if (ShowMessageDlg(question, mdkConfirmation, mdbYes | mdbNo) != mrYes) {
        FittedListFrame::DoDelete();
        return;
    }
    {
        ProgressScope progress(operLogText("Deleting"), int(ids.size()));
        for (const int opid : ids) {
            // The cursor is placed on the row to read its function and time while it still exists;
            // both go into the question asked if the deletion fails.
            cdsMain->locate(QStringLiteral("opid"), {opid});
            const QString name = cdsMain->fieldByName(u"fname")->asString();
            const QString when =
                cdsMain->fieldByName(u"ondate")->asDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            progress.step(name);
            // With five rows and a failure on the third, "Yes" goes on to the fourth and fifth,
            // while "No" ends the loop with the first two already deleted. The list is reloaded in
            // both cases.
            if (!deleteRow(opid, name, when, ids.size() > 1))
                break;
        }
        LocateAfterDel();
        DoRefresh(0, 0);
    }
    FittedListFrame::DoDelete();
}

// False when the user chose to stop after a failure.
bool TfmOperLog::deleteRow(int opid, const QString &functionName, const QString &when, bool several)
{
    // Each row gets its own transaction, so a failure does not undo the rows deleted before it.
    // The exception is turned into a message here and does not reach the loop.
    try {
        RunInTransaction(Connection(), [&] {
            ExecuteProvider(Connection(), QStringLiteral("pOperLog_Del"), {{QStringLiteral("opid"), opid}});
        });
        return true;
    } catch (const std::exception &e) {
        // With a single row there is nothing to go on with, so the error text is shown without a
        // choice.
        if (!several) {
            ShowMessageDlg(operLogText("NoDelete") + QStringLiteral("\n\r") + QString::fromStdString(e.what()), mdkError, mdbOk);
            return false;
        }
        const QString question = operLogText("NoDeleteEx").arg(functionName + QStringLiteral(" (") + when + u')');
        return ShowMessageDlg(question, mdkError, mdbYes | mdbNo) == mrYes;
    }
}

void TfmOperLog::aClearExecute()
{
    if (ShowMessageDlg(operLogText("ClearLog"), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    ExecuteProvider(Connection(), QStringLiteral("pOperLog_Clear"));
    // Reads the log again, so the grid shows what the server holds after the clearing.
    DoRefresh(0, 0);
}
