#pragma once

#include "kit/grid/GridItemDelegate.h"

class QAbstractItemView;

// How the pick list draws its lines: in the focused line every cell but the
// focused one, and the focused cell while it is not selected, on grey; a
// selected focused cell in the highlight colour only when it cannot be edited,
// so that the quantity and the price being typed stand out; texts in the
// window-text colour except in a focused, selected cell.
class PickListDelegate : public GridItemDelegate
{
    Q_OBJECT
public:
    PickListDelegate(const QAbstractItemView &grid, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const QAbstractItemView &m_grid;
};
