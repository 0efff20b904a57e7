/*
 * Copies the rows of the node table into plain structs and decides from them, for one view type
 * and for a navigation window or a picker, which rows a tree shows and at which level.
 * ReadNodeRows comes first, because the constructor of the rules searches its result for the root
 * row. After that the predicates answer from the row they are given and the members set there,
 * without going back to the table. GroupPath is independent of both and walks the parent links of
 * a group table.
 */
#include "shell/navtree/NodeTable.h"

#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"
#include "shell/navtree/TreeItemInfo.h"

#include <QSet>

#include <algorithm>

namespace {

// Functions never shown as children, and the one shown only with the right
// to see purchase prices.
constexpr int HiddenFunction1 = 18;
constexpr int HiddenFunction2 = 33;
constexpr int PricesFunction = 31;

int intOf(TDataSet &table, QStringView name, int fallback)
{
    const TField *field = table.findField(name);
    return field && !field->isNull() ? field->asInteger() : fallback;
}

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// View types whose roots are the rows of their root id or root group type.
bool rootsByGroupType(int viewType)
{
    return viewType >= 1 && viewType <= 33 && !isOneOf(viewType, {5, 18, 21, 22});
}

} // namespace

NodeRows ReadNodeRows(TDataSet &table)
{
    NodeRows rows;
    rows.reserve(std::size_t(table.recordCount()));
    for (table.first(); !table.eof(); table.next()) {
        NodeRow row;
        row.id = intOf(table, u"id", 0);
        // A row without a pid falls back to its own id and so counts as top-level: id 7 with a
        // null pid is read as pid 7.
        row.pid = intOf(table, u"pid", row.id);
        row.name = table.fieldByName(u"name")->asString();
        if (const TField *funid = table.findField(u"funid"); funid && !funid->isNull())
            row.funid = funid->asInteger();
        row.gtype = intOf(table, u"gtype", 0);
        row.imageindex = intOf(table, u"imageindex", -1);
        row.disabledindex = intOf(table, u"disabledindex", -1);
        row.isgroup = intOf(table, u"isgroup", 0);
        row.showintree = intOf(table, u"showintree", 0);
        row.showexpanded = intOf(table, u"showexpanded", 0);
        row.visible = intOf(table, u"visible", 1);
        rows.push_back(row);
    }
    // The loop leaves the cursor past the last row, so it is put back on the first for whoever
    // uses the table next.
    table.first();
    return rows;
}

NodeTableRules::NodeTableRules(const NodeRows &rows, int viewType, bool picker)
    : m_viewType(viewType), m_picker(picker), m_rootGType(RootGroupType(viewType)), m_rootId(-1)
{
    if (m_rootGType == -1)
        return;
    const auto root = std::find_if(rows.begin(), rows.end(),
                                   [this](const NodeRow &row) { return row.gtype == m_rootGType; });
    // Without a row of the root group type, the type number itself serves as the root id. That
    // keeps -1 for views without a root group type, where isRoot takes the top-level rows.
    m_rootId = root != rows.end() ? root->id : m_rootGType;
}

bool NodeTableRules::isShown(const NodeRow &row) const
{
    return m_picker || row.visible == 1;
}

bool NodeTableRules::isChildOf(const NodeRow &row, int parentId, bool showPrices) const
{
    if (!isShown(row) || row.pid != parentId || row.isTopLevel())
        return false;
    // An empty funid compares unequal to every number, so grouping rows pass these tests.
    if (row.funid == HiddenFunction1 || row.funid == HiddenFunction2)
        return false;
    return showPrices || row.funid != PricesFunction;
}

bool NodeTableRules::isRoot(const NodeRow &row) const
{
    if (!isShown(row))
        return false;
    const bool chosen = (m_rootId == -1 && row.isTopLevel())
                        || (m_viewType == 5 && isOneOf(row.gtype, {gtStockRoot, 150, 160, 170, 250, 251}))
                        || (m_viewType == 18 && isOneOf(row.id, {31, 62, 67}))
                        || ((row.id == m_rootId || row.gtype == m_rootGType) && rootsByGroupType(m_viewType));
    return chosen && !(m_picker && isExtraStockRoot(row.gtype));
}

bool NodeTableRules::stopsAfterFirstRoot() const
{
    return m_picker && m_rootId == gtFinanceRoot;
}

bool NodeTableRules::isMainRoot(const NodeRow &row) const
{
    return isOneOf(m_viewType, {1, 5, 6}) && !isExtraStockRoot(row.gtype);
}

bool NodeTableRules::expandsRoot(const NodeRow &row, bool canView) const
{
    if (canView && row.showexpanded == 1)
        return true;
    return m_picker && isOneOf(m_viewType, {6, 8, 16});
}

bool NodeTableRules::hasExtraMainRoot() const
{
    return isOneOf(m_viewType, {1, 2, 5});
}

bool NodeTableRules::isExtraStockRoot(int gtype)
{
    return isOneOf(gtype, {150, 160, 170, 171, 172, 250, 251});
}

QList<int> GroupPath(const QHash<int, int> &parentOf, int grpId)
{
    QList<int> path;
    QSet<int> seen;
    // With the parents 9 to 4, 4 to 1 and 1 to 1, group 9 gives 1, 4, 9: ids are met from the
    // bottom up and put in front.
    for (int id = grpId; parentOf.contains(id) && !seen.contains(id); id = parentOf.value(id)) {
        seen.insert(id);
        path.prepend(id);
        if (parentOf.value(id) == id)
            break;
    }
    return path;
}
