#pragma once

#include "kit/grid/GridItemDelegate.h"

#include <functional>

// How the positions grid of an outgoing document draws its rows: a row that
// `isRed` names (a goods position without batches while posting) in red;
// a selected row keeps the selection's colours.
class UnbatchedRowsDelegate : public GridItemDelegate
{
    Q_OBJECT
public:
    UnbatchedRowsDelegate(std::function<bool(int row)> isRed, QObject *parent);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    std::function<bool(int row)> m_isRed;
};
