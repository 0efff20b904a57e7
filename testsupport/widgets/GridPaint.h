#pragma once

#include "kit/grid/GridView.h"
#include "kit/model/DataSetRows.h"

#include <QColor>
#include <QHash>
#include <QImage>

#include <cstdlib>

// How a cell of a grid is painted: the colour most of it has, and how many
// of its pixels are much lighter than that (light text on a dark ground).
struct CellPaint
{
    QColor background;
    int lightPixels = 0;
};

// The cell of dataset row `row` in `column` on `image`, a grab of the grid's viewport.
inline CellPaint paintOf(const QImage &image, const GridView &grid, int row, const char *column)
{
    const auto *rows = dynamic_cast<const DataSetRows *>(grid.model());
    // Only the part of the cell inside the viewport is painted.
    const QRect cell =
        grid.visualRect(rows->indexOfDataSetRow(row, grid.sectionOf(QLatin1StringView(column)))) & image.rect();
    QHash<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    CellPaint paint;
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(most))
            most = it.key();
    }
    paint.background = QColor::fromRgb(most);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (QColor::fromRgb(it.key()).lightness() > paint.background.lightness() + 60)
            paint.lightPixels += it.value();
    }
    return paint;
}

// The style may shade a colour a little from top to bottom.
inline bool nearColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
        && std::abs(a.blue() - b.blue()) <= 8;
}
