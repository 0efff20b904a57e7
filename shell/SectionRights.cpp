/*
 * Decides which sections of the main window a user may open. ReadUserTree copies the server's rows
 * into a flat list, IsFunEnabled searches that list downwards from the nodes of one group type,
 * and EnabledView picks a replacement for a section that is off. The search asks its caller's
 * canView about each function, so the rights themselves are not kept here.
 */
#include "shell/SectionRights.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QMultiHash>
#include <QSet>
#include <algorithm>

namespace {

class RightsWalk
{
public:
    RightsWalk(const UserTree &tree, const FunctionRight &canView) : m_tree(tree), m_canView(canView)
    {
        for (const UserTreeNode &node : tree) {
            // A root names itself as its parent: it is no child of its own.
            if (node.pid != node.id)
                m_children.insert(node.pid, node.id);
        }
    }

    // Searches depth first: the node's own function, then its children. A node met before answers
    // false, which is right only because the search stops at the first true, so an earlier visit
    // found nothing. Use a new RightsWalk for each question.
    bool holdsUsableFunction(int nodeId)
    {
        // The database refuses cycles; a tree read from elsewhere still ends.
        if (m_visited.contains(nodeId))
            return false;
        m_visited.insert(nodeId);
        for (const UserTreeNode &node : m_tree) {
            if (node.id == nodeId && node.funid && m_canView(*node.funid))
                return true;
        }
        const QList<int> children = m_children.values(nodeId);
        return std::any_of(children.begin(), children.end(), [this](int child) { return holdsUsableFunction(child); });
    }

private:
    // Both are references: the tree and the function must outlive the walk.
    const UserTree &m_tree;
    const FunctionRight &m_canView;
    QMultiHash<int, int> m_children;
    QSet<int> m_visited;
};

} // namespace

bool IsSectionView(int viewType)
{
    switch (viewType) {
    case vtRefs:
    case vtDocs:
    case vtReports:
    case vtService:
    case vtWarehouse:
    case vtFinances:
    case vtInternet:
        return true;
    default:
        return false;
    }
}

UserTree ReadUserTree(TdnSocketConnection &connection)
{
    const std::unique_ptr<TdnClientDataSet> rows = OpenProvider(connection, QStringLiteral("pUserTreeView_GetEx"), {});
    UserTree tree;
    for (rows->first(); !rows->eof(); rows->next()) {
        UserTreeNode node;
        node.id = rows->fieldByName(u"id")->asInteger();
        node.pid = rows->fieldByName(u"pid")->asInteger();
        const TField *funid = rows->fieldByName(u"funid");
        // A null stays an empty optional, so the search does not ask canView about a grouping
        // node.
        if (!funid->isNull())
            node.funid = funid->asInteger();
        node.gtype = rows->fieldByName(u"gtype")->asInteger();
        tree.append(node);
    }
    return tree;
}

bool IsFunEnabled(const UserTree &tree, int gtype, const FunctionRight &canView)
{
    // One walk serves all start nodes, so a branch shared by two of them is searched once.
    RightsWalk walk(tree, canView);
    return std::any_of(tree.begin(), tree.end(), [&](const UserTreeNode &node) {
        return node.gtype == gtype && walk.holdsUsableFunction(node.id);
    });
}

// With reports and stock off and finances on, vtReports gives vtFinances. The fallbacks are tried
// in list order, and vtDocs is the last resort, returned without asking isEnabled about it.
quint8 EnabledView(quint8 viewType, const std::function<bool(quint8 section)> &isEnabled)
{
    if (!IsSectionView(viewType))
        return vtDocs;
    if (isEnabled(viewType))
        return viewType;
    for (const quint8 fallback : {vtWarehouse, vtFinances, vtReports, vtRefs, vtService, vtInternet}) {
        if (isEnabled(fallback))
            return fallback;
    }
    return vtDocs;
}
