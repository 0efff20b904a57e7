/*
 * Finds nodes by the text of a dataset field and offers small helpers to fit a column and open a
 * tree. Both searches first turn the field name into a column through the header data, lower-case
 * the wanted text once, and then compare node by node. FindNodeTr goes down into the children of
 * the rows, while FindNode stays on the top level and can run in either direction.
 */
#include "kit/grid/GridUtilities.h"

#include "common/Trace.h"
#include "core/data/DataSetHelpers.h"
#include "kit/grid/GridRoles.h"
#include "kit/grid/GridView.h"

#include <QLocale>

namespace {

// Field names are compared without regard to case, and the first column that shows the field wins.
// A view without a model gives -1, which ends both searches early.
int columnOfField(const QAbstractItemModel *model, const QString &fieldName)
{
    if (!model)
        return -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, ColumnFieldRole).toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// `wanted` is lower-cased already.
bool matches(const QString &nodeText, const QString &wanted, int searchType)
{
    const QString text = QLocale().toLower(nodeText);
    switch (searchType) {
    case SearchWholeText:
        return text == wanted;
    case SearchContains:
        return text.contains(wanted);
    case SearchBeginning:
        return text.startsWith(wanted);
    // A search type outside NodeSearchType matches nothing, so the search ends with an invalid
    // index.
    default:
        return false;
    }
}

QModelIndex findInBranch(const QAbstractItemModel *model, const QModelIndex &node, int column, const QString &wanted,
                         int searchType)
{
    if (matches(node.data().toString(), wanted, searchType))
        return node;
    // Child rows hang on the first column's index by Qt's convention, whichever column is being
    // searched.
    const QModelIndex parent = node.siblingAtColumn(0);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex found = findInBranch(model, model->index(row, column, parent), column, wanted, searchType);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

} // namespace

void AdjustGrid(GridView *grid, const QString &column)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "AdjustGrid");
    grid->FitColumn(column);
}

QModelIndex FindNodeTr(const QTreeView *treeList, const QString &fieldName, const QString &text, int afterIndex,
                       int searchType)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "FindNodeTr");
    const QAbstractItemModel *model = treeList->model();
    const int column = columnOfField(model, fieldName);
    if (column < 0)
        return QModelIndex();
    const QString wanted = QLocale().toLower(text);
    // An afterIndex of 2 starts at row 3; -1 or anything lower starts at row 0.
    for (int row = std::max(afterIndex + 1, 0); row < model->rowCount(); ++row) {
        const QModelIndex found = findInBranch(model, model->index(row, column), column, wanted, searchType);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

QModelIndex FindNode(const QAbstractItemView *grid, const QString &fieldName, const QString &text, int searchType,
                     int fromIndex, bool forward)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "FindNode");
    const QAbstractItemModel *model = grid->model();
    const int column = columnOfField(model, fieldName);
    if (column < 0)
        return QModelIndex();
    const QString wanted = QLocale().toLower(text);
    const int step = forward ? 1 : -1;
    // The row `fromIndex` itself is not tested: from 4 backward the rows 3, 2, 1, 0 are. To cover
    // the whole grid, start forward from -1 or backward from the row count.
    for (int row = fromIndex + step; row >= 0 && row < model->rowCount(); row += step) {
        const QModelIndex node = model->index(row, column);
        const QString nodeText = node.data().toString();
        // Trimming applies to the node's text alone, so blanks around the wanted text still count
        // in the comparison.
        if (matches(searchType == SearchWholeText ? nodeText : nodeText.trimmed(), wanted, searchType))
            return node;
    }
    return QModelIndex();
}

void ExpandAll(QTreeView *treeList)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "ExpandAll");
    treeList->expandAll();
}
