#pragma once

#include "catalog/goods/edit/GoodsListRows.h"

#include <QList>

class TdnSocketConnection;
class TkxTreeNode;

// Deleting goods of the goods list.

// How many documents and other records name goods `matid` (the server counts
// every table that does); any of them keeps the goods from being deleted.
int GoodsRefCount(TdnSocketConnection &connection, int matid);

struct GoodsDeleteResult
{
    bool confirmed = false;  // the user agreed to delete
    QList<int> deleted;
};

// Deletes the goods among `selected` in their order, with their pictures and
// web-shop values; subgroup rows are left aside. Goods that other records name
// are refused with a message: a single one stops the delete before the
// question, among several they are skipped. A delete the server refuses stops a
// single delete; among several the user chooses to go on or stop.
GoodsDeleteResult DeleteGoods(TdnSocketConnection &connection, const QList<GoodsListRow> &selected);

// Takes the goods among `selected` out of the web-shop catalogue group `node`
// after the same question as DeleteGoods; they stay in the catalogue. Answers
// whether the user agreed. Errors of the server reach the caller.
bool RemoveFromWebGroup(TkxTreeNode &node, const QList<GoodsListRow> &selected);

// The row (0-based, counted before the delete) the list's cursor moves to
// after row `deletedRow` of `rowCount` rows was deleted: the one before when
// it was the last row but not the only one, else the one after; -1 when no
// row is left.
int RowAfterDelete(int deletedRow, int rowCount);
