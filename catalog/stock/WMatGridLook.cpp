/*
 * Lets a caller restyle a grid's cells through a callback and reads dataset fields as plain
 * doubles. Installing a look swaps the grid's delegate for one in which the base class fills the
 * style option first and the callback then changes it. The two readers give 0 for a missing field
 * as well as for a null one.
 */
#include "catalog/stock/WMatGridLook.h"

#include "common/Trace.h"
#include "kit/grid/GridItemDelegate.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "platform/data/TDataSet.h"

namespace {

class WMatGridDelegate : public GridItemDelegate
{
public:
    WMatGridDelegate(TdnDBGrid &grid, WMatCellLook look) : GridItemDelegate(&grid), m_grid(grid), m_look(std::move(look)) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        const int row = DataSetRowOf(index);
        const TDataSet *dataSet = m_grid.dataSet();
        if (row < 0 || !dataSet)
            return;
        try {
            m_look(*dataSet, row, m_grid.columnName(index.column()), *option);
        } catch (const std::exception &) {
            TraceMsg(QStringLiteral("\"%1\" convert error").arg(option->text));
        }
    }

private:
    TdnDBGrid &m_grid;
    WMatCellLook m_look;
};

} // namespace

void SetWMatGridLook(TdnDBGrid &grid, WMatCellLook look)
{
    QAbstractItemDelegate *plain = grid.itemDelegate();
    grid.setItemDelegate(new WMatGridDelegate(grid, std::move(look)));
    // Qt views do not own their delegate, so the replaced one is deleted here, after the grid has
    // let go of it.
    delete plain;
}

double RowFloat(const TDataSet &rows, int row, QStringView field)
{
    const TField *found = rows.findField(field);
    if (!found)
        return 0;
    const QVariant value = rows.valueAt(row, found->index());
    return value.isNull() ? 0 : value.toDouble();
}

double FieldFloat(const TDataSet &row, QStringView field)
{
    const TField *found = row.findField(field);
    return !found || found->isNull() ? 0 : found->asFloat();
}
