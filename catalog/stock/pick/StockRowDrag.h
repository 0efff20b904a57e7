#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QMimeData;
class QMouseEvent;
class TdnDBGrid;
struct GoodsDragRecord;

// Rows move between the stock view's main list and its pick list by dragging:
// the chosen rows of one grid, dropped on the other, are added to the pick
// list or taken off it. One of these serves one grid: it starts the drags of
// that grid's chosen rows and takes the drops of rows from `source`, whose
// chosen rows `dropped` then reads. A press on a chosen row keeps the other
// chosen rows, so that all of them can be dragged; a press and a move is a
// drag, not a widened choice.
class StockRowDrag : public QObject
{
public:
    StockRowDrag(TdnDBGrid &grid, const TdnDBGrid &source, int frameKind, std::function<void()> dropped);

    // What a drag of the chosen rows of `grid` carries.
    static GoodsDragRecord RecordOf(const TdnDBGrid &grid, int frameKind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mouseMoved(const QMouseEvent &mouse);
    bool takesDrop(const QMimeData *data) const;

    TdnDBGrid &m_grid;
    const TdnDBGrid &m_source;
    int m_frameKind;
    std::function<void()> m_dropped;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_dragging = false;
};
