/*
 * Runs a journal window: a list of documents above, with tabbed pages on the current document
 * below it. Filter values become the list's parameters just before each open, and a reload or a
 * move to another row marks the lower pages stale, so that RefreshDetail reads the visible one and
 * the others wait until they are opened. Reading positions fires the data set's afterOpen, which
 * recomputes the totals on the pages. The flag m_shown holds back reloads between DoOpen and
 * DoShow and while DoLocate widens the filters. Descendants steer the flow through virtual methods
 * such as Kind, ListColumns and DetailFigures.
 */
#include "documents/journal/BaseWBDoc.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/RegistryValues.h"
#include "core/data/DbRefusalText.h"
#include "core/data/ProviderCalls.h"
#include "core/rules/DocKinds.h"
#include "core/session/ClientData.h"
#include "core/session/DocumentPrint.h"
#include "core/session/ListRefresh.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "documents/editors/EditPosition.h"
#include "documents/journal/EditorPrint.h"
#include "documents/journal/JournalFormats.h"
#include "documents/journal/JournalWidgets.h"
#include "documents/journal/LinkedDocs.h"
#include "documents/journal/RowValues.h"
#include "documents/rules/DocTexts.h"
#include "documents/rules/DocTotals.h"
#include "documents/rules/PosSums.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// DoClose writes the page index under this name and DoOpen reads it back, so both must use the
// same value.
const QString ActivePageValue = QStringLiteral("ActivePage");

QString lang(const QString &section, const char *key)
{
    return GetLangText(section, QLatin1StringView(key));
}

// The list above, the pages of the current document below, split as the user
// leaves them.
QSplitter *listSplitter(QFrame *client, QWidget *list)
{
    // Takes the list out of the client's layout before giving it to the splitter. The splitter
    // itself joins that layout later, in layOut, so between the two calls the client's layout
    // holds neither. The cast requires the client to have a QVBoxLayout.
    auto *splitter = new QSplitter(Qt::Vertical, client);
    splitter->setObjectName(QStringLiteral("splMain"));
    static_cast<QVBoxLayout *>(client->layout())->removeWidget(list);
    splitter->addWidget(list);
    return splitter;
}

// `kind` when the frame of class `className` is that kind's journal, whose
// frame kind and editor it takes; nothing for a list of several kinds.
const DocKindInfo *ownKindOf(const DocKindInfo *kind, const QString &className)
{
    return kind && className == QLatin1StringView(kind->journalClass) ? kind : nullptr;
}

// The number (wtype) the list and the documents of `kind` carry; 0 without a kind.
int listedKindOf(const DocKindInfo *kind)
{
    return kind ? wtypeOf(kind->kind) : 0;
}

// Collects the inputs of UpdatePos from one position row. A null onvalue counts as 1 rather than
// as the number zero.
PosFigures figuresOf(const TDataSet &row)
{
    PosFigures pos;
    pos.amount = row.fieldByName(u"amount")->asFloat();
    pos.norm = row.fieldByName(u"norm")->asFloat();
    pos.price = row.fieldByName(u"price")->asFloat();
    pos.nds = row.fieldByName(u"nds")->asFloat();
    pos.onvalue = row.fieldByName(u"onvalue")->isNull() ? 1 : row.fieldByName(u"onvalue")->asFloat();
    return pos;
}

} // namespace

// Members are built in the order the class declares them, not in the order written here: splMain
// must stay declared before pcMain, which takes it as parent. The sections receive this frame as
// their host while it is still under construction, and m_numberSort, declared after them, does not
// exist yet, so their constructors must not call back into code that uses it.
TfmBaseWBDoc::TfmBaseWBDoc(QWidget *parent)
    : TfmBaseRef(parent), panFilter(new JournalFilterPanel(*this, this)), splMain(listSplitter(panClient, pcMainList)),
      pcMain(new TdnPageControl(splMain)), tsInfo(new JournalInfoPage(*this)),
      tsPositions(new JournalPositionsPage(*this)), tsDocRel(new JournalLinksPage(*this)),
      panFooter(new JournalFooter(tsMainList)), aShowNullBallance(frameAction(this, "aShowNullBallance"))
{
    cdsMain->addCalculatedField(QStringLiteral("docsaldo"), TFieldType::Float);
    // CalcFields is virtual and is reached when a row is calculated, so a descendant's override
    // runs here. The sort key is filled after it for the same row.
    cdsMain->onCalcFields = [this](TDataSet &row) {
        CalcFields(row);
        m_numberSort.Fill(row);
    };
    cdsMain->beforeOpen = [this](TDataSet &) { cdsMainBeforeOpen(); };
    tsPositions->cdsDetail->onCalcFields = [this](TDataSet &row) { CalcDetailFields(row); };
    // The grid is keyed by wbillid, while DoLocate is given a docid. The two are different fields
    // of a document and must not be swapped.
    grdMain->setKeyFieldName(QStringLiteral("wbillid"));
    aShowNullBallance->setCheckable(true);
    aShowNullBallance->setChecked(true);
    layOut();
    connectSignals();
}

TfmBaseWBDoc::~TfmBaseWBDoc() = default;

// Puts the sections into the layouts made by the base: the filter panel on top, the splitter in
// the client area and the footer in row 3 of the list page, across three columns.
void TfmBaseWBDoc::layOut()
{
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, panFilter);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    splMain->addWidget(pcMain);
    splMain->setStretchFactor(0, 3);
    splMain->setStretchFactor(1, 2);
    static_cast<QVBoxLayout *>(panClient->layout())->addWidget(splMain);
    // The order of this list must match the Page enum (pgInfo 0, pgPositions 1, pgLinks 2),
    // because tabs are addressed by those numbers. The tabs get their titles in SetCaptions.
    for (JournalPage *page : std::initializer_list<JournalPage *>{tsInfo, tsPositions, tsDocRel})
        pcMain->addTab(page, QString());
    static_cast<QGridLayout *>(tsMainList->layout())->addWidget(panFooter, 3, 0, 1, 3);
    pmMain->addAction(aPatternInsert);
    pmMain->addAction(aSelectAll);
    pmMain->addSeparator();
    pmMain->addAction(aShowNullBallance);
    pmMain->addAction(aExcel);
    pmMain->addAction(aColParams);
    tsPositions->pmDet->insertAction(tsPositions->aDetExcel, aCopy);
}

void TfmBaseWBDoc::connectSignals()
{
    // QAction emits triggered for a user's click but not for setChecked, so setting the check mark
    // from code does not reload the list.
    connect(aShowNullBallance, &QAction::triggered, this, [this] { RunCommand([this] { filterChanged(); }); });
    connect(panFilter, &JournalFilterPanel::Changed, this, &TfmBaseWBDoc::filterChanged);
    connect(cdsMain, &TDataSet::afterOpen, this, [this] { runReporting([this] { panFooter->ShowListed(*cdsMain); }); });
    connect(tsPositions->cdsDetail, &TDataSet::afterOpen, this, [this] { runReporting([this] { positionsRead(); }); });
    // Handles the delayed signal rather than each row change, so that scrolling quickly through
    // the list does not read every document passed on the way.
    connect(srcMain, &TdnDataSource::OnDelayedDataChange, this,
            [this] { runReporting([this] { currentDocumentChanged(); }); });
    // A page that was left stale while another was in front is read at the moment the user turns
    // to it.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { runReporting([this] { RefreshDetail(); }); });
    // After the base's own fitting, which widens the first column: the image's.
    connect(grdMain, &GridView::needAdjust, this, &TfmBaseWBDoc::fitColumns);
    grdMain->viewport()->installEventFilter(this);
}

// The column names are keys: SetCaptions and fitColumns look columns up by them, so renaming one
// here means renaming it there. A null sum is shown as empty text, not as a zero amount.
QList<GridColumn> TfmBaseWBDoc::ListColumns() const
{
    const auto hidden = [](const char *name, const char *field) {
        return GridColumn{.name = QLatin1StringView(name), .fieldName = QLatin1StringView(field), .visible = false};
    };
    const auto sum = [](const QVariant &value, int) {
        return value.isNull() ? QString() : JournalMoney(value.toDouble());
    };
    return {
        {.name = QStringLiteral("colChecked"), .fieldName = QStringLiteral("checked"), .tag = 2,
         .width = JournalImageColumnWidth, .icon = JournalPostedIcon},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .width = 80},
        {.name = QStringLiteral("colOnDate"), .fieldName = QStringLiteral("ondate"), .width = 90,
         .getText = [](const QVariant &date, int) { return JournalDate(date); }},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("kaname"), .width = 200},
        {.name = QStringLiteral("colSummAll"), .fieldName = QStringLiteral("summall"), .width = 100, .getText = sum},
        {.name = QStringLiteral("colSummPay"), .fieldName = QStringLiteral("summpay"), .visible = false,
         .getText = sum},
        {.name = QStringLiteral("colDocSaldo"), .fieldName = QStringLiteral("docsaldo"), .visible = false,
         .getText = sum},
        hidden("colNotes", "notes"),
        hidden("colCurrName", "currname"),
        {.name = QStringLiteral("colID"), .fieldName = QStringLiteral("wbillid"), .tag = 0, .visible = false},
    };
}

// The free width goes to the partner, the posting mark keeps its own.
void TfmBaseWBDoc::fitColumns()
{
    grdMain->header()->resizeSection(grdMain->sectionOf(QStringLiteral("colChecked")), JournalImageColumnWidth);
    grdMain->FitColumn(QStringLiteral("colName"));
}

bool TfmBaseWBDoc::eventFilter(QObject *watched, QEvent *event)
{
    // The base handles the event first and its answer is passed on unchanged; the columns are then
    // fitted again whenever the grid's viewport changes size.
    const bool handled = TfmBaseRef::eventFilter(watched, event);
    if (watched == grdMain->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return handled;
}

// ---- what the sections ask of the frame ----------------------------------------------

QWidget &TfmBaseWBDoc::Frame()
{
    return *this;
}

IPickCaller &TfmBaseWBDoc::PickCaller()
{
    return *this;
}

TdnSocketConnection &TfmBaseWBDoc::Connection() const
{
    // The qualified name is needed: a plain Connection() would call this same override again
    // without end.
    return TfmBaseRef::Connection();
}

QDateTime TfmBaseWBDoc::WorkingDate() const
{
    return OnDate;
}

void TfmBaseWBDoc::RunReporting(const std::function<void()> &work)
{
    runReporting(work);
}

// ---- opening and closing --------------------------------------------------------

void TfmBaseWBDoc::DoOpen(const QVariant &param)
{
    // Only a journal of a single kind takes its frame kind and editor from that kind. For a list
    // of several kinds both members keep the values they had. DlgClass is also left alone when the
    // editor's class is not registered, a case in which PrintInEditor may find it unset and do
    // nothing.
    if (const DocKindInfo *kind = ownKindOf(Kind(), ClassName())) {
        FrameKind = kind->frameKind;
        if (const QString editor = QString::fromLatin1(kind->editorClass); Forms().find(editor))
            DlgClass = dialogClassOf(editor);
    }
    // From here until DoShow, filterChanged and DoShowFilter start no reload, so preparing the
    // filter panel does not read the list.
    m_shown = false;
    markPagesStale();
    panFilter->Prepare(SettingsKey());
    tsPositions->Prepare();
    tsDocRel->Prepare(LinkKindsShownIn(FrameKind));
    int height = 0;
    int page = 0;
    ReadFromRegInt(SettingsKey() + QStringLiteral("\\panClient"), QStringLiteral("Height"), height, RegRoot::HKCU);
    ReadFromRegInt(SettingsKey(), ActivePageValue, page, RegRoot::HKCU);
    // The stored height belongs to the lower pane and the list gets the rest, but at least 100.
    // With a splitter 600 high, a stored 250 gives 350 and 250; a stored 550 gives 100 and 550,
    // which QSplitter then scales to the room there is. A height of 0 leaves the sizes as they
    // are.
    if (height > 0)
        splMain->setSizes({std::max(splMain->height() - height, 100), height});
    // A stored index outside the present tabs falls back to the information page: with three tabs,
    // 3 or -1 gives pgInfo.
    pcMain->setCurrentIndex(page >= 0 && page < pcMain->count() ? page : pgInfo);
    grdMain->setColumns(m_numberSort.Apply(ListColumns(), *cdsMain));
    TfmBaseRef::DoOpen(param);
    panFilter->RestorePeriod();
}

// On the first show after DoOpen, DoShowFilter runs while m_shown is still false, so it sets the
// panel's visibility without a reload. Setting the flag before that call would add a reload here.
void TfmBaseWBDoc::DoShow()
{
    DoShowFilter();
    m_shown = true;
    TfmBaseRef::DoShow();
}

void TfmBaseWBDoc::DoShowFilter()
{
    TfmBaseRef::DoShowFilter();
    panFilter->setVisible(aShowFilter->isChecked());
    // Once the frame has been shown, switching the filter panel on or off reloads the list and
    // stays on the current document.
    if (m_shown)
        DoRefresh(0, rmLocate);
}

// Saves the layout before the base closes the frame. A frame opened for picking does not store its
// pane height, so it leaves the ordinary journal's value alone; the period and the page are stored
// in both cases.
void TfmBaseWBDoc::DoClose()
{
    if (!PickMode)
        WriteToRegInt(SettingsKey() + QStringLiteral("\\panClient"), QStringLiteral("Height"), pcMain->height(),
                      RegRoot::HKCU);
    panFilter->SavePeriod();
    WriteToRegInt(SettingsKey(), ActivePageValue, pcMain->currentIndex(), RegRoot::HKCU);
    tsPositions->Clear();
    tsDocRel->Clear();
    TfmBaseRef::DoClose();
}

void TfmBaseWBDoc::SetOnDate(const QDateTime &date)
{
    TfmBaseRef::SetOnDate(date);
    panFilter->SetOnDate(date);
}

// ---- the list ---------------------------------------------------------------------

void TfmBaseWBDoc::cdsMainBeforeOpen()
{
    // The parameters are cleared and rebuilt before each open, so a value set on them elsewhere
    // does not survive to the read. The names must be those the list provider expects.
    TParams &params = cdsMain->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("in_wtype")).setValue(listedKindOf(Kind()));
    params.createParam(TFieldType::DateTime, QStringLiteral("in_fromdate")).setValue(panFilter->ListFromDate());
    params.createParam(TFieldType::DateTime, QStringLiteral("in_todate")).setValue(panFilter->ListToDate());
    params.createParam(TFieldType::Integer, QStringLiteral("in_kaid")).setValue(panFilter->ListPartner());
    params.createParam(TFieldType::Integer, QStringLiteral("in_checked")).setValue(panFilter->ListChecked());
    // The current enterprise is passed only when the profile's MEViewType is 1 and the client data
    // exists; otherwise 0 is sent.
    params.createParam(TFieldType::Integer, QStringLiteral("in_entid"))
        .setValue(Profile().MEViewType == 1 && dmData() ? dmData()->CurrentEnt().ID() : 0);
    params.createParam(TFieldType::Integer, QStringLiteral("shownullbalance"))
        .setValue(aShowNullBallance->isChecked() ? 1 : 0);
}

void TfmBaseWBDoc::filterChanged()
{
    if (m_shown)
        runReporting([this] { DoRefresh(0, rmLocate); });
}

// The meaning of id depends on param. With rmPartnerPick it is a partner and goes to the filter
// panel; with rmKeepCurrent it is ignored; otherwise it names the document to stand on. So
// DoRefresh(57, rmKeepCurrent) hands 0 to the base, and DoRefresh(57, rmLocate) hands it 57.
void TfmBaseWBDoc::DoRefresh(int id, int param)
{
    if (param == rmPartnerPick) {
        panFilter->Picked(id);
        return;
    }
    const bool wasOpen = cdsMain->isActive();
    TfmBaseRef::DoRefresh(param == rmKeepCurrent ? 0 : id, rmLocate);
    // When this call is what opened the list, it ends on the first row.
    if (!wasOpen && cdsMain->isActive())
        cdsMain->first();
    markPagesStale();
    UpdateActionList();
}

// What is left to pay: a total of 1200 with 450 paid gives 750. A payment above the total gives a
// negative value, as 100 less 150 gives -50.
void TfmBaseWBDoc::CalcFields(TDataSet &row)
{
    row.fieldByName(u"docsaldo")->setAsFloat(row.fieldByName(u"summall")->asFloat()
                                              - row.fieldByName(u"summpay")->asFloat());
}

// Needs a descendant whose Kind() is not null, since its settings are read directly. It cannot be
// called from this class's own constructor, where Kind() is still pure virtual.
void TfmBaseWBDoc::SortByNumberDigits()
{
    m_numberSort.Enable(Kind()->settings, *cdsMain);
}

// ---- the current document ---------------------------------------------------------

QVariant TfmBaseWBDoc::currentValue(QStringView field) const
{
    // Without a current row the result is an invalid QVariant, which reads as null and converts to
    // 0. Callers such as CurrentDocID and IsCurrentPosted rely on that instead of testing for a
    // row themselves.
    if (!cdsMain->isActive() || cdsMain->isEmpty() || cdsMain->recNo() < 1)
        return {};
    // recNo counts from 1 and rowValue from 0, so the first record is row 0.
    return rowValue(*cdsMain, cdsMain->recNo() - 1, field);
}

bool TfmBaseWBDoc::HasCurrentDocument() const
{
    return !currentValue(KeyField).isNull();
}

int TfmBaseWBDoc::CurrentDocID() const
{
    return currentValue(u"docid").toInt();
}

bool TfmBaseWBDoc::IsCurrentPosted() const
{
    // Exactly 1 means posted; null or another number counts as not posted.
    return currentValue(u"checked").toInt() == 1;
}

double TfmBaseWBDoc::CurrentRate() const
{
    const QVariant rate = currentValue(u"currrate");
    // Only a null rate becomes 1. A stored zero is returned as zero.
    return rate.isNull() ? 1 : rate.toDouble();
}

quint8 TfmBaseWBDoc::HistoryViewType() const
{
    return quint8(Kind() ? Kind()->section : DocSection::Documents);
}

int TfmBaseWBDoc::PrintKind() const
{
    return Kind() && Kind()->print ? int(*Kind()->print) : -1;
}

// The pages a descendant adds are read as the frame's own are.
void TfmBaseWBDoc::markPagesStale()
{
    for (int index = 0; index < pcMain->count(); ++index) {
        // Tabs that are not journal pages give a null cast and are skipped.
        if (auto *page = qobject_cast<JournalPage *>(pcMain->widget(index)))
            page->MarkStale();
    }
}

// Runs when the list has settled on a row, or on none. The pages are marked stale first, because
// RefreshDetail reads only a stale page; the commands are updated last, when the pages hold their
// new content.
void TfmBaseWBDoc::currentDocumentChanged()
{
    markPagesStale();
    if (HasCurrentDocument()) {
        tsPositions->ShowCurrency(currentValue(u"currname").toString());
        showDocumentInfo();
    } else {
        tsInfo->Clear();
        tsPositions->Clear();
        tsDocRel->Clear();
    }
    RefreshDetail();
    tsPositions->ShowTotals(GetSummAll());
    // Without a document or a position, the corresponding id passed here is 0.
    SetCurrIDToBuffer(CurrentDocID(), tsPositions->currentValue(u"posid").toInt());
    UpdateActionList();
}

// Fills the information page from the list row, then adds the sum computed from the positions and
// last the descendant's own rows. SetCaptions calls it again so that the shown words follow a
// change of language.
void TfmBaseWBDoc::showDocumentInfo()
{
    tsInfo->ShowDocument();
    tsInfo->ShowSum(GetSummAll().SummCurr, CurrentRate());
    RefreshInfo();
}

void TfmBaseWBDoc::RefreshInfo() {}

void TfmBaseWBDoc::RefreshDetail()
{
    // Nothing is read while the pages are hidden, the list is closed or the tab is not a journal
    // page. A stale page then stays stale, and a later call reads it.
    auto *page = qobject_cast<JournalPage *>(pcMain->currentWidget());
    if (page && pcMain->isVisible() && cdsMain->isActive())
        page->ReadIfStale();
}

// ---- positions ----------------------------------------------------------------------

void TfmBaseWBDoc::LoadPositions()
{
    tsPositions->Load(QStringLiteral("wbillid"), currentValue(u"wbillid"), QStringLiteral("posid"));
}

// Called through the afterOpen of the positions. The totals depend on the rows just read, so they
// are computed here once and given to both pages.
void TfmBaseWBDoc::positionsRead()
{
    const DocTotals totals = GetSummAll();
    tsPositions->ShowTotals(totals);
    tsInfo->ShowSum(totals.SummCurr, CurrentRate());
    tsInfo->ShowTotalAmount(*tsPositions->cdsDetail);
    UpdateActionList();
}

DocTotals TfmBaseWBDoc::GetSummAll()
{
    // Closed positions leave the row list empty, and the totals are then computed from no rows.
    // Each row comes from TotalsRowAt, where a descendant can change how a position counts.
    QList<TotalsRow> rows;
    if (const TdnClientDataSet &positions = *tsPositions->cdsDetail; positions.isActive()) {
        for (int row = 0; row < positions.recordCount(); ++row)
            rows.append(TotalsRowAt(row));
    }
    // The leading :: selects the free function; without it the name would find this member, which
    // takes no arguments.
    return ::GetSummAll(rows, CurrentRate());
}

TotalsRow TfmBaseWBDoc::TotalsRowAt(int row) const
{
    return {.amount = tsPositions->Number(row, u"amount"), .norm = tsPositions->Number(row, u"norm"),
            .price = tsPositions->Number(row, u"price"), .nds = tsPositions->Number(row, u"nds"),
            .postype = rowValue(*tsPositions->cdsDetail, row, u"postype").toInt()};
}

PosFigures TfmBaseWBDoc::DetailFigures(const TDataSet &row) const
{
    return figuresOf(row);
}

// Fills the six calculated fields from one UpdatePos result, so prices and sums of a row agree
// with each other. A descendant that differs only in the input figures overrides DetailFigures and
// keeps this method.
void TfmBaseWBDoc::CalcDetailFields(TDataSet &row)
{
    const PosSums sums = UpdatePos(DetailFigures(row));
    row.fieldByName(u"pricewithnds")->setAsFloat(sums.pricewithnds);
    row.fieldByName(u"pricewonds")->setAsFloat(sums.pricewonds);
    row.fieldByName(u"sumwithnds")->setAsFloat(sums.sumwithnds);
    row.fieldByName(u"sumnds")->setAsFloat(sums.sumnds);
    row.fieldByName(u"sumwonds")->setAsFloat(sums.sumwonds);
    row.fieldByName(u"sumcurr")->setAsFloat(sums.sumcurr);
}

int TfmBaseWBDoc::PositionBatch() const
{
    return tsPositions->currentValue(u"posid").toInt();
}

// Makes no check of its own; IsCurrentPositionCorrectable tells whether the command applies.
void TfmBaseWBDoc::CorrectCurrentPosition()
{
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditPosition"));
    request.action = faProperties;
    request.id = tsPositions->currentValue(u"posid").toInt();
    request.parentName = objectName();
    request.onDate = OnDate;
    request.connection = &Connection();
    // The mode is set before the editor loads its data. The cast holds only as long as dialogClass
    // above names TfrmEditPosition.
    request.beforeLoad = [](TBaseDlg &editor) {
        static_cast<TfrmEditPosition &>(editor).SetMode(TfrmEditPosition::ServerMode);
    };
    request.onSaved = [this](int, int) { DoRefresh(0, rmKeepCurrent); };
    OpenEditDialog(request);
}

bool TfmBaseWBDoc::IsCurrentPositionCorrectable() const
{
    // The cheap row tests come first, and the user's right is looked up only when they pass. A
    // null archived converts to 0 and so counts as not archived. Whether the document is posted
    // plays no part here.
    return tsPositions->HasPositions() && tsPositions->currentValue(u"postype").toInt() == 0
           && tsPositions->currentValue(u"archived").toInt() != 1 && GetUserAccessByClass(RightsClass(), arModify);
}

// ---- locating ---------------------------------------------------------------------

void TfmBaseWBDoc::DoLocate(int docId)
{
    DoLocate(docId, 0);
}

// Looks for docId among the loaded rows first and asks the server only when it is not there. A
// document found on the server is brought into the list by widening the filters and reloading.
void TfmBaseWBDoc::DoLocate(int docId, int posId)
{
    grdMain->clearSelection();
    // The row change is to be passed on without the usual wait while locating. Both ways out of
    // the method set the delay back to 250, and a new early return must do so too.
    srcMain->SetChangeDelay(0);
    if (!cdsMain->isActive() || !cdsMain->locate(QStringLiteral("docid"), {docId})) {
        const auto document =
            OpenProvider(Connection(), QStringLiteral("pWaybill_Get_Doc"), {{QStringLiteral("docid"), docId}});
        // A document of another kind is not in this journal either.
        if (document->isEmpty() || document->fieldByName(u"wtype")->asInteger() != listedKindOf(Kind())) {
            srcMain->SetChangeDelay(250);
            // An id of 0 names no document, so nothing is reported for it.
            if (docId != 0)
                ShowMessageDlg(lang(WaybillTexts, "DocNotFound"), mdkError, mdbOk);
            SelectFocusedNode();
            return;
        }
        // WidenFor changes filter values. With m_shown off, a change reported by the panel starts
        // no reload of its own, and the single refresh below reads the list with all the values in
        // place.
        m_shown = false;
        panFilter->WidenFor(*document);
        m_shown = true;
        // The refresh takes the list key wbillid, not the docid this method was given.
        TfmBaseRef::DoRefresh(document->fieldByName(u"wbillid")->asInteger(), rmLocate);
    }
    // The page must be read before Locate looks for the position in it. Only the visible page is
    // read, which is why FindOnServer turns to the positions page before it calls this method.
    RefreshDetail();
    tsPositions->Locate(posId);
    srcMain->SetChangeDelay(250);
    SelectFocusedNode();
    tsPositions->ShowTotals(GetSummAll());
}

// ---- finding on the server ---------------------------------------------------------

void TfmBaseWBDoc::FindOnServer(TdnClientDataSet &found, const QString &provider, const QString &text,
                                quint8 locateType)
{
    FindParams.NotFound = false;
    // The query runs again only for a new text or provider; otherwise the search goes on from the
    // row where `found` stands. For a text matching three documents, calls one to three show them
    // in turn, and the fourth meets the end and reports failure, as do further calls with that
    // text.
    if (text != FindStr || found.providerName() != provider) {
        found.close();
        found.setConnection(&Connection());
        found.setProviderName(provider);
        found.Macros().clear();
        // The macro carries the kind of match, while the searched text travels as a bound
        // parameter.
        found.Macros().createParam(TFieldType::String, QStringLiteral("match")).setAsString(ServerMatchWord(locateType));
        found.params().clear();
        found.params().createParam(TFieldType::String, QStringLiteral("text")).setAsString(text);
        if (!text.isEmpty())
            found.open();
    }
    // Must come after the comparison with FindStr above, which would otherwise see the new text as
    // unchanged and never query for it.
    SetFindStr(text);
    if (text.isEmpty()) {
        FindParams.LastFound.clear();
    } else if (!found.isActive() || found.eof()) {
        FindParams.NotFound = true;
        emit WMSearchFailed();
    } else {
        pcMain->setCurrentIndex(pgPositions);
        const TField *posid = found.findField(u"posid");
        DoLocate(found.fieldByName(u"docid")->asInteger(), posid ? posid->asInteger() : 0);
        FindParams.LastFound = FindStr.left(FrameFindParams::MaxTextLength);
        // Steps on now, so that the next call with the same text shows the following match.
        found.next();
    }
    DoRefreshFindParams();
}

// ---- deleting ----------------------------------------------------------------------

QString TfmBaseWBDoc::DeleteQuestion()
{
    return lang(CommonTexts, "DelConfirm");
}

// Checks the right, then asks the user, then deletes. The base's part runs only after a successful
// delete; a failure is shown with its reason and the commands are brought up to date.
void TfmBaseWBDoc::DoDelete()
{
    if (!GetUserAccessByClass(RightsClass(), arDelete)) {
        ShowMessageDlg(lang(CommonTexts, "CantDelete"), mdkError, mdbOk);
        return;
    }
    // Without a current document the method returns before any question is asked.
    if (!HasCurrentDocument()
        || ShowMessageDlg(FinalDeleteQuestion(DeleteQuestion()), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    try {
        deleteCurrent();
    } catch (const std::exception &error) {
        ShowMessageDlg(lang(CommonTexts, "NoDelete") + QStringLiteral("\n") + QString::fromUtf8(error.what()), mdkError,
                       mdbOk);
        UpdateActionList();
        return;
    }
    TfmBaseRef::DoDelete();
}

void TfmBaseWBDoc::deleteCurrent()
{
    // The key is taken before the call, as the reload below changes the current row.
    const int wbillid = currentValue(u"wbillid").toInt();
    try {
        RunInTransaction(Connection(), [&] {
            ExecuteProvider(Connection(), QStringLiteral("pWaybill_Del"),
                            {{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("wtype"), listedKindOf(Kind())}});
        });
    } catch (const rpc::RemoteError &error) {
        // Turns the server's refusal into readable words, and has to leave by throwing: if it
        // returned, the lines below would go on as though the document were gone. DoDelete shows
        // the resulting message.
        RaiseInWords(error);
    }
    // Comes before the reload, while the list still holds the deleted row.
    LocateAfterDel();
    DoRefresh(0, rmLocate);
    AfterDelete();
    UpdateActionList();
}

void TfmBaseWBDoc::AfterDelete()
{
    RefreshFun(QStringLiteral("TfmWMat"), 0);
}

// ---- printing, copying, exporting ----------------------------------------------------

void TfmBaseWBDoc::DoPrint(int)
{
    if (!currentValue(u"wbillid").isNull())
        PrintDocument(PrintKind(), currentValue(u"wbillid").toInt());
}

// Does nothing without a current document or an editor class. The free function of the same name
// does the printing.
void TfmBaseWBDoc::PrintInEditor()
{
    if (currentValue(u"wbillid").isNull() || !DlgClass)
        return;
    ::PrintInEditor(DlgClass, Connection(), currentValue(u"wbillid").toInt(), objectName(), OnDate);
}

void TfmBaseWBDoc::DoColParams()
{
    grdMain->ShowColOptions();
}

void TfmBaseWBDoc::DoCopy()
{
    tsPositions->CopySelected();
}

void TfmBaseWBDoc::DoExcel(QAbstractItemView *grid)
{
    // The positions grid has its own export; any other grid goes to the base.
    if (grid == tsPositions->grdDet)
        tsPositions->Export();
    else
        TfmBaseRef::DoExcel(grid);
}

// ---- actions and captions ---------------------------------------------------------

void TfmBaseWBDoc::grdMainDblClick()
{
    if (PickMode) {
        TfmBaseRef::grdMainDblClick();
        return;
    }
    // The tests below read the enabled state of the actions, so that state has to be current
    // first.
    UpdateActionList();
    if (!cdsMain->isActive() || cdsMain->isEmpty())
        return;
    // Only a posted document is unposted first; an unposted one is never posted by it.
    if (!aProperties->isEnabled() && aCheck->isEnabled() && IsCurrentPosted()) {
        // Unposting changes what is allowed, so the actions are worked out again before the
        // document is opened. DoProperties is called whatever the outcome was.
        DoCheck(1);
        UpdateActionList();
    }
    DoProperties();
}

void TfmBaseWBDoc::UpdateActionList()
{
    const bool hasRows = cdsMain->isActive() && !cdsMain->isEmpty();
    const bool selected = hasRows && !grdMain->selectionModel()->selectedRows().isEmpty();
    // In a frame opened for picking, these five actions are left in whatever state they have.
    if (!PickMode) {
        aNew->setEnabled(true);
        aPaste->setEnabled(true);
        aProperties->setEnabled(selected && !IsCurrentPosted());
        // Deleting follows the same rule as editing: a selected, unposted document. The state is
        // copied here, before the check for a missing editor below, so a missing editor does not
        // switch deleting off.
        aDel->setEnabled(aProperties->isEnabled());
        aCheck->setEnabled(selected);
    }
    aRefresh->setEnabled(true);
    aPrint->setEnabled(selected);
    aPatternInsert->setEnabled(!PickMode && selected);
    tsPositions->UpdateCommands();
    aCopy->setEnabled(tsPositions->HasPositions());
    tsDocRel->UpdateCommands();
    tsInfo->UpdateCommands(hasRows);
    // The caption names what the command would do next: unposting for a posted document, posting
    // for an unposted one. An empty list shows the unposting text.
    aCheck->setText(lang(CommonTexts, !hasRows || IsCurrentPosted() ? "UnCheck" : "Check"));
    // An editor built apart: until this build has it, its commands stay off and say why.
    if (const DocKindInfo *kind = ownKindOf(Kind(), ClassName())) {
        for (QAction *editing : {aNew, aProperties, aPatternInsert})
            EnableFormCommand(*editing, editing->isEnabled(), QString::fromLatin1(kind->editorClass));
    }
    TfmBaseRef::UpdateActionList();
}

void TfmBaseWBDoc::SetCaptions()
{
    panFilter->SetCaptions();
    panFooter->SetCaptions();
    tsInfo->SetCaptions();
    tsPositions->SetCaptions();
    tsDocRel->SetCaptions();
    aShowNullBallance->setText(lang(WaybillTexts, "ShowNullBallance"));
    // Pairs of column name and caption; the names must match ListColumns. colID has no entry, so
    // no caption is set for it here.
    const std::pair<const char *, QString> captions[]{
        {"colChecked", QStringLiteral(" ")},
        {"colNum", lang(WaybillTexts, "Num")},
        {"colOnDate", lang(WaybillTexts, "OnDate")},
        {"colName", lang(WaybillTexts, "KAgent")},
        {"colSummAll", lang(WaybillTexts, "Summ") + QStringLiteral(", ") + Profile().BaseCurrShortName},
        {"colSummPay", lang(WaybillTexts, "PaySumm")},
        {"colDocSaldo", lang(WaybillTexts, "DocSaldo")},
        {"colNotes", lang(WaybillTexts, "Notes")},
        {"colCurrName", lang(WaybillTexts, "Curr")},
    };
    for (const auto &[column, caption] : captions)
        grdMain->setColumnCaption(QLatin1StringView(column), caption);
    // Gives the tabs the titles that layOut left empty.
    pcMain->setTabText(pgInfo, lang(WaybillTexts, "DocInfo"));
    pcMain->setTabText(pgPositions, lang(WaybillTexts, "Positions"));
    pcMain->setTabText(pgLinks, lang(WaybillTexts, "DocRel"));
    TfmBaseRef::SetCaptions();
    // The shown values hold words of the language too.
    if (HasCurrentDocument())
        showDocumentInfo();
}
