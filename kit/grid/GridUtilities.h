#pragma once

#include <QModelIndex>
#include <QString>

class GridView;
class QAbstractItemView;
class QTreeView;

// How a node's text is compared with a searched text, both lower-cased first.
enum NodeSearchType { SearchWholeText = 0, SearchContains = 1, SearchBeginning = 2 };

// Widens `column` so that the grid's shown columns fill its width.
void AdjustGrid(GridView *grid, const QString &column);

// The first node of a tree list whose text in the column of `fieldName`
// matches: the top-level nodes after `afterIndex` in order, each tested before
// its children, depth first. Invalid when none matches or no column shows the
// field.
QModelIndex FindNodeTr(const QTreeView *treeList, const QString &fieldName, const QString &text, int afterIndex,
                       int searchType);

// The first top-level row of a grid after `fromIndex` (forward) or before it
// (backward) whose text in the column of `fieldName` matches; the text is
// trimmed for the contains and beginning searches. Invalid when none matches
// or no column shows the field.
QModelIndex FindNode(const QAbstractItemView *grid, const QString &fieldName, const QString &text, int searchType,
                     int fromIndex, bool forward);

// Opens every node of a tree list with all its descendants.
void ExpandAll(QTreeView *treeList);
