#pragma once

#include <QHeaderView>
#include <functional>

// The column header of a grid. It can make room above its sections for a panel
// of the grid (the group panel), and it tells when a column header is dragged:
// sideways it moves the column as usual; dropped on the area that the grid
// names, it is handed to the grid instead and the column stays where it was.
class GridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Height asked for above the sections; the grid lays its panel there.
    void setReservedHeight(int height);
    int reservedHeight() const { return m_reservedHeight; }
    // Where a dragged header may be dropped for the grid, in global coordinates.
    void setDropArea(std::function<bool(const QPoint &globalPos)> isDropArea) { m_isDropArea = std::move(isDropArea); }

    QSize sizeHint() const override;

signals:
    void columnDragStarted(int section);
    // While dragged; `overDropArea` tells whether a release would drop it there.
    void columnDragMoved(int section, const QPoint &globalPos, bool overDropArea);
    void columnDragFinished(int section, const QPoint &globalPos, bool dropped);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isOnSectionEdge(int x) const;
    bool overDropArea(const QMouseEvent *event) const;
    void cancelSectionMove();

    int m_reservedHeight = 0;
    std::function<bool(const QPoint &)> m_isDropArea;
    int m_pressedSection = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};
