// The goods list as a pick for a document: the pick list and the answers of
// the pick window.

#include "catalog/goods/fMaterials.h"

#include "catalog/goods/edit/GoodsListRows.h"
#include "catalog/goods/pick/AddGoodsToPickList.h"
#include "catalog/goods/pick/PickListData.h"
#include "catalog/goods/pick/PickListGrid.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/GridUtilities.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TMemoryDataSet.h"
#include "shell/navtree/NavDragRecord.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fmMaterials");
// The pick window's hint waits for the window to settle.
constexpr int HintDelayMs = 250;

QString text(const QString &section, const QString &key)
{
    return GetLangText(section, key);
}

QString shortText(const QString &value)
{
    return value.left(GoodsPickRecord::MaxTextLength);
}

// Moving goods between the list and the pick list by dragging: rows of the
// list dropped on the pick list are added, lines of the pick list dragged out
// (onto the list, which removes them) carry the pick list's name.
class PickListDragging : public QObject
{
public:
    // The list owns the filter as its parent, so the reference to it stays good for the filter's
    // life.
    explicit PickListDragging(TfmMaterials &list) : QObject(&list), m_list(list) {}

protected:
    // Answering true keeps an event from the grid's viewport. Presses, releases and resizes are
    // only watched and go on to it, so selecting lines works as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Only a left press arms a drag; a press of another button disarms it.
            m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            m_pressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
            return false;
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            return false;
        case QEvent::MouseMove:
            return startDrag(*static_cast<QMouseEvent *>(event));
        case QEvent::Resize:
            // The columns are fitted again, with the name column given to AdjustGrid, each time
            // the viewport changes size.
            AdjustGrid(m_list.grdMats, QStringLiteral("colMatName"));
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (fromList(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (fromList(drop->mimeData())) {
                drop->acceptProposedAction();
                // The dropped record only proves where the drag came from. What is added is the
                // list's current selection, which AddMatToDoc reads for itself.
                m_list.AddMatToDoc();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool fromList(const QMimeData *data) const
    {
        // Data without a goods record and drags from other grids, the pick list itself included,
        // answer false.
        const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(data);
        return record && record->SourceGrid == m_list.dbgMaterials->objectName();
    }
    bool startDrag(const QMouseEvent &mouse)
    {
        // A drag needs an armed press, the left button still held and enough distance. With a
        // start distance of 10, a move by 6 and 3 makes 9 and waits, while 6 and 4 makes 10 and
        // starts.
        if (!m_pressed || !(mouse.buttons() & Qt::LeftButton)
            || (mouse.position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Disarmed before exec, which runs until the drop, so that one press starts at most one
        // drag even if the release never reaches this filter.
        m_pressed = false;
        const int count = int(m_list.grdMats->selectionModel()->selectedRows().size());
        if (count == 0)
            return false;
        // The record carries no ids: the list recognises the source grid by name and then removes
        // the lines selected here.
        GoodsDragRecord record;
        record.Caption = QString::number(count) + u' ' + text(Section, QStringLiteral("MatREx"));
        record.SourceGrid = m_list.grdMats->objectName();
        record.FrameKind = fkGoods;
        auto *drag = new QDrag(m_list.grdMats);
        drag->setMimeData(record.toMimeData());
        drag->exec(Qt::MoveAction);
        return true;
    }

    TfmMaterials &m_list;
    QPoint m_pressPosition;
    bool m_pressed = false;
};

} // namespace

// Builds the pick list's table, grid and menu. The page tsAdd, the goods grid and the three
// actions must exist by now, and setDocContext and AddMatToDoc need what is made here.
void TfmMaterials::setUpPickList()
{
    mdMats = new TMemoryDataSet(this);
    mdMats->setObjectName(QStringLiteral("mdMats"));
    // The table gets its fields before the grid is bound to them further down.
    CreatePickList(*mdMats);
    grdMats = new TdnDBGrid(tsAdd);
    grdMats->setObjectName(QStringLiteral("grdMats"));
    auto *layout = new QVBoxLayout(tsAdd);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdMats);
    SetUpPickListGrid(*grdMats, *mdMats, *dbgMaterials, QStringLiteral("TfmMaterials"));
    grdMats->OnGetOptionsTitle = [](GridView &, QString &title, QPixmap &) {
        title = text(Section, QStringLiteral("MatList"));
    };
    // The filter sits on the viewport because Qt delivers an item view's mouse and drop events
    // there, not to the view itself.
    grdMats->viewport()->installEventFilter(new PickListDragging(*this));
    grdMats->viewport()->setAcceptDrops(true);
    // Connected after the grid has received its data set, because a Qt view gets a new selection
    // model together with a new model.
    connect(grdMats->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActionList(); });

    pmMats = new QMenu(this);
    pmMats->setObjectName(QStringLiteral("pmMats"));
    pmMats->addAction(aMatsSelectAll);
    pmMats->addAction(aMatsDel);
    pmMats->addSeparator();
    pmMats->addAction(aMatsColOptions);
    grdMats->setPopupMenu(pmMats);
    aMatsDel->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Keeps Shift+Delete to the widgets the action belongs to, so that the keys do not delete pick
    // lines while the focus is elsewhere in the window.
    aMatsDel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Each action runs its work through runReporting, as the drag and drop handlers of the list
    // do.
    const auto on = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work = std::move(work)] { runReporting(work); });
    };
    on(aMatsDel, [this] { RemovePickLines(); });
    on(aMatsSelectAll, [this] { grdMats->selectAll(); });
    on(aMatsColOptions, [this] { grdMats->ShowColOptions(); });
    grdMats->setColumnCaption(QStringLiteral("colMatName"), text(QStringLiteral("fmWaybill"), QStringLiteral("Name")));
    grdMats->setColumnCaption(QStringLiteral("colAmount"), text(QStringLiteral("fmWaybill"), QStringLiteral("Amount")));
    aMatsDel->setText(text(CommonTexts, QStringLiteral("Del")));
    aMatsSelectAll->setText(text(CommonTexts, QStringLiteral("SelectAll")));
    aMatsColOptions->setText(text(CommonTexts, QStringLiteral("ColOptions")) + QStringLiteral("..."));
}

bool TfmMaterials::HasDocContext() const
{
    return DocContext.has_value();
}

// Answers 0 as long as setUpPickList has not made the table, so callers need not test for it.
int TfmMaterials::PickListCount() const
{
    return mdMats ? mdMats->recordCount() : 0;
}

// Answers false while there is no grid or no selection model yet; only lines selected over their
// whole width count.
bool TfmMaterials::PickListHasSelection() const
{
    return grdMats && grdMats->selectionModel() && !grdMats->selectionModel()->selectedRows().isEmpty();
}

void TfmMaterials::SetParam(int param)
{
    TdnBaseFrame::SetParam(param);
    // The pages are hidden in just one case: pick mode with parameter 0 and no document. A
    // document keeps them visible because the pick list is one of them.
    pcMain->setVisible(!PickMode || param != 0 || HasDocContext());
}

// Turns the list into a pick for a document. It needs the grid from setUpPickList, and from here
// on HasDocContext answers true, which among other things stops DoPaste.
void TfmMaterials::setDocContext(const DocContextRecord &context)
{
    DocContext = context;
    grdMats->setColumnCaption(QStringLiteral("colPrice"), text(QStringLiteral("fmWaybill"), QStringLiteral("Price")) +
                                                              QStringLiteral(", ") + context.currencyShortName);
    // The detail pages are not filled for a document: they leave the page
    // control, so that the pick list is its first page whatever is shown first.
    for (int page = pcMain->count() - 1; page >= 0; --page) {
        // Pages are taken out from the last to the first, because removing one shifts those behind
        // it down and a rising index would skip some. A removed page is hidden as well, since
        // taking it out does not delete it.
        if (QWidget *shown = pcMain->widget(page); shown != tsAdd) {
            pcMain->removeTab(page);
            shown->hide();
        }
    }
    // The index is looked up only now, after the removals may have changed it.
    pcMain->setTabVisible(pcMain->indexOf(tsAdd), true);
    pcMain->setCurrentWidget(tsAdd);
    pcMain->show();
    UpdateActionList();
}

void TfmMaterials::SelectRecord()
{
    TdnBaseFrame::SelectRecord();
}

void TfmMaterials::WMVeltoShowModal()
{
    // The document is tested when the timer fires, so a context set during the delay still brings
    // the hint. With the list as the timer's context object, nothing runs once the list is gone.
    QTimer::singleShot(HintDelayMs, this, [this] {
        if (HasDocContext())
            ShowMessageDlg(text(Section, QStringLiteral("MatsNote")), mdkInformation, mdbOk, QStringLiteral("MatsNote"),
                           true);
    });
}

void TfmMaterials::AddMatToDoc()
{
    if (!DocContext)
        return;
    const QList<GoodsListRow> rows = ReadGoodsListRows(*cdsMaterials, SelectedDataSetRows());
    // Nothing is added when the selection holds only subgroups and archived goods; focus and
    // editor then stay as they were.
    if (AddGoodsToPickList(Connection(), *DocContext, rows, *mdMats).isEmpty())
        return;
    // Only the last new line is opened for typing. Two goods added to three lines make five
    // records, so row 4 is edited and the line before it keeps the default amount.
    EditAmountOf(*grdMats, mdMats->recordCount() - 1);
    UpdateActionList();
}

void TfmMaterials::RemovePickLines()
{
    RemoveSelectedLines(*grdMats, *mdMats);
    UpdateActionList();
}

bool TfmMaterials::HasOwnSelectRule() const
{
    return false;
}

bool TfmMaterials::CanSelect() const
{
    return CurrentID > 0;
}

// Hands the result to the caller: a whole list for a document, otherwise the current item. Without
// a caller there is nobody to tell, which counts as success.
bool TfmMaterials::SendPickAnswer(IPickCaller *caller, int frameKind)
{
    if (!caller)
        return true;
    if (DocContext) {
        // For a document the lines are the entire answer; neither the refresh nor the single
        // record below is sent.
        caller->WMPickList(GoodsPickList{0, PickLines(*mdMats)}, frameKind);
        return true;
    }
    const TdnClientDataSet &rows = *cdsMaterials;
    // recNo counts from 1 and the rows from 0, hence the subtraction. With a closed table or no
    // current record an empty row stands in, so the texts sent are empty while CurrentID is still
    // passed on.
    const GoodsListRow row =
        rows.isActive() && rows.recNo() > 0 ? ReadGoodsListRow(rows, rows.recNo() - 1) : GoodsListRow{};
    caller->WMRefresh(CurrentID, frameKind);
    // The three texts are cut to the record's maximum length before they are sent; shorter ones go
    // unchanged.
    caller->WMPickRecord({CurrentID, shortText(row.name), shortText(row.artikul), shortText(row.shortName), row.wid},
                         FrameKind);
    return true;
}
