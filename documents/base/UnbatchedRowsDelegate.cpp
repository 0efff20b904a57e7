/*
 * Turns the text of chosen rows red on top of the base grid style.
 */
#include "documents/base/UnbatchedRowsDelegate.h"

#include "kit/model/DataSetRows.h"

#include <QStyleOptionViewItem>

UnbatchedRowsDelegate::UnbatchedRowsDelegate(std::function<bool(int row)> isRed, QObject *parent)
    : GridItemDelegate(parent), m_isRed(std::move(isRed))
{
}

void UnbatchedRowsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first, since it fills the option whose state and palette are used below.
    GridItemDelegate::initStyleOption(option, index);
    if (option->state.testFlag(QStyle::State_Selected))
        return;
    // A negative row is not handed to the predicate.
    const int row = DataSetRowOf(index);
    if (row >= 0 && m_isRed(row))
        option->palette.setColor(QPalette::Text, Qt::red);
}
