/*
 * Shows documents and their positions as a two-level tree and prints either the current document
 * or a summary of the list. SetRows fills one memory table, mdDocsList, from which the tree, the
 * footer counts and the reports are fed. Documents and positions share that table and are told
 * apart by wtype, with prefixed keys linking a position to its document. The summary copies the
 * document rows into a master table and refills a detail table for each of them while the report
 * runs. The window is built first and captioned last.
 */
#include "documents/print/DocsList.h"

#include "common/LangText.h"
#include "core/rules/DocKinds.h"
#include "core/diagnostics/ClientDiagnostics.h"
#include "core/session/ClientSession.h"
#include "core/session/DocumentPrint.h"
#include "core/session/LangSettings.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "documents/print/EntVariables.h"
#include "documents/rules/DocTexts.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBTreeList.h"
#include "kit/widgets/FormTools.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/ScreenLock.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const QString Section = QStringLiteral("frmDocsList");
// These two names serve as the object names of the summary tables and as the names the report
// binds them by, and the row hook compares with the first.
const QString DocumentsDataSet = QStringLiteral("mdReport");
const QString PositionsDataSet = QStringLiteral("mdRepDet");

// The title of a document of a kind the list names.
struct KindTitle
{
    const char *section;
    const char *key;
};

// This table decides which kinds the list can name. A kind that is not in it gets an empty title
// and no picture.
const QHash<int, KindTitle> &kindTitles()
{
    using enum DocKind;
    static const QHash<int, KindTitle> titles{
        {wtypeOf(WaybillIn), {"fmWaybill", "TitleWaybill"}},
        {wtypeOf(AccountOut), {"fmWaybill", "TitleAccOut"}},
        {wtypeOf(Movement), {"fmWaybill", "TitleWaybillMov"}},
        {wtypeOf(ReturnIn), {"fmWaybill", "ReturnInTitle"}},
        {wtypeOf(ReturnOut), {"fmWaybill", "ReturnOutTitle"}},
        {wtypeOf(WaybillOut), {"fmWaybill", "TitleWaybillOut"}},
        {wtypeOf(WriteOff), {"fmWriteOff", "TitleWriteOff"}},
        {wtypeOf(OrderOut), {"fmWaybill", "DocOrderOut"}},
    };
    return titles;
}

// Documents and positions are numbered independently but share one key column. The letter keeps
// them apart: document 2101 is "d2101" and position 2101 is "p2101".
QString documentKey(int docid)
{
    return QStringLiteral("d%1").arg(docid);
}

QString positionKey(int posid)
{
    return QStringLiteral("p%1").arg(posid);
}

bool isPosition(const TDataSet &row)
{
    return row.fieldByName(u"wtype")->asInteger() == DocsListPositionKind;
}

QIcon kindIcon(const QVariant &wtype)
{
    if (wtype.toInt() == DocsListPositionKind)
        return ProgramIcon(piGoods);
    // A kind without a title here gets no picture either, even if FindDocKind would know it.
    const DocKindInfo *kind = kindTitles().contains(wtype.toInt()) ? FindDocKind(wtype.toInt()) : nullptr;
    return kind ? ProgramIcon(kind->picture) : QIcon();
}

// The list and both summary tables get their fields from here, and copyRow matches them by name,
// so a field added here reaches all three. Sixteen characters are enough for a key: a letter and
// at most eleven characters of an integer.
void addFields(TMemoryDataSet &table)
{
    table.addField(QStringLiteral("rowkey"), TFieldType::String, 16);
    table.addField(QStringLiteral("parentkey"), TFieldType::String, 16);
    table.addField(QStringLiteral("docid"), TFieldType::Integer);
    table.addField(QStringLiteral("pwbid"), TFieldType::Integer);
    table.addField(QStringLiteral("wtype"), TFieldType::Integer);
    table.addField(QStringLiteral("num"), TFieldType::String, 64);
    table.addField(QStringLiteral("ondate"), TFieldType::DateTime);
    table.addField(QStringLiteral("checked"), TFieldType::Integer);
    table.addField(QStringLiteral("posnum"), TFieldType::Integer);
    table.addField(QStringLiteral("name"), TFieldType::String, 255);
    table.addField(QStringLiteral("amount"), TFieldType::Float);
}

void setListValue(TDataSet &table, QStringView field, const QVariant &value)
{
    table.fieldByName(field)->setValue(value);
}

void appendRow(TMemoryDataSet &table, const DocsListRow &row)
{
    const bool position = row.wtype == DocsListPositionKind;
    table.append();
    setListValue(table, u"rowkey", position ? positionKey(row.docid) : documentKey(row.docid));
    setListValue(table, u"parentkey", documentKey(position ? row.pwbid : row.docid));
    setListValue(table, u"docid", row.docid);
    setListValue(table, u"pwbid", row.pwbid);
    setListValue(table, u"wtype", row.wtype);
    setListValue(table, u"num", row.num);
    setListValue(table, u"ondate", row.ondate);
    setListValue(table, u"checked", row.checked ? 1 : 0);
    setListValue(table, u"posnum", row.posnum);
    setListValue(table, u"name", row.name);
    setListValue(table, u"amount", row.amount);
    table.post();
}

} // namespace

// An empty result means the kind is not listed, and rowText then leaves the whole row text empty.
QString DocsListKindTitle(int wtype)
{
    const auto title = kindTitles().constFind(wtype);
    if (title == kindTitles().constEnd())
        return QString();
    return GetLangText(QString::fromLatin1(title->section), QString::fromLatin1(title->key));
}

// The documents that take goods print; an incoming one or an order is only named.
std::optional<int> DocsListReportKind(int wtype)
{
    using enum DocKind;
    static const QList<int> printed{wtypeOf(AccountOut), wtypeOf(Movement), wtypeOf(ReturnOut), wtypeOf(WriteOff),
                                    wtypeOf(WaybillOut)};
    // No value means the document cannot be printed from here, and the print action then does
    // nothing.
    return printed.contains(wtype) ? WaybillPrintKind(wtype) : std::nullopt;
}

TfrmDocsList::TfrmDocsList(QWidget *parent)
    : TfrmBaseIntfDlg(parent), dbgListDet(named(new TdnDBTreeList(this), "dbgListDet")),
      aPrinDoc(NewFormAction(this, QStringLiteral("aPrinDoc"), QString(), ProgramIcon(piPrint))),
      aPrintAll(NewFormAction(this, QStringLiteral("aPrintAll"), QString(), ProgramIcon(piDocuments))),
      aColExp(NewFormAction(this, QStringLiteral("aColExp"), QString(), ProgramIcon(piFolder))),
      aLock(NewFormAction(this, QStringLiteral("aLock"), QString(), LockGlyph())),
      aHelp(NewFormAction(this, QStringLiteral("aHelp"), QString(), HelpGlyph())),
      aErrMess(NewFormAction(this, QStringLiteral("aErrMess"), QString(), SendErrMessageGlyph()))
{
    setObjectName(QStringLiteral("frmDocsList"));
    // The fields, the calculated title and its handler are in place before createDataSet builds
    // the table from them.
    addFields(mdDocsList);
    mdDocsList.setObjectName(QStringLiteral("mdDocsList"));
    // The title exists in the list alone; the summary tables have no such field and get their text
    // in `name`.
    mdDocsList.addCalculatedField(QStringLiteral("title"), TFieldType::String, 255);
    mdDocsList.onCalcFields = [this](TDataSet &row) { calcFields(row); };
    mdDocsList.createDataSet();

    addBodyWidget(buildToolBar());
    buildTree();
    addBodyWidget(dbgListDet, 1);
    addBodyWidget(buildFooter());
    btnApply->hide();
    // The action must be checkable for toggled to fire; the checked state means the tree is
    // collapsed.
    aColExp->setCheckable(true);
    aHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(aPrinDoc, &QAction::triggered, this, [this] { aPrinDocExecute(); });
    connect(aPrintAll, &QAction::triggered, this, [this] { aPrintAllExecute(); });
    connect(aColExp, &QAction::toggled, this, [this](bool collapse) { aColExpExecute(collapse); });
    connect(aLock, &QAction::triggered, this, [] { LockScreen(ClientSession::current().connection()); });
    connect(aHelp, &QAction::triggered, this, [this] { ShowHelpTopic(ClassName()); });
    connect(aErrMess, &QAction::triggered, this, [] { ShowSendMsg(QString()); });
    resize(640, 460);
    // The captions come last because they write to the tree's columns and the footer's labels,
    // which the build methods above create.
    SetCaptions();
}

TfrmDocsList::~TfrmDocsList() = default;

void TfrmDocsList::buildTree()
{
    dbgListDet->setColumns({
        {.name = QStringLiteral("colWType"), .fieldName = QStringLiteral("wtype"), .width = 24, .icon = kindIcon},
        {.name = QStringLiteral("colName"), .fieldName = QStringLiteral("title"), .width = 380},
        {.name = QStringLiteral("colWBILLID"), .fieldName = QStringLiteral("docid"), .width = 24,
         .getText = [](const QVariant &, int) { return QString(); }},
        {.name = QStringLiteral("colAmount"), .fieldName = QStringLiteral("amount"), .width = 80,
         .getText = [this](const QVariant &value, int row) {
             // The kind is read from the row being drawn, not from the table's current row,
             // because the tree draws many rows while one is current.
             const bool position = mdDocsList.valueAt(row, mdDocsList.fieldByName(u"wtype")->index()).toInt()
                                   == DocsListPositionKind;
             // Twelve significant digits without trailing zeros: 4.0 is shown as 4 and 2.5 keeps
             // its fraction. Document rows have no amount to show and stay blank.
             return position ? QLocale().toString(value.toDouble(), 'g', 12) : QString();
         }},
        {.name = QStringLiteral("colCheked"), .fieldName = QStringLiteral("checked"), .width = 24,
         .icon = [](const QVariant &value) { return value.toInt() == 1 ? ProgramIcon(piPost) : QIcon(); }},
        {.name = QStringLiteral("colNum"), .fieldName = QStringLiteral("num"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colONDATE"), .fieldName = QStringLiteral("ondate"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colPosNum"), .fieldName = QStringLiteral("posnum"), .tag = 0, .visible = false},
        {.name = QStringLiteral("colMatName"), .fieldName = QStringLiteral("name"), .tag = 0, .visible = false},
    });
    // The two key columns make the tree: a row hangs under the row whose rowkey equals its
    // parentkey.
    dbgListDet->setDataSet(&mdDocsList, QStringLiteral("rowkey"), QStringLiteral("parentkey"));
    dbgListDet->setKeyFieldName(QStringLiteral("rowkey"));
    // The branches are drawn beside the text, not beside the kind's picture.
    dbgListDet->setTreePosition(dbgListDet->sectionOf(QStringLiteral("colName")));
    dbgListDet->setIconSize(QSize(16, 16));
}

QWidget *TfrmDocsList::buildToolBar()
{
    auto *bar = named(new QFrame(this), "panToolBar");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    btnPrintDoc = NewActionToolButton(bar, QStringLiteral("btnPrintDoc"), *aPrinDoc);
    btnPrintAll = NewActionToolButton(bar, QStringLiteral("btnPrintAll"), *aPrintAll);
    btnColExp = NewActionToolButton(bar, QStringLiteral("btnColExp"), *aColExp);
    btnLock = NewActionToolButton(bar, QStringLiteral("btnLock"), *aLock);
    btnHelp = NewActionToolButton(bar, QStringLiteral("btnHelp"), *aHelp);
    btnErrMess = NewActionToolButton(bar, QStringLiteral("btnErrMess"), *aErrMess);
    for (QToolButton *button : {btnPrintDoc, btnPrintAll, btnColExp})
        row->addWidget(button);
    // The stretch pushes the lock, message and help buttons to the right edge and keeps the list's
    // own actions on the left.
    row->addStretch(1);
    for (QToolButton *button : {btnLock, btnErrMess, btnHelp})
        row->addWidget(button);
    return bar;
}

// The labels are created empty: SetCaptions writes the two descriptions and GetCounts the two
// numbers.
QWidget *TfrmDocsList::buildFooter()
{
    auto *footer = named(new QFrame(this), "panFooter");
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(2, 4, 2, 2);
    lDocCount = named(new QLabel(footer), "lDocCount");
    txtDocCount = named(new QLabel(footer), "txtDocCount");
    lPosCount = named(new QLabel(footer), "lPosCount");
    txtPosCount = named(new QLabel(footer), "txtPosCount");
    for (QLabel *count : {txtDocCount, txtPosCount}) {
        count->setFrameShape(QFrame::StyledPanel);
        count->setFrameShadow(QFrame::Sunken);
        count->setMinimumWidth(60);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    row->addWidget(lDocCount);
    row->addWidget(txtDocCount);
    row->addSpacing(16);
    row->addWidget(lPosCount);
    row->addWidget(txtPosCount);
    row->addStretch(1);
    return footer;
}

void TfrmDocsList::SetCaptions()
{
    TfrmBaseIntfDlg::SetCaptions();
    const QString common = QStringLiteral("Common");
    dbgListDet->setColumnCaption(QStringLiteral("colName"),
                                 GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("Name")));
    dbgListDet->setColumnCaption(QStringLiteral("colAmount"), GetLangText(WaybillTexts, QStringLiteral("Amount")));
    dbgListDet->setColumnCaption(QStringLiteral("colNum"), GetLangText(WaybillTexts, QStringLiteral("Num")));
    dbgListDet->setColumnCaption(QStringLiteral("colONDATE"), GetLangText(WaybillTexts, QStringLiteral("OnDate")));
    // The narrow columns without a text heading get a blank caption, so that no field name or
    // other text stands there.
    dbgListDet->setColumnCaption(QStringLiteral("colWBILLID"), QStringLiteral(" "));
    dbgListDet->setColumnCaption(QStringLiteral("colCheked"), QStringLiteral(" "));
    dbgListDet->setColumnCaption(QStringLiteral("colWType"), QStringLiteral(" "));
    aPrinDoc->setToolTip(GetLangText(Section, QStringLiteral("ViewDoc")));
    aPrintAll->setToolTip(GetLangText(Section, QStringLiteral("PrintAll")));
    // This hint depends on whether the tree is collapsed, so it is chosen in one place that the
    // toggle uses too.
    showColExpHint();
    aLock->setToolTip(GetLangText(common, QStringLiteral("Lock")));
    aHelp->setToolTip(GetLangText(common, QStringLiteral("Help")));
    aErrMess->setToolTip(GetLangText(common, QStringLiteral("SendErrMessage")));
    lDocCount->setText(GetLangText(Section, QStringLiteral("DocCount")) + QStringLiteral(":"));
    lPosCount->setText(GetLangText(Section, QStringLiteral("PosCount")) + QStringLiteral(":"));
}

// Replaces the contents: the old rows are dropped first, and the attached tree is kept still until
// the new ones are in and the first row is current. The counts and the expanding follow, as they
// need the finished table.
void TfrmDocsList::SetRows(const QList<DocsListRow> &rows)
{
    mdDocsList.disableControls();
    mdDocsList.emptyDataSet();
    for (const DocsListRow &row : rows)
        appendRow(mdDocsList, row);
    mdDocsList.first();
    mdDocsList.enableControls();
    GetCounts();
    ExpandAll(dbgListDet);
}

// Rows are read by index, so counting does not move the current row. What is not a position counts
// as a document: a sale with one line gives 1 and 1.
void TfrmDocsList::GetCounts()
{
    const int wtype = mdDocsList.fieldByName(u"wtype")->index();
    int positions = 0;
    for (int row = 0; row < mdDocsList.recordCount(); ++row)
        positions += mdDocsList.valueAt(row, wtype).toInt() == DocsListPositionKind ? 1 : 0;
    txtDocCount->setText(QString::number(mdDocsList.recordCount() - positions));
    txtPosCount->setText(QString::number(positions));
}

void TfrmDocsList::showEvent(QShowEvent *event)
{
    TfrmBaseIntfDlg::showEvent(event);
    // The grid is fitted here because the window has its real width only once it is shown;
    // collapsing and expanding fit it again.
    AdjustGrid(dbgListDet, QStringLiteral("colName"));
}

void TfrmDocsList::calcFields(TDataSet &row)
{
    setListValue(row, u"title", rowText(row, QStringLiteral(" ")));
}

// A position: its number and goods. A document: its kind's title, number and
// date; `separator` stands between the title and the number.
QString TfrmDocsList::rowText(const TDataSet &row, const QString &separator) const
{
    // Gives for example "1. Nut".
    if (isPosition(row))
        return row.fieldByName(u"posnum")->asString() + QStringLiteral(". ") + row.fieldByName(u"name")->asString();
    const QString title = DocsListKindTitle(row.fieldByName(u"wtype")->asInteger());
    if (title.isEmpty())
        return QString();
    // Gives the title, the separator, the number with its prefix, the date word and the short
    // local date. The list passes one space as separator and the summary two.
    return title + separator + GetAmountPrefix(false) + row.fieldByName(u"num")->asString() + QStringLiteral(" ")
           + GetLangText(WaybillTexts, QStringLiteral("AttDate")) + QStringLiteral(" ")
           + QLocale().toString(row.fieldByName(u"ondate")->asDateTime(), QLocale::ShortFormat);
}

QString TfrmDocsList::currentDocumentKey() const
{
    if (mdDocsList.isEmpty())
        return QString();
    // On a position this is the parent's key, so printing from a line prints the document it
    // belongs to.
    return mdDocsList.fieldByName(isPosition(mdDocsList) ? u"parentkey" : u"rowkey")->asString();
}

// The current row stays where the user put it.
void TfrmDocsList::aPrinDocExecute()
{
    const QVariantList document{currentDocumentKey()};
    // lookup fetches values by key without making that row current. If no row has the key, the
    // result is invalid and nothing is printed.
    const QVariant wtype = mdDocsList.lookup(QStringLiteral("rowkey"), document, QStringLiteral("wtype"));
    const std::optional<int> kind = wtype.isValid() ? DocsListReportKind(wtype.toInt()) : std::nullopt;
    if (kind)
        PrintDocument(*kind, mdDocsList.lookup(QStringLiteral("rowkey"), document, QStringLiteral("docid")).toInt());
}

// Runs on the action's toggled signal, so the checked state has already changed when the hint is
// chosen from it.
void TfrmDocsList::aColExpExecute(bool collapse)
{
    if (collapse)
        dbgListDet->collapseAll();
    else
        dbgListDet->expandAll();
    showColExpHint();
    AdjustGrid(dbgListDet, QStringLiteral("colName"));
}

// The button offers what a press does next.
void TfrmDocsList::showColExpHint()
{
    const QString key = aColExp->isChecked() ? QStringLiteral("ExpandTree") : QStringLiteral("CollapseTree");
    aColExp->setToolTip(GetLangText(Section, key));
}

void TfrmDocsList::aPrintAllExecute()
{
    if (mdDocsList.isEmpty())
        return;
    const TBookmark place = mdDocsList.bookmark();
    mdDocsList.disableControls();
    // fillSummary walks the list with its own cursor, so the place is remembered and the tree held
    // still. The guard restores both however the method is left, and it goes back to the row
    // before the tree is switched on again.
    const auto restore = qScopeGuard([this, place] {
        if (mdDocsList.bookmarkValid(place))
            mdDocsList.gotoBookmark(place);
        mdDocsList.enableControls();
    });
    // The tables are declared before the report and so are destroyed after it, as the report and
    // its hook refer to them.
    TMemoryDataSet mdReport;
    TMemoryDataSet mdRepDet;
    fillSummary(mdReport, mdRepDet);
    report::Report report;
    report.bindDataSet(DocumentsDataSet, &mdReport);
    report.bindDataSet(PositionsDataSet, &mdRepDet);
    report.setMainDataSet(&mdReport);
    // When the report moves to a document row, the detail table is refilled with that document's
    // positions. Moves in the detail table itself are ignored; otherwise it would be emptied while
    // it is being read.
    report.setRowHook([this, &mdReport, &mdRepDet](const QString &dataset) {
        if (dataset.compare(DocumentsDataSet, Qt::CaseInsensitive) == 0)
            fillPositionsOf(mdRepDet, mdReport.fieldByName(u"docid")->asInteger());
    });
    // Names are lowered here because summaryValue compares with lower-case names.
    report.setValueCallback([this](const QString &name) { return summaryValue(name.toLower()); });
    ShowRep(report, QStringLiteral("DocsList.frf"), true, true);
}

// The window's title and the current enterprise; the other names of the
// document prints are empty here, and their sums 0.
std::optional<QVariant> TfrmDocsList::summaryValue(const QString &name) const
{
    static const QStringList empty{
        QStringLiteral("docnum"),   QStringLiteral("docdate"),    QStringLiteral("kaphone"),  QStringLiteral("kaaddr"),
        QStringLiteral("todate"),   QStringLiteral("kafullname"), QStringLiteral("curnds"),   QStringLiteral("propis"),
        QStringLiteral("reason"),   QStringLiteral("personname"), QStringLiteral("received"), QStringLiteral("att"),
        QStringLiteral("whousein"), QStringLiteral("whouseout"),  QStringLiteral("personin"), QStringLiteral("personout")};
    if (name == u"reptitle")
        return windowTitle();
    if (name == u"sumnds" || name == u"sumall")
        return 0;
    // An empty string says the name is known and prints as nothing, which differs from the nullopt
    // given below for a name found nowhere.
    if (empty.contains(name))
        return QString();
    const QHash<QString, QVariant> ent = EntReportValues(Profile().CurrentEntInfo);
    const auto found = ent.constFind(name);
    return found == ent.constEnd() ? std::nullopt : std::optional<QVariant>(*found);
}

// The document rows with their summary text in `name`, and an empty table of
// positions of the same structure.
void TfrmDocsList::fillSummary(TMemoryDataSet &documents, TMemoryDataSet &positions)
{
    addFields(documents);
    addFields(positions);
    documents.setObjectName(DocumentsDataSet);
    positions.setObjectName(PositionsDataSet);
    documents.createDataSet();
    positions.createDataSet();
    // This moves the list's current row to the end, so the caller has to remember and restore it.
    for (mdDocsList.first(); !mdDocsList.eof(); mdDocsList.next()) {
        if (isPosition(mdDocsList))
            continue;
        documents.append();
        // recNo counts from 1 while valueAt takes rows from 0: the first record is row 0.
        copyRow(mdDocsList.recNo() - 1, documents);
        // Written after copyRow, which would otherwise overwrite the summary text with the row's
        // own name.
        setListValue(documents, u"name", rowText(mdDocsList, QStringLiteral("  ")));
        documents.post();
    }
    documents.first();
}

void TfrmDocsList::fillPositionsOf(TMemoryDataSet &positions, int docid)
{
    // The table is reused for one document after another, so the positions of the previous one
    // must go first.
    positions.emptyDataSet();
    const int wtype = mdDocsList.fieldByName(u"wtype")->index();
    const int pwbid = mdDocsList.fieldByName(u"pwbid")->index();
    for (int row = 0; row < mdDocsList.recordCount(); ++row) {
        // The kind has to be tested as well as the parent, because a document row can carry its
        // own number in pwbid and would otherwise be listed among its positions.
        if (mdDocsList.valueAt(row, wtype).toInt() != DocsListPositionKind || mdDocsList.valueAt(row, pwbid).toInt() != docid)
            continue;
        positions.append();
        copyRow(row, positions);
        positions.post();
    }
    // Back to the first position, so that the report reads the detail from its start.
    positions.first();
}

// Row `row` of the list into the row of `target` being appended, field by name.
void TfrmDocsList::copyRow(int row, TDataSet &target) const
{
    // The loop goes over the target's fields, so the list's calculated title is left out. Each
    // target field must exist in the list under the same name, which addFields ensures for both
    // summary tables.
    for (TField *field : target.fields())
        field->setValue(mdDocsList.valueAt(row, mdDocsList.fieldByName(field->fieldName())->index()));
}
