// The services list as a pick window: the answer of a plain pick, and the add
// list of a pick for a document with its prices in the document's currency.

#include "catalog/services/fServices.h"

#include "catalog/goods/pick/PickListData.h"
#include "catalog/goods/pick/PickListGrid.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/dnClientDataSet.h"
#include "core/rules/Currencies.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "core/session/ProfileValues.h"
#include "core/session/ProgressScope.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/GridBandHeader.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/navtree/NavDragRecord.h"

#include <QAction>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString ServicesPickSection = QStringLiteral("fmServices");
// The kind of the positions the add list hands a document: services.
constexpr int ServicePositions = 1;
constexpr int PriceDigits = -6;

// The tab picture of the add list for each picker image kind a document names.
int addPageImage(int kind)
{
    // Any kind but 1, 2 and 3 falls to piWaybillIn, so the tab has a picture for an unknown number
    // too.
    switch (kind) {
    case 1:
        return piWaybillOut;
    case 2:
        return piInvoice;
    case 3:
        return piCustomerOrder;
    default:
        return piWaybillIn;
    }
}

} // namespace

void TfmServices::setUpAddList()
{
    // The dataset gets its fields before the grid is set up on it, and the grid its model before
    // the footer and the selection signal are connected: setting a model gives a Qt view a new
    // selection model, and an earlier connection would be left on the old one.
    mdAdd = new TMemoryDataSet(this);
    mdAdd->setObjectName(QStringLiteral("mdAdd"));
    CreatePickList(*mdAdd);
    grdAdd = new TdnDBGrid(tsAdd);
    grdAdd->setObjectName(QStringLiteral("grdAdd"));
    auto *layout = new QVBoxLayout(tsAdd);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdAdd);
    SetUpPickListGrid(*grdAdd, *mdAdd, *grdMain, QStringLiteral("TfmServices"));
    setUpAddFooter(*layout);
    // The picture is fetched when the options window asks for it, so it is the one setDocContext
    // chose for the document.
    grdAdd->OnGetOptionsTitle = [this](GridView &, QString &title, QPixmap &image) {
        title = GetLangText(ServicesPickSection, QStringLiteral("SvcList"));
        image = pcMain->tabIcon(pcMain->indexOf(tsAdd)).pixmap(16);
    };
    // The filter brings the viewport's events to handleAddListEvent. Accepting drops is needed
    // too, as Qt sends no drag or drop events to a widget that does not accept them.
    grdAdd->viewport()->installEventFilter(this);
    grdAdd->viewport()->setAcceptDrops(true);
    connect(grdAdd->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActionList(); });
    pmAdd = new QMenu(this);
    pmAdd->setObjectName(QStringLiteral("pmAdd"));
    pmAdd->addAction(aAddSelectAll);
    pmAdd->addAction(aAddDel);
    pmAdd->addSeparator();
    pmAdd->addAction(aAddColOptions);
    grdAdd->setPopupMenu(pmAdd);
}

// A strip under the add grid, drawn like its header, holds one caption under
// the name column: the sum of the amounts, kept as the lines change.
void TfmServices::setUpAddFooter(QVBoxLayout &layout)
{
    // The function gives each column the index of its caption in the strip: 0, the only one, for
    // the name column, and -1 for no caption.
    ftAdd = new GridBandHeader(
        *grdAdd, [](const QString &column) { return column == QStringLiteral("colMatName") ? 0 : -1; }, tsAdd);
    ftAdd->setObjectName(QStringLiteral("ftAdd"));
    layout.addWidget(ftAdd);
    // The sum is taken over all lines each time instead of being adjusted, so it cannot drift:
    // lines of 1 and 2.5 give 3.5, and an empty list gives 0.
    const auto showTotal = [this] {
        const int amount = mdAdd->fieldByName(u"amount")->index();
        double total = 0;
        for (int row = 0; row < mdAdd->recordCount(); ++row)
            total += mdAdd->valueAt(row, amount).toDouble();
        ftAdd->setCaptions({formatNumber(total, QStringLiteral("0.00"))});
    };
    QAbstractItemModel *lines = grdAdd->model();
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(lines, changed, this, showTotal);
    connect(lines, &QAbstractItemModel::dataChanged, this, showTotal);
    // A reset replaces all rows without separate insert or remove signals, so it needs its own
    // connection.
    connect(lines, &QAbstractItemModel::modelReset, this, showTotal);
    showTotal();
}

int TfmServices::AddListCount() const
{
    // Counts as empty before setUpAddList has made the dataset.
    return mdAdd ? mdAdd->recordCount() : 0;
}

void TfmServices::setDocContext(const DocContextRecord &context)
{
    // Stored first, because SetCaptions and UpdateActionList below read it: one puts the currency
    // into the price caption, the other sets CurrentID by the add list.
    DocContext = context;
    // The details are of no use to a document: the add list is the only page.
    for (QWidget *page : {tsMain, tsNotes})
        pcMain->setTabVisible(pcMain->indexOf(page), false);
    const int addPage = pcMain->indexOf(tsAdd);
    pcMain->setTabVisible(addPage, true);
    pcMain->setTabIcon(addPage, ProgramIcon(addPageImage(context.pickImageKind)));
    pcMain->setCurrentWidget(tsAdd);
    // Undoes the hiding that SetParam or DoSomething did while no document was known.
    pcMain->show();
    SetCaptions();
    UpdateActionList();
}

void TfmServices::AddMatToDoc()
{
    if (!DocContext)
        return;
    const auto *model = dynamic_cast<const DataSetRows *>(grdMain->model());
    if (!model)
        return;
    // The dataset rows are collected before any line is added, so the loop does not depend on the
    // grid's selection staying the same.
    QList<int> rows;
    for (const QModelIndex &index : grdMain->selectionModel()->selectedRows()) {
        if (const int row = model->dataSetRow(index); row >= 0)
            rows.append(row);
    }
    if (rows.isEmpty())
        return;
    const auto value = [this](int row, QStringView field) {
        return cdsMain->valueAt(row, cdsMain->fieldByName(field)->index());
    };
    // A document without a currency is priced in the base currency; the same holds below for a
    // service without one.
    const int documentCurrency = DocContext->currid > 0 ? DocContext->currid : Profile().BaseCurrID;
    QStringList unpriced;
    {
        // Progress is shown only for more than one service. It and the freeze of the add list end
        // with this block, so the grid is live again before an amount is edited.
        std::optional<ProgressScope> progress;
        if (rows.size() > 1)
            progress.emplace(GetLangText(QStringLiteral("Common"), QStringLiteral("Executing")), int(rows.size()));
        const ControlsDisabled frozen(*mdAdd);
        for (const int row : rows) {
            const QString name = value(row, u"name").toString();
            if (progress)
                progress->step(name);
            const int currency = value(row, u"currid").toInt();
            // The factor turns the service's currency into the document's on the frame's date: a
            // price of 20 with a factor of 1.5 enters the line as 30.
            const double factor = CurrToCurr(Connection(), currency > 0 ? currency : Profile().BaseCurrID,
                                              documentCurrency, OnDate.date());
            // A missing rate never enters the price: the line comes without one.
            double price = 0;
            // NoRate is a marker and no factor, so it is tested before the multiplication. The
            // service is still added, with price 0, and its name is kept for the warning.
            if (factor == NoRate)
                unpriced.append(name);
            else
                price = RoundToDigits(PriceDigits, value(row, u"price").toDouble() * factor);
            AppendPickLine(*mdAdd, {.matid = value(row, u"svcid").toInt(), .name = name, .amount = 1, .price = price,
                                    .artikul = value(row, u"artikul").toString(), .mid = value(row, u"mid").toInt(),
                                    .msrname = value(row, u"msrname").toString()});
        }
    }
    // The lines were appended, so the last one is the newest: with 3 lines it is row 2. Its
    // amount, preset to 1, is opened for editing.
    EditAmountOf(*grdAdd, mdAdd->recordCount() - 1);
    UpdateActionList();
    // One message names all services without a rate, after the lines are in, instead of stopping
    // the loop for each.
    if (!unpriced.isEmpty())
        ShowMessageDlg(GetLangText(ServicesPickSection, QStringLiteral("NoRateForPrice"))
                           .arg(QLocale().toString(OnDate.date(), QLocale::ShortFormat), unpriced.join(QStringLiteral(", "))),
                       mdkWarning, mdbOk);
}

void TfmServices::RemoveAddLines()
{
    RemoveSelectedLines(*grdAdd, *mdAdd);
    // Removing lines may empty the list, and the mark in CurrentID depends on its count.
    UpdateActionList();
}

// The add list takes services dropped from the list.
bool TfmServices::handleAddListEvent(QEvent *event)
{
    // True ends the event here; false lets the base's filter and the grid have it, as a resize
    // must.
    switch (event->type()) {
    case QEvent::Resize:
        AdjustGrid(grdAdd, QStringLiteral("colMatName"));
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(drag->mimeData());
        // Only rows dragged from a grid with this list's name are accepted, and only while there
        // is a document to gather for.
        if (record && record->SourceGrid == grdMain->objectName() && DocContext)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // The event is consumed even when the drag is refused, so the grid's own drag handling
        // cannot change the answer.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(drop->mimeData());
        if (record && record->SourceGrid == grdMain->objectName()) {
            drop->acceptProposedAction();
            // The record only tells where the drag began. The lines are made from the list's
            // current selection, as with a double click, and AddMatToDoc itself does nothing
            // without a document.
            runReporting([this] { AddMatToDoc(); });
        }
        return true;
    }
    default:
        return false;
    }
}

// In a document pick Select takes the add list, which must hold a line.
bool TfmServices::HasOwnSelectRule() const
{
    return DocContext.has_value();
}

bool TfmServices::CanSelect() const
{
    // A document pick looks at the add list alone, whatever row is focused; a plain pick needs the
    // id of a service.
    return DocContext ? AddListCount() > 0 : CurrentID > 0;
}

bool TfmServices::SendPickAnswer(IPickCaller *caller, int frameKind)
{
    // False tells the caller that nothing was sent, which is the result for a plain pick.
    if (!DocContext || !caller)
        return false;
    // All lines of the add list are handed over, not just the selected ones.
    caller->WMPickList(GoodsPickList{ServicePositions, PickLines(*mdAdd)}, frameKind);
    return true;
}
