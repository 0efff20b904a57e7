#include "catalog/stock/pick/StockRowDrag.h"

#include "common/LangText.h"
#include "core/data/DeferredCall.h"
#include "kit/grid/dnDBGrid.h"
#include "shell/navtree/NavDragRecord.h"

#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

StockRowDrag::StockRowDrag(TdnDBGrid &grid, const TdnDBGrid &source, int frameKind, std::function<void()> dropped)
    : QObject(&grid), m_grid(grid), m_source(source), m_frameKind(frameKind), m_dropped(std::move(dropped))
{
    // A press on a chosen row leaves the choice alone until the release.
    m_grid.setDragEnabled(true);
    m_grid.viewport()->setAcceptDrops(true);
    m_grid.viewport()->installEventFilter(this);
}

GoodsDragRecord StockRowDrag::RecordOf(const TdnDBGrid &grid, int frameKind)
{
    const QModelIndexList names = grid.selectionModel()->selectedRows(grid.sectionOf(QStringLiteral("colName")));
    GoodsDragRecord record;
    record.Caption = names.size() == 1 ? names.first().data().toString().trimmed()
                                       : QString::number(names.size()) + u' ' +
                                             GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("MatREx"));
    record.SourceGrid = grid.objectName();
    record.FrameKind = frameKind;
    return record;
}

bool StockRowDrag::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier &&
                    m_grid.indexAt(mouse->position().toPoint()).isValid();
        m_pressPosition = mouse->position().toPoint();
        m_dragging = false;
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        // The release that ends a drag is the drag's, where the platform lets
        // it through: the grid would take it for a click on the row and
        // choose that row alone.
        return std::exchange(m_dragging, false);
    case QEvent::MouseMove:
        return mouseMoved(*static_cast<QMouseEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (takesDrop(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!takesDrop(drop->mimeData()))
            return true;
        drop->acceptProposedAction();
        // After the drag has ended: what the drop does may ask the user.
        callLater(this, [this] { m_dropped(); });
        return true;
    }
    default:
        return false;
    }
}

// Moves of a pressed button are the drag's: the grid would widen its choice
// with them, or start a drag of its own.
bool StockRowDrag::mouseMoved(const QMouseEvent &mouse)
{
    if (!m_pressed || !(mouse.buttons() & Qt::LeftButton))
        return false;
    if ((mouse.position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return true;
    m_pressed = false;
    if (m_grid.selectionModel()->selectedRows().isEmpty())
        return true;
    m_dragging = true;
    RecordOf(m_grid, m_frameKind).exec(&m_grid);
    return true;
}

bool StockRowDrag::takesDrop(const QMimeData *data) const
{
    const std::optional<GoodsDragRecord> record = GoodsDragRecord::fromMimeData(data);
    return record && record->SourceGrid == m_source.objectName() && record->FrameKind == m_frameKind;
}
