/*
 * Runs the shell of a dialog that lists the history of one goods item, while the derived dialog
 * does the loading in refreshList. The constructor builds the filters and actions; the derived
 * class must call setUpList before captions are set, anything is printed or the dialog closes,
 * because those paths dereference m_grid and m_rows. SetOnDate supplies the partner list's
 * connection and the period, then setid reads the goods and starts a load. Later filter changes
 * reach refreshList through filterChanged, and setViewParams turns the current filters into the
 * query's parameters.
 */
#include "catalog/history/HistoryDialog.h"

#include "catalog/history/HistoryRules.h"
#include "catalog/history/HistoryView.h"
#include "common/LangText.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/DocumentPrint.h"
#include "core/session/FrameKinds.h"
#include "core/session/ProfileValues.h"
#include "core/session/ReportFiles.h"
#include "kit/grid/GridView.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtPeriod.h"
#include "kit/widgets/FormTools.h"
#include "platform/data/TDataSource.h"
#include "platform/data/TField.h"
#include "platform/report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KAgentViewType = 8;

} // namespace

// Members are initialised in the header's declaration order, so both print actions exist by the
// time the tool buttons take references to them.
HistoryDialog::HistoryDialog(const QString &formName, const char *titleKey, int kindCount, QWidget *parent)
    : TBaseDlg(parent), prdMain(named(new TvtPeriod(panMain), "prdMain")),
      lcbKAgent(named(new TdnDBLookupCombo(panMain), "lcbKAgent")),
      btnKagent(named(new QToolButton(panMain), "btnKagent")), cbDocType(named(new QComboBox(panMain), "cbDocType")),
      aPrintMain(NewFormAction(this, QStringLiteral("aPrintMain"), QString(), PrintGlyph())),
      aPrintDoc(NewFormAction(this, QStringLiteral("aPrintDoc"), QString(), DocumentGlyph())),
      aColOptions(NewFormAction(this, QStringLiteral("aColOptions"), QString())),
      btnPrint(NewActionToolButton(panToolBar, QStringLiteral("btnPrint"), *aPrintMain)),
      btnPrintDoc(NewActionToolButton(panToolBar, QStringLiteral("btnPrintDoc"), *aPrintDoc)),
      cdsView(std::make_unique<TdnClientDataSet>()), cdsKAgent(std::make_unique<TdnClientDataSet>()),
      m_titleKey(titleKey), m_kagentSource(new TDataSource(this))
{
    // The name is set before buildFilters, which makes it the last part of the period's registry
    // path.
    setObjectName(formName);
    FormStorage.Active = true;
    cdsView->setObjectName(QStringLiteral("cdsView"));
    cdsKAgent->setObjectName(QStringLiteral("cdsKAgent"));
    cdsKAgent->setProviderName(QStringLiteral("p_KAgentList"));
    m_kagentSource->setDataSet(cdsKAgent.get());
    buildFilters(kindCount);
    buildPrintActions();
    btnApply->hide();
}

// Defaulted here and not in the header, because the unique_ptr members need the full
// TdnClientDataSet type to delete it.
HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::buildFilters(int kindCount)
{
    prdMain->setRegistryPath(QStringLiteral("Software\\Fenwald\\Dorna\\") + objectName());
    connect(prdMain, &TdnPeriod::OnChange, this, &HistoryDialog::filterChanged);
    SetUpPartnerLookup(*lcbKAgent, *m_kagentSource, commonText("All"));
    connect(lcbKAgent, &TdnDBLookupCombo::OnChange, this, &HistoryDialog::filterChanged);
    btnKagent->setText(QStringLiteral("..."));
    connect(btnKagent, &QToolButton::clicked, this, &HistoryDialog::btnKagentClick);
    // Blank items only reserve the rows; their texts and data are set later by index.
    for (int i = 0; i < kindCount; ++i)
        cbDocType->addItem(QString());
    // Connected after the items are added, since the first item added to an empty combo box moves
    // the index from -1 to 0 and would emit the signal.
    connect(cbDocType, &QComboBox::currentIndexChanged, this, &HistoryDialog::filterChanged);
}

void HistoryDialog::buildPrintActions()
{
    auto *tools = static_cast<QHBoxLayout *>(panToolBar->layout());
    // Positions 0 and 1 put the print buttons ahead of whatever the tool bar already holds. The
    // cast requires that layout to be a QHBoxLayout.
    tools->insertWidget(0, btnPrint);
    tools->insertWidget(1, btnPrintDoc);
}

void HistoryDialog::setUpList(GridView &grid, TDataSet &rows)
{
    m_grid = &grid;
    m_rows = &rows;
    grid.setLayoutOwner(objectName());
    connect(aColOptions, &QAction::triggered, &grid, &GridView::ShowColOptions);
    // Going through the action gives a double click the same handler as the button; with no rows
    // there is no document to print.
    connect(&grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_rows->isEmpty())
            aPrintDoc->trigger();
    });
}

void HistoryDialog::layOut(const QList<QWidget *> &body, QWidget &footer)
{
    auto *layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(HistoryFilterRow(*prdMain, *lcbKAgent, *btnKagent, *cbDocType, *panMain));
    // Equal stretch factors share the spare height among the body widgets, and the footer gets
    // none.
    for (QWidget *widget : body)
        layout->addWidget(widget, 1);
    layout->addWidget(&footer);
}

QString HistoryDialog::text(const char *key) const
{
    return GetLangText(ParentName, QString::fromLatin1(key));
}

QString HistoryDialog::commonText(const char *key)
{
    return GetLangText(QStringLiteral("Common"), QString::fromLatin1(key));
}

void HistoryDialog::SetCaptions()
{
    TBaseDlg::SetCaptions();
    // The caption made from the goods wins over the plain title, so setting the captions again
    // after setid does not wipe the goods name.
    setWindowTitle(m_caption.isEmpty() ? text(m_titleKey) : m_caption);
    aColOptions->setText(commonText("ColOptions") + QStringLiteral("..."));
    aPrintMain->setToolTip(commonText("PrintMain"));
    aPrintDoc->setText(text("Doc"));
    aPrintDoc->setToolTip(HasDocumentPrinter() ? text("DocPreview") : DocumentPrinterMissingText());
    SetFilterCaptions(*prdMain, *lcbKAgent, *panMain, text("KAgent"), text("DocType"));
    const std::pair<const char *, const char *> columns[] = {
        {"colType", "Doc"},          {"colNum", "Num"},           {"colOnDate", "Date"},
        {"colAmount", "Amount"},     {"colWHouse", "Title"},      {"colPrice", "InCurr"},
        {"colCurrency", "Currency"}, {"colNCurrency", "Currency"}, {"colRate", "Rate"},
        {"colNPrice", "InNCurr"},
    };
    for (const auto &[column, key] : columns)
        m_grid->setColumnCaption(QString::fromLatin1(column), text(key));
}

void HistoryDialog::SetOnDate(const QDateTime &date)
{
    TBaseDlg::SetOnDate(date);
    cdsKAgent->setConnection(&Connection());
    TakeWorkingDate(*prdMain, date);
}

// ID is stored first because setViewParams sends it. If the goods are not found, the caption,
// name, measure and list stay as they were; otherwise they are all in place before refreshList
// runs.
void HistoryDialog::setid(int id)
{
    ID = id;
    const HistorySubject subject = ReadHistorySubject(Connection(), ID, FilterWID, text(m_titleKey), text("Title"));
    m_warehouseName = subject.warehouseName;
    if (!subject.goods)
        return;
    m_caption = subject.caption;
    setWindowTitle(m_caption);
    m_matName = subject.goods->name;
    m_measure = subject.goods->measure;
    refreshList();
}

// Prepares the query but does not open it; that is left to the caller. Clearing first means each
// call starts from an empty list and sends just the six parameters below.
void HistoryDialog::setViewParams(const QVariant &kind)
{
    cdsView->setConnection(&Connection());
    TParams &params = cdsView->params();
    params.clear();
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(ID);
    params.createParam(TFieldType::DateTime, QStringLiteral("fromdate")).setValue(periodFromBound(prdMain->FromDate));
    params.createParam(TFieldType::DateTime, QStringLiteral("todate")).setValue(periodToBound(prdMain->ToDate));
    params.createParam(TFieldType::Integer, QStringLiteral("kaid")).setValue(lcbKAgent->KeyValue());
    params.createParam(TFieldType::Integer, QStringLiteral("wtype")).setValue(kind);
    params.createParam(TFieldType::Integer, QStringLiteral("wid")).setValue(FilterWID > 0 ? FilterWID : 0);
}

// Changes made while the dialog is being set up are dropped here: without goods in ID there is
// nothing to query.
void HistoryDialog::filterChanged()
{
    if (reloadsOnFilterChange && ID != 0)
        refreshList();
}

// "All kinds" has to be an item with no data. A stored 0 would be a valid variant and come back as
// kind 0, which is dkTempReservation.
std::optional<int> HistoryDialog::chosenKind() const
{
    const QVariant kind = cbDocType->currentData();
    return kind.isValid() ? std::optional<int>(kind.toInt()) : std::nullopt;
}

QString HistoryDialog::amountText(double amount) const
{
    return ShownAmount(amount) + QStringLiteral(" ") + m_measure;
}

// A field the list lacks gives an invalid variant, so callers can ask for a column without
// checking that it exists.
QVariant HistoryDialog::rowValue(int row, QStringView field) const
{
    const TField *found = m_rows->findField(field);
    return found ? m_rows->valueAt(row, found->index()) : QVariant();
}

// The code matched is the same fkPartners that btnKagentClick passes to the picker; other refresh
// codes are ignored.
void HistoryDialog::WMRefresh(int id, int refreshCode)
{
    if (refreshCode == fkPartners)
        SelectPartner(*lcbKAgent, *cdsKAgent, Connection(), id);
}

void HistoryDialog::btnKagentClick()
{
    RunPartnerPicker(*this, fkPartners, KAgentViewType, lcbKAgent->KeyValue());
}

void HistoryDialog::printList(const QString &templateName)
{
    report::Report report;
    bindReport(report);
    // Printing walks m_rows as the report's main data set and so moves its cursor. The bookmark
    // brings the user back, but only if the rows are still open and still contain that place.
    const TBookmark place = m_rows->bookmark();
    ShowRep(report, templateName, true, true);
    if (m_rows->isActive() && m_rows->bookmarkValid(place))
        m_rows->gotoBookmark(place);
}

void HistoryDialog::bindReport(report::Report &report)
{
    report.setMainDataSet(m_rows);
    // The lambda captures this, so the dialog must outlive the report. Names are lowered to match
    // reportValue whatever case the template uses, and an invalid value becomes nullopt, meaning
    // the variable is not known here.
    report.setValueCallback([this](const QString &name) -> std::optional<QVariant> {
        QVariant value = reportValue(name.toLower());
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    });
}

QVariant HistoryDialog::reportValue(const QString &name) const
{
    if (name == u"basecurrname")
        return Profile().BaseCurrShortName;
    if (name == u"wname")
        return FilterWID != 0 ? m_warehouseName : commonText("All");
    if (name == u"matname")
        return m_matName;
    if (name == u"measure")
        return m_measure;
    if (name == u"fromdate")
        return printedDate(prdMain->FromDate, true);
    if (name == u"todate")
        return printedDate(prdMain->ToDate, false);
    // An empty QString is still a valid variant, so these variables count as known and print blank
    // instead of being reported as unknown.
    if (name == u"personname" || name == u"received" || name == u"att")
        return QString();
    return {};
}

// In Qt both accept and reject end in done, so the period and the grid layout are stored whichever
// way the dialog is closed.
void HistoryDialog::done(int modalResult)
{
    prdMain->SaveToRegistry();
    m_grid->saveLayout();
    TBaseDlg::done(modalResult);
}
