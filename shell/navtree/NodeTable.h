#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class TDataSet;

// One row of the navigation node table.
struct NodeRow
{
    int id = 0;
    int pid = 0;  // a top-level row's is its own id
    QString name;
    std::optional<int> funid;  // none on grouping rows
    int gtype = 0;
    int imageindex = -1;
    int disabledindex = -1;
    int isgroup = 0;
    int showintree = 0;
    int showexpanded = 0;
    int visible = 1;

    bool isTopLevel() const { return id == pid; }
};
using NodeRows = std::vector<NodeRow>;

// The rows of an open node table, in its order.
NodeRows ReadNodeRows(TDataSet &table);

// Which rows of the node table a tree shows, and where.
class NodeTableRules
{
public:
    NodeTableRules(const NodeRows &rows, int viewType, bool picker);

    int rootId() const { return m_rootId; }
    int rootGroupType() const { return m_rootGType; }

    // Shown at all: visible rows in a navigation window, every row in a picker.
    bool isShown(const NodeRow &row) const;
    // A row of the level under node `parentId`.
    bool isChildOf(const NodeRow &row, int parentId, bool showPrices) const;
    // A row of the root level.
    bool isRoot(const NodeRow &row) const;
    // The root level of this view ends after its first root (finance pickers).
    bool stopsAfterFirstRoot() const;
    // The root becomes MainNode.
    bool isMainRoot(const NodeRow &row) const;
    // The root is expanded when it is added.
    bool expandsRoot(const NodeRow &row, bool canView) const;
    // The view has the extra "main" root of the row of group type -10.
    bool hasExtraMainRoot() const;

    // Roots of the stock view beside the stock root, never shown in a picker.
    static bool isExtraStockRoot(int gtype);

private:
    int m_viewType;
    bool m_picker;
    int m_rootGType;
    int m_rootId;
};

// The ids of a group table's path from the top group down to `grpId`, by each
// group's parent (a top group is its own parent). A group missing from the
// table, or a chain that comes back to an id already on the path, ends the
// path there; an unknown `grpId` gives none.
QList<int> GroupPath(const QHash<int, int> &parentOf, int grpId);
