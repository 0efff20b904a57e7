// The services list: making it, loading its rows by group, the details of the
// current service, its actions and the services' moves between groups.

#include "catalog/services/fServices.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/TreeLinks.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Prices.h"
#include "core/session/DisplayFormats.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/DetailsTable.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "shell/navtree/NavDragRecord.h"
#include "shell/navtree/TreeEditing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fmServices");
const QString KeyFieldName = QStringLiteral("svcid");
const QString ServiceCard = QStringLiteral("TfrmEditServices");
constexpr int DetailsHeight = 190;
constexpr int CaptionWidth = 200;
constexpr int ImageColumnWidth = 22;

// SetCaptions fills column 0 of these rows and fillDetails column 1, both by row name, so a row
// added here needs an entry in each of them.
const QStringList InspectorRows{QStringLiteral("irName"),    QStringLiteral("irArtikul"), QStringLiteral("irGrp"),
                                QStringLiteral("irPrice"),   QStringLiteral("irIsTrans"), QStringLiteral("irSvcType"),
                                QStringLiteral("irNorm"),    QStringLiteral("irMeasure")};

QString lang(const QString &key)
{
    return GetLangText(Section, key);
}

QString commonText(const QString &key)
{
    return GetLangText(QStringLiteral("Common"), key);
}

QAction *listAction(QWidget *owner, const char *name)
{
    // The action is added to the owner as well as created for it: with this shortcut context Qt
    // fires the shortcut only while the focus is in a widget that holds the action or in one of
    // its children.
    auto *action = new QAction(owner);
    action->setObjectName(QLatin1StringView(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

QString idList(const QList<TfmServices::Row> &rows)
{
    // Services 5 and 12 give "5;12", the part that follows the prefix in the clipboard text; no
    // rows give an empty text.
    QStringList words;
    for (const TfmServices::Row &row : rows)
        words.append(QString::number(row.svcid));
    return words.join(u';');
}

// A price in the sum format, followed by its currency; a value that is no
// number is shown as it is.
QString priceText(const QVariant &price, const QString &currency)
{
    // The number is read through its text, so an empty text fails the conversion and shows as
    // blank instead of as 0 with a currency behind it.
    bool isNumber = false;
    const double value = price.toString().toDouble(&isNumber);
    if (!isNumber)
        return price.toString();
    return formatNumber(value, CurrentDisplayFormats().PriceFormat) + u' ' + currency;
}

} // namespace

// The order of the calls at the end matters: setUpAddList puts actions made by createActions into
// its menu, and createDetails comes before createFooter because each appends its widget to the
// frame's layout. Members of the add list start as null, and the methods that can run before
// setUpAddList test for that.
TfmServices::TfmServices(QWidget *parent)
    : TfmBaseRef(parent), pcMain(new TdnPageControl(this)), tsMain(new QWidget), inspMain(nullptr),
      tsNotes(new QWidget), memNotes(nullptr), tsAdd(new QWidget), panFooter(new QFrame(this)),
      stCount(new QLabel(panFooter)), mdAdd(nullptr), grdAdd(nullptr), ftAdd(nullptr), pmAdd(nullptr)
{
    setObjectName(Section);
    KeyField = KeyFieldName;
    cdsMain->setObjectName(QStringLiteral("cdsMain"));
    cdsMain->setProviderName(QStringLiteral("pSvc_List"));
    // The macro must exist before the first opening, since cdsMainBeforeOpen looks it up by name
    // to store the group condition.
    cdsMain->Macros().createParam(TFieldType::String, QStringLiteral("m"));
    // The condition is built anew at each opening, so a change of group or drill-down needs no
    // more than a reopened dataset to take effect.
    cdsMain->beforeOpen = [this](TDataSet &) { cdsMainBeforeOpen(); };
    connect(cdsMain, &TDataSet::afterOpen, this, [this] {
        showCount();
        fillDetails();
    });
    grdMain->setObjectName(QStringLiteral("dbgServices"));
    grdMain->setKeyFieldName(KeyField);
    grdMain->setColumns(listColumns());
    // The view's own dragging is off because handleGridDragEvent starts the drag itself, with a
    // record that names the services and their source.
    grdMain->setDragEnabled(false);
    connect(grdMain, &GridView::needAdjust, this, &TfmServices::fitColumns);
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this, [this] { runReporting([this] { fillDetails(); }); });
    createActions();
    createDetails();
    createFooter();
    setUpAddList();
}

TfmServices::~TfmServices() = default;

QList<GridColumn> TfmServices::listColumns() const
{
    const QIcon serviceIcon = ProgramIcon(piServices);
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .tag = 0,
                          .visible = false};
    };
    return {
        {.name = QStringLiteral("colImg"), .fieldName = QStringLiteral("istransport"), .tag = 0,
         .caption = QStringLiteral(" "), .width = ImageColumnWidth, .icon = [serviceIcon](const QVariant &) { return serviceIcon; }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("name"), .tag = 2, .width = 280},
        hidden("colID", "svcid"),
        {.name = QStringLiteral("colArtikul"), .fieldName = QStringLiteral("artikul"), .width = 110},
        {.name = QStringLiteral("colMeasure"), .fieldName = QStringLiteral("msrname"), .width = 70},
        {.name = QStringLiteral("colPrice"), .fieldName = QStringLiteral("price"), .width = 130,
         .getText = [this](const QVariant &price, int row) {
             if (row < 0)
                 return price.toString();
             return priceText(price, cdsMain->valueAt(row, cdsMain->fieldByName(u"shortname")->index()).toString());
         }},
        {.name = QStringLiteral("colCurrency"), .fieldName = QStringLiteral("shortname"), .visible = false},
        hidden("colMID", "mid"),
        hidden("colCurrID", "currid"),
    };
}

void TfmServices::createActions()
{
    aNewGrp = listAction(this, "aNewGrp");
    aAddDel = listAction(this, "aAddDel");
    // The shortcut works with the focus anywhere in the frame, but UpdateActionList enables the
    // action only while lines of the add list are selected.
    aAddDel->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    aAddSelectAll = listAction(this, "aAddSelectAll");
    aAddColOptions = listAction(this, "aAddColOptions");
    sepClip = listAction(this, "sepClip");
    sepClip->setSeparator(true);
    // Ties an action to its work through runReporting, so menu and shortcut take the same path.
    // The work is looked up when the action fires, which is why functions that use grdAdd can be
    // connected here before that grid exists.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    on(aNewGrp, [this] { createGroup(); });
    on(aAddDel, [this] { RemoveAddLines(); });
    on(aAddSelectAll, [this] {
        grdAdd->selectAll();
        UpdateActionList();
    });
    on(aAddColOptions, [this] { grdAdd->ShowColOptions(); });
    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aNewGrp);
    pmMain->addAction(aSelectAll);
    pmMain->addAction(sepClip);
    pmMain->addAction(aCut);
    pmMain->addAction(aPaste);
    pmMain->addSeparator();
    pmMain->addAction(aExcel);
    pmMain->addAction(aColParams);
}

void TfmServices::createDetails()
{
    pcMain->setObjectName(QStringLiteral("pcMain"));
    const std::pair<QWidget *, const char *> pages[]{{tsMain, "tsMain"}, {tsNotes, "tsNotes"}, {tsAdd, "tsAdd"}};
    // The tabs get empty texts here; SetCaptions fills them and finds each by its page, so the
    // order of the pages can change without touching the captions.
    for (const auto &[page, name] : pages) {
        page->setObjectName(QLatin1StringView(name));
        pcMain->addTab(page, QString());
    }
    // The add page stays hidden until setDocContext shows it in place of the other two.
    pcMain->setTabVisible(pcMain->indexOf(tsAdd), false);
    inspMain = NewDetailsTable(tsMain, "inspMain", InspectorRows);
    inspMain->setColumnWidth(0, CaptionWidth);
    memNotes = new QPlainTextEdit(tsNotes);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setReadOnly(true);
    FillPage(tsNotes, memNotes);
    pcMain->setFixedHeight(DetailsHeight);
    layout()->addWidget(pcMain);
}

void TfmServices::createFooter()
{
    panFooter->setObjectName(QStringLiteral("panFooter"));
    stCount->setObjectName(QStringLiteral("stCount"));
    auto *footer = new QHBoxLayout(panFooter);
    footer->setContentsMargins(6, 2, 6, 2);
    footer->addWidget(stCount);
    footer->addStretch();
    layout()->addWidget(panFooter);
}

// ---- lifecycle

void TfmServices::DoOpen(const QVariant &param)
{
    // The kind and the dialog class are set before the base opens the frame, so they are already
    // in place for whatever it does with them.
    FrameKind = fkServices;
    DlgClass = dialogClassOf(ServiceCard);
    pcMain->setCurrentWidget(DocContext ? tsAdd : tsMain);
    TfmBaseRef::DoOpen(param);
}

void TfmServices::DoSomething()
{
    // The pages are hidden after the base's work, except in a document pick, where the add list
    // has to stay in reach.
    TfmBaseRef::DoSomething();
    if (!DocContext)
        pcMain->hide();
}

void TfmServices::SetParam(int param)
{
    // PickMode is tested after the base has handled the parameter. The pages show in an ordinary
    // window and in a document pick; in a plain pick without a document they are hidden. If the
    // document comes later, setDocContext shows them again.
    TfmBaseRef::SetParam(param);
    pcMain->setVisible(!PickMode || DocContext.has_value());
}

void TfmServices::DoShow()
{
    TfmBaseRef::DoShow();
    fitColumns();
    UpdateActionList();
    DoSetFocus();
}

void TfmServices::DoSetFocus()
{
    if (grdMain->isVisible())
        grdMain->setFocus();
}

void TfmServices::SetCaptions()
{
    setWindowTitle(lang(QStringLiteral("Title")));
    const std::pair<const char *, const char *> columns[]{{"colName", "Name"},      {"colArtikul", "Artikul"},
                                                          {"colPrice", "Price"},    {"colCurrency", "Currency"},
                                                          {"colMeasure", "Measure"}};
    for (const auto &[column, key] : columns)
        grdMain->setColumnCaption(QLatin1StringView(column), lang(QLatin1StringView(key)));
    pcMain->setTabText(pcMain->indexOf(tsMain), lang(QStringLiteral("MainInfo")));
    pcMain->setTabText(pcMain->indexOf(tsNotes), lang(QStringLiteral("Notes")));
    pcMain->setTabText(pcMain->indexOf(tsAdd), lang(QStringLiteral("SvcList")));
    const std::pair<const char *, const char *> rows[]{{"irArtikul", "Artikul"}, {"irName", "Name"},
                                                       {"irGrp", "Grp"},         {"irPrice", "Price"},
                                                       {"irIsTrans", "IsTrans"}, {"irSvcType", "SvcType"},
                                                       {"irMeasure", "Measure"}, {"irNorm", "Norm"}};
    // Column 0 holds the captions; the values in column 1 belong to fillDetails.
    for (const auto &[row, key] : rows)
        SetDetailsText(*inspMain, QLatin1StringView(row), lang(QLatin1StringView(key)), 0);
    grdAdd->setColumnCaption(QStringLiteral("colMatName"), lang(QStringLiteral("Name")));
    grdAdd->setColumnCaption(QStringLiteral("colMatArtikul"), lang(QStringLiteral("Artikul")));
    // The add list's prices are in the document's currency.
    grdAdd->setColumnCaption(QStringLiteral("colPrice"),
                             DocContext ? GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Price"))
                                              + QStringLiteral(", ") + DocContext->currencyShortName
                                        : lang(QStringLiteral("Price")));
    grdAdd->setColumnCaption(QStringLiteral("colAmount"), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("Amount")));
    aNewGrp->setText(lang(QStringLiteral("SvcGroup")) + QStringLiteral("..."));
    aAddDel->setText(commonText(QStringLiteral("Del")));
    aAddSelectAll->setText(commonText(QStringLiteral("SelectAll")));
    aAddColOptions->setText(commonText(QStringLiteral("ColOptions")) + QStringLiteral("..."));
    emit WMSetParentCaption(windowTitle());
    emit WMSetNewCaption(lang(QStringLiteral("Svc")), lang(QStringLiteral("SvcGroup")));
    // The search fields carry translated names, so they are rebuilt with each change of language,
    // before the base's own captions are set.
    FindFields = {{lang(QStringLiteral("NameD")), QStringLiteral("name"), 1},
                  {lang(QStringLiteral("ArtikulD")), QStringLiteral("artikul"), 2}};
    TfmBaseRef::SetCaptions();
    // The shown values hold words of the language too.
    if (cdsMain->isActive())
        fillDetails();
    // The counter's label is a text of the language as well, so it is rebuilt even while the
    // dataset is closed, when the number shown is 0.
    showCount();
}

// ---- loading

// Every id in the condition is one the program produced: the frame's group
// and the groups under it.
void TfmServices::cdsMainBeforeOpen()
{
    // For group 7 the condition is " and s.pid=7"; with drill-down it becomes " and s.pid in
    // (...)" with the list found for group 7. The leading "and" means that it continues a
    // condition the query already has. A GrpID of 0 or -1 leaves the text empty, and the list is
    // not narrowed by group.
    QString condition;
    if (DrillDown && GrpID > 0)
        condition = QStringLiteral(" and s.pid in (%1)")
                        .arg(GetDrillDownList(Connection(), QStringLiteral("services"), KeyFieldName,
                                              QStringLiteral("pid"), GrpID));
    else if (GrpID > 0)
        condition = QStringLiteral(" and s.pid=%1").arg(GrpID);
    // Set even when the condition is empty, because the macro would otherwise keep the condition
    // of the group shown before.
    cdsMain->Macros().paramByName(u"m").setAsString(condition);
}

void TfmServices::DoRefresh(int id, int code)
{
    // Stays 0 when another group or the root is shown, as there is no particular service to stand
    // on then.
    int locateId = 0;
    switch (code) {
    case rcLocate:
        locateId = id;
        break;
    case rcGroup:
        SetGrpID(id);
        break;
    case rcRoot:
        SetGrpID(0);
        break;
    case rcNoGroup:
        SetGrpID(-1);
        break;
    case rcGroupCreated:
        groupCreated(id);
        break;
    default:
        // Any other code comes from a saved service and carries its group. GroupSavedBase keeps
        // such codes clear of the fixed ones: group 0 gives 10, while the highest fixed code is 3.
        serviceSaved(id, code);
        locateId = id;
        break;
    }
    // The group must be settled before this call, because cdsMainBeforeOpen takes GrpID into the
    // condition when the dataset opens. The code has been used up by the switch, so the base gets
    // 0 in its place.
    TfmBaseRef::DoRefresh(locateId, 0);
    UpdateActionList();
    grdMain->viewport()->update();
}

void TfmServices::serviceSaved(int, int code)
{
    // A service saved in group 7 arrives as code 17, and 17 - 10 gives the group back. The id is
    // not needed here; DoRefresh uses it to locate the service.
    const int group = code - GroupSavedBase;
    if (group == GrpID)
        return;
    // The frame follows the service into its group so that the reload can find it there. This also
    // happens when the list showed all services or a parent group with drill-down: it narrows to
    // the service's own group, and the tree is told to follow.
    SetGrpID(group);
    emit WMSetTreeItem(group, -1);
}

void TfmServices::groupCreated(int groupId)
{
    // The new group is read back to learn its parent. A group 12 under 4 is announced to the tree
    // as (12, 4); without a record or with a null pid the group stands as its own parent, (12,
    // 12).
    const auto group = OpenProvider(Connection(), QStringLiteral("pSvc_Get"), {{KeyFieldName, groupId}});
    const int parent = group->isEmpty() || group->fieldByName(u"pid")->isNull() ? groupId
                                                                                : group->fieldByName(u"pid")->asInteger();
    SetGrpID(groupId);
    emit WMSetTreeItem(groupId, parent);
}

void TfmServices::DoDrillDown()
{
    TfmBaseRef::DoDrillDown();
    // The drill-down setting changes the condition, so the list has to be loaded again; id 0 asks
    // for the current service to be kept.
    DoRefresh(0, rcLocate);
}

void TfmServices::showCount()
{
    const int count = cdsMain->isActive() ? cdsMain->recordCount() : 0;
    stCount->setText(lang(QStringLiteral("TotalCount")) + QStringLiteral(": ") + QString::number(count));
}

// ---- rows

TfmServices::Row TfmServices::rowAt(int row) const
{
    // The row is a zero-based dataset row, not a row of the grid. SelectedRows and FocusedRow both
    // convert to it before they call.
    const auto value = [this, row](QStringView field) {
        return cdsMain->valueAt(row, cdsMain->fieldByName(field)->index());
    };
    return Row{value(u"svcid").toInt(), value(u"name").toString()};
}

QList<TfmServices::Row> TfmServices::SelectedRows() const
{
    QList<Row> rows;
    // The rows of the grid need the model's translation into dataset rows. Without the expected
    // model or an open dataset the selection counts as empty, and callers then do nothing.
    const auto *model = dynamic_cast<const DataSetRows *>(grdMain->model());
    if (!model || !cdsMain->isActive())
        return rows;
    for (const QModelIndex &index : grdMain->selectionModel()->selectedRows()) {
        // A negative result means that the grid row stands for no record, so it is left out.
        if (const int row = model->dataSetRow(index); row >= 0)
            rows.append(rowAt(row));
    }
    return rows;
}

std::optional<TfmServices::Row> TfmServices::FocusedRow() const
{
    if (!cdsMain->isActive() || cdsMain->isEmpty() || cdsMain->recNo() < 1)
        return std::nullopt;
    // recNo counts from 1 and dataset rows from 0: record 3 is row 2. A recNo below 1 has been
    // turned away above, so the row cannot become negative.
    return rowAt(cdsMain->recNo() - 1);
}

QList<int> TfmServices::ShownIds() const
{
    QList<int> ids;
    if (!cdsMain->isActive())
        return ids;
    // The field's index is looked up once, since it is the same for all rows.
    const int key = cdsMain->fieldByName(KeyFieldName)->index();
    for (int row = 0; row < cdsMain->recordCount(); ++row)
        ids.append(cdsMain->valueAt(row, key).toInt());
    return ids;
}

void TfmServices::SetCurrentID(int id)
{
    TfmBaseRef::SetCurrentID(id);
    // An id of 0 or below names no service, and a closed dataset has no rows to search; in both
    // cases the current row is left as it is.
    if (id > 0 && cdsMain->isActive()) {
        cdsMain->locate(KeyField, {id});
        SelectFocusedNode();
    }
}

void TfmServices::WMLocateID(int id)
{
    cdsMain->locate(KeyField, {id});
    // Locating works on the dataset's record, while SelectedRows reads the grid's selection, so
    // the grid is brought into step afterwards.
    SelectFocusedNode();
}

// ---- details

void TfmServices::fillDetails()
{
    // Without a row the helpers below return empty texts and false flags, so the same code that
    // shows a service also clears the page.
    const bool hasRow = cdsMain->isActive() && !cdsMain->isEmpty();
    if (hasRow)
        CurrentID = GetIDForUpdate();
    const auto value = [this, hasRow](QStringView field) {
        return hasRow ? cdsMain->fieldByName(field)->asString() : QString();
    };
    // The flag includes the test for a row, which is why the norm below can depend on isnormed
    // alone. The norm is shown only for a normed service and stays blank for the others.
    const auto flag = [this, hasRow](QStringView field) {
        return hasRow && cdsMain->fieldByName(field)->asInteger() != 0;
    };
    const auto set = [this](const char *row, const QString &text) {
        SetDetailsText(*inspMain, QLatin1StringView(row), text, 1);
    };
    set("irName", value(u"name"));
    set("irArtikul", value(u"artikul"));
    set("irGrp", value(u"grpname"));
    set("irPrice", hasRow ? priceText(cdsMain->fieldByName(u"price")->value(), value(u"shortname")) : QString());
    set("irIsTrans", hasRow ? commonText(flag(u"istransport") ? QStringLiteral("Yes") : QStringLiteral("No")) : QString());
    set("irSvcType", hasRow ? lang(flag(u"isnormed") ? QStringLiteral("SvcNormed") : QStringLiteral("SvcNotNormed"))
                            : QString());
    set("irNorm", flag(u"isnormed")
                      ? formatNumber(cdsMain->fieldByName(u"norm")->asFloat(), CurrentDisplayFormats().AmountFormat)
                      : QString());
    set("irMeasure", value(u"msrname"));
    memNotes->setPlainText(value(u"notes"));
}

// ---- actions

void TfmServices::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    // Counts the grid's selection, which may hold several rows, while hasRows speaks of the
    // dataset. Properties needs exactly one selected row because the card shows one service.
    const int selected = int(grdMain->selectionModel()->selectedRows().size());
    aNew->setEnabled(true);
    aPatternInsert->setEnabled(true);
    aProperties->setEnabled(hasRows && selected == 1);
    aDel->setEnabled(hasRows);
    aDrillDown->setEnabled(true);
    // grdAdd is null until setUpAddList has run.
    aAddDel->setEnabled(grdAdd && !grdAdd->selectionModel()->selectedRows().isEmpty());
    if (DocContext)
        CurrentID = AddListCount() == 0 ? -1 : 1;
    // Pasting needs a real group as its target, so it is off on the services node, where GrpID is
    // 0, and in a document pick, which only gathers services. DoPaste tests the same two
    // conditions.
    aPaste->setEnabled(GrpID > 0 && !DocContext);
    aCut->setEnabled(selected > 0 && !DocContext);
    aNewGrp->setEnabled(!PickMode);
    TfmBaseRef::UpdateActionList();
    // Moving services needs the right to change them; the server checks it too.
    const bool mayChange = GetUserAccessByClass(RightsClass(), arModify);
    // The rights can only take an action away: what was disabled above or by the base stays
    // disabled. This has to follow the base's update, which could otherwise set the state again.
    aCut->setEnabled(aCut->isEnabled() && mayChange);
    aPaste->setEnabled(aPaste->isEnabled() && mayChange);
    aNewGrp->setEnabled(aNewGrp->isEnabled() && GetUserAccessByClass(RightsClass(), arInsert));
}

void TfmServices::DoGrpInsert()
{
    // Going through the action keeps its conditions: Qt ignores a trigger on an action that has
    // been disabled, so no group is created in a pick window or without the right to insert.
    aNewGrp->trigger();
}

// The service card as a new group under the frame's group; the list then
// shows the new group.
void TfmServices::createGroup()
{
    DialogRequest request;
    request.dialogClass = dialogClassOf(ServiceCard);
    request.grpId = GrpID;
    request.parentName = Section;
    request.onDate = OnDate;
    request.connection = &Connection();
    // The card's type is preset to a group and locked before loading, so the user cannot turn the
    // new group into a service. A card without this box is left as it is.
    request.beforeLoad = [](TBaseDlg &dialog) {
        if (auto *type = dialog.findChild<QComboBox *>(QStringLiteral("cbType"))) {
            type->setCurrentIndex(1);
            type->setEnabled(false);
        }
    };
    // The card's answer goes into DoRefresh: rcGroupCreated leads to groupCreated, which switches
    // the list to the new group.
    request.onSaved = [this](int id, int code) { DoRefresh(id, code); };
    OpenEditDialog(request);
    UpdateActionList();
}

void TfmServices::DoDelete()
{
    // The selection is read once, before the question, so the number the user confirms is the
    // number of services the loop goes through.
    const QList<Row> rows = SelectedRows();
    const int count = int(rows.size());
    if (count == 0)
        return;
    const QString question = count == 1 ? commonText(QStringLiteral("DelConfirm"))
                                        : commonText(QStringLiteral("DelConfirmEx")).arg(count);
    if (ShowMessageDlg(FinalDeleteQuestion(question), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    {
        // The inner block ends the progress display before the list is reloaded below.
        ProgressScope progress(commonText(QStringLiteral("Deleting")), count);
        for (const Row &row : rows) {
            progress.step(row.name);
            try {
                // Each service is deleted in a transaction of its own, so a refusal undoes only
                // that one and the services deleted before it stay deleted.
                RunInTransaction(Connection(), [&] {
                    ExecuteProvider(Connection(), QStringLiteral("pSvc_Del"), {{KeyFieldName, row.svcid}});
                });
            } catch (const std::exception &error) {
                const QString reason = QString::fromUtf8(error.what());
                // A single refused service is only reported. With several the user is asked
                // whether to go on, and any answer but Yes ends the loop. Either way the code
                // below still runs, since some services may be gone.
                if (count == 1) {
                    ShowMessageDlg(commonText(QStringLiteral("NoDelete")) + QStringLiteral("\n") + reason, mdkError,
                                   mdbOk);
                } else if (ShowMessageDlg(commonText(QStringLiteral("NoDeleteEx")).arg(row.name) + QStringLiteral("\n\n")
                                              + reason,
                                          mdkError, mdbYes | mdbNo) != mrYes) {
                    break;
                }
            }
        }
    }
    // Called while the deleted rows are still loaded, before the refresh replaces them.
    LocateAfterDel();
    aRefresh->trigger();
    UpdateActionList();
    TfmBaseRef::DoDelete();
}

// ---- moving services between groups

void TfmServices::DoCut()
{
    const QList<Row> rows = SelectedRows();
    if (rows.isEmpty())
        return;
    // Nothing is moved yet: cutting only puts the ids on the clipboard, and the services stay in
    // their group until DoPaste runs.
    QApplication::clipboard()->setText(ServicesClipboardPrefix + idList(rows));
    UpdateActionList();
}

void TfmServices::DoPaste()
{
    // The conditions of the paste action are tested again here, because the method can also be
    // called directly.
    if (DocContext || GrpID <= 0)
        return;
    const QString text = QApplication::clipboard()->text();
    // The prefix without ids names no services, so the list is merely reloaded and no error is
    // shown. This also keeps an empty list of ids away from MoveIntoGroup.
    if (text == ServicesClipboardPrefix) {
        DoRefresh(-1, rcLocate);
        return;
    }
    // Every id is read before anything moves: one bad word refuses the text.
    const std::optional<QList<int>> ids = ParseClipboardIds(text, ServicesClipboardPrefix);
    if (!ids) {
        ShowMessageDlg(commonText(QStringLiteral("ClipboardError")), mdkError, mdbOk);
        return;
    }
    MoveIntoGroup(*ids);
}

void TfmServices::MoveIntoGroup(const QList<int> &ids)
{
    // No value means that the move went through; a value is the refusal. Its text may be empty,
    // and a fixed word then stands in so that the message is not blank.
    if (const std::optional<QString> refusal = MoveRowsIntoGroup(Connection(), PastedRows::Services, GrpID, ids)) {
        ShowMessageDlg(refusal->isEmpty() ? QStringLiteral("Error!") : *refusal, mdkError, mdbOk);
        return;
    }
    // The list is loaded again and stands on the service moved last. The ids must not be empty,
    // because last() needs an element.
    DoRefresh(ids.last(), rcLocate);
}


// ---- dragging rows onto the navigation tree

GoodsDragRecord TfmServices::dragRecord() const
{
    GoodsDragRecord record;
    const QList<Row> rows = SelectedRows();
    // The record's ID is the focused service, while Rows holds the whole selection; the two need
    // not agree, so a receiver that wants all dragged services reads Rows.
    if (const std::optional<Row> focused = FocusedRow())
        record.ID = focused->svcid;
    record.SourceGroupID = GrpID;
    // One service is dragged under its own name, several under their number and a word, such as 3
    // followed by the text of MatREx.
    record.Caption = rows.size() == 1 ? rows.first().name
                                      : QString::number(rows.size()) + u' ' + lang(QStringLiteral("MatREx"));
    // handleAddListEvent compares this name to accept only drags that began in this list.
    record.SourceGrid = grdMain->objectName();
    record.FrameKind = fkServices;
    for (const Row &row : rows)
        record.Rows.append({row.svcid, row.name});
    return record;
}

bool TfmServices::handleGridDragEvent(QEvent *event)
{
    // startsDrag stands first so that it sees each event of the viewport, even while nothing is
    // selected.
    if (!m_dragStart.startsDrag(event) || SelectedRows().isEmpty())
        return false;
    dragRecord().exec(grdMain);
    return true;
}

// ---- the grid's keys and mouse

void TfmServices::grdMainDblClick()
{
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // The document case must be tested before the plain pick, since PickMode is set in both.
    if (PickMode && DocContext) {
        AddMatToDoc();
    } else if (PickMode) {
        // CurrentID otherwise follows the focused row through the delayed fillDetails and may lag
        // behind a quick double click, so it is read from the row again before the answer goes
        // out.
        CurrentID = GetIDForUpdate();
        emit WMSelectItem();
    } else {
        DoProperties();
    }
}

bool TfmServices::eventFilter(QObject *watched, QEvent *event)
{
    // The frame's own handling comes before the base's: an event that starts a drag or belongs to
    // the add list ends here and does not reach the base.
    if (watched == grdMain->viewport() && handleGridDragEvent(event))
        return true;
    if (grdAdd && watched == grdAdd->viewport() && handleAddListEvent(event))
        return true;
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    // The base's filter has to run first, because fitColumns corrects the widths it leaves behind.
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

// After the base's own fitting, which widens the first column: the image's.
void TfmServices::fitColumns()
{
    // The image column gets its fixed width back first, so that the fitting of the other columns
    // starts from it.
    grdMain->header()->resizeSection(grdMain->sectionOf(QStringLiteral("colImg")), ImageColumnWidth);
    grdMain->FitColumn(QString(), {QStringLiteral("colImg")});
}
