/*
 * Copies rows of the goods dataset into plain GoodsListRow values, which callers can keep while
 * the dataset changes, and filters such lists down to goods.
 */
#include "catalog/goods/edit/GoodsListRows.h"

#include "platform/data/TDataSet.h"

GoodsListRow ReadGoodsListRow(const TDataSet &cdsMaterials, int row)
{
    // The lookups below name no row themselves: the reader directs them to `row` while it lives,
    // so it has to be created before the first read.
    const TDataSet::RowReader reader(cdsMaterials, row);
    auto text = [&cdsMaterials](QStringView name) { return cdsMaterials.fieldByName(name)->asString(); };
    auto number = [&cdsMaterials](QStringView name) { return cdsMaterials.fieldByName(name)->asInteger(); };
    GoodsListRow read;
    read.matid = number(u"MATID");
    read.mtype = number(u"MTYPE");
    read.name = text(u"NAME");
    read.artikul = text(u"ARTIKUL");
    // Only the value 1 counts as archived.
    read.archived = number(u"ARCHIVED") == 1;
    read.mid = number(u"MID");
    read.shortName = text(u"SHORTNAME");
    read.producer = text(u"PRODUCER");
    read.barcode = text(u"BARCODE");
    read.wid = number(u"WID");
    return read;
}

QList<GoodsListRow> ReadGoodsListRows(const TDataSet &cdsMaterials, const QList<int> &rows)
{
    QList<GoodsListRow> read;
    for (int row : rows)
        read.append(ReadGoodsListRow(cdsMaterials, row));
    return read;
}

QList<GoodsListRow> GoodsRowsOnly(const QList<GoodsListRow> &rows)
{
    QList<GoodsListRow> goods;
    for (const GoodsListRow &row : rows) {
        if (row.isGoods())
            goods.append(row);
    }
    return goods;
}
