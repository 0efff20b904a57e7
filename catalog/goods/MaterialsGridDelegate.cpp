/*
 * Changes how a goods cell is drawn after the base delegate has filled in the style option.
 * Columns are recognised by the name in the header's ColumnNameRole, so moving a column does not
 * break the rules. The archive flag is read from the list's dataset, which must outlive this
 * delegate's use of the reference.
 */
#include "catalog/goods/MaterialsGridDelegate.h"

#include "catalog/goods/fMaterials.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/GridRoles.h"
#include "kit/model/DataSetRows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QStyleOptionViewItem>

MaterialsGridDelegate::MaterialsGridDelegate(const TfmMaterials &list, QObject *parent)
    : GridItemDelegate(parent), m_list(list)
{
}

void MaterialsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    GridItemDelegate::initStyleOption(option, index);
    const bool selected = option->state.testFlag(QStyle::State_Selected);
    const QString column = columnName(index);
    if (column == u"colNum") {
        option->font.setPointSize(7);
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    // Names and articles stand off the grid line by a blank.
    if (column == u"colName" || column == u"colArtikul")
        option->text.prepend(u' ');
    if (column.startsWith(u"colPT"))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    // Font, alignment and text are already set for selected rows; leaving here skips just the grey
    // text colour.
    if (selected)
        return;
    if (column == u"colNum" || isArchived(index))
        option->palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Dark));
}

bool MaterialsGridDelegate::isArchived(const QModelIndex &index) const
{
    const TdnClientDataSet &goods = *m_list.cdsMaterials;
    const int row = DataSetRowOf(index);
    if (row < 0 || !goods.isActive())
        return false;
    // findField may give null, and a dataset without ARCHIVED then counts its rows as not
    // archived.
    const TField *archived = goods.findField(u"ARCHIVED");
    return archived && goods.valueAt(row, archived->index()).toInt() == 1;
}

QString MaterialsGridDelegate::columnName(const QModelIndex &index) const
{
    return index.model()->headerData(index.column(), Qt::Horizontal, ColumnNameRole).toString();
}
