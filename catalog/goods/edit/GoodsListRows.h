#pragma once

#include <QList>
#include <QString>

class TDataSet;

// A row of the goods list (cdsMaterials) as its editing and picking commands
// read it. A row of kind 1 is a goods item; any other kind is a subgroup of
// the shown group, whose MATID is the group's id and names no goods at all.
struct GoodsListRow
{
    static constexpr int GoodsKind = 1;

    int matid = 0;
    int mtype = GoodsKind;
    QString name;
    QString artikul;
    bool archived = false;
    int mid = 0;
    QString shortName;  // of the measure
    QString producer;
    QString barcode;
    int wid = 0;

    bool isGoods() const { return mtype == GoodsKind; }
};

// Row `row` (0-based among the visible rows) of the goods list; the cursor stays.
GoodsListRow ReadGoodsListRow(const TDataSet &cdsMaterials, int row);
// Those `rows` in the given order, read as ReadGoodsListRow does.
QList<GoodsListRow> ReadGoodsListRows(const TDataSet &cdsMaterials, const QList<int> &rows);
// The goods rows among `rows`, in their order.
QList<GoodsListRow> GoodsRowsOnly(const QList<GoodsListRow> &rows);
