#pragma once

#include <QStyledItemDelegate>

// How a grid draws its cells: no focus frame, group rows on the header colour,
// and a hint with the whole text of a cell whose text does not fit.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the cell's text is wider than the room its column gives it.
    bool isTextCutOff(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
