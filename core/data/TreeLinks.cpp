/*
 * Answers questions about tables whose rows name their parent, working in memory on one read of
 * the whole table. Each entry point first has the names checked and the id and parent pairs
 * fetched through a dataset. The drill-down then turns the pairs into child lists and walks
 * downwards, while the cycle test walks upwards from the proposed parent. Both walks remember the
 * ids they met, so looping data ends in an exception instead of an endless walk.
 */
#include "core/data/TreeLinks.h"

#include "common/Trace.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct TreeLink
{
    int id;
    int parentId;
};

// The whole name must match, so an empty one, one starting with a digit or a dotted one such as
// a.b throws.
void checkIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw std::invalid_argument(QStringLiteral("\"%1\" is not a plain identifier").arg(name).toStdString());
}

[[noreturn]] void linksLoop(const QString &table, int id)
{
    throw std::runtime_error(QStringLiteral("The parent links of %1 loop through %2").arg(table).arg(id).toStdString());
}

// The table and column names are macros that the server takes only from its
// own list of parent-linked tables.
QList<TreeLink> readLinks(TdnSocketConnection &connection, const QString &table, const QString &idField,
                          const QString &parentField)
{
    checkIdentifier(table);
    checkIdentifier(idField);
    checkIdentifier(parentField);
    const std::unique_ptr<TdnClientDataSet> links(NewDS(connection));
    if (!links)
        throw std::runtime_error("no dataset to read the parent links with");
    links->setProviderName(QStringLiteral("pTreeLinks_List"));
    links->Macros().createParam(TFieldType::String, QStringLiteral("tablename")).setValue(table);
    links->Macros().createParam(TFieldType::String, QStringLiteral("idfield")).setValue(idField);
    links->Macros().createParam(TFieldType::String, QStringLiteral("parentfield")).setValue(parentField);
    links->open();
    // Looked up once; the loop reads them anew at each record the cursor reaches.
    const TField *id = links->fieldByName(u"id");
    const TField *parent = links->fieldByName(u"parentid");
    QList<TreeLink> rows;
    rows.reserve(links->recordCount());
    for (links->first(); !links->eof(); links->next())
        rows.append({id->asInteger(), parent->asInteger()});
    return rows;
}

// The children of every node in row order; a row naming itself is no child.
class ChildLists
{
public:
    explicit ChildLists(const QList<TreeLink> &links)
    {
        for (const TreeLink &link : links) {
            // Without this test a root that names itself would be reported as a loop.
            if (link.id != link.parentId)
                m_children[link.parentId].append(link.id);
        }
    }

    const QList<int> &of(int node) const
    {
        // Shared by all leaves, since a reference to a local list would dangle.
        static const QList<int> none;
        const auto found = m_children.constFind(node);
        return found == m_children.constEnd() ? none : *found;
    }

private:
    QHash<int, QList<int>> m_children;
};

// Depth first without recursion, so that a deep tree cannot exhaust the stack;
// a node met twice means the links loop.
QStringList descendantsWithRoot(const QList<TreeLink> &links, int rootId, const QString &table)
{
    const ChildLists children(links);
    QStringList ids{QString::number(rootId)};
    // The root counts as listed from the start, so a descendant that has it as a child is caught
    // too.
    QSet<int> listed{rootId};
    struct Visit
    {
        // Stays valid because the child lists no longer change during the walk.
        const QList<int> &children;
        qsizetype next;
    };
    std::vector<Visit> path{{children.of(rootId), 0}};
    while (!path.empty()) {
        Visit &visit = path.back();
        if (visit.next == visit.children.size()) {
            path.pop_back();
            continue;
        }
        // The position moves on before the push below, which may reallocate the path and
        // invalidate `visit`.
        const int child = visit.children.at(visit.next++);
        if (listed.contains(child))
            linksLoop(table, child);
        listed.insert(child);
        ids.append(QString::number(child));
        path.push_back({children.of(child), 0});
    }
    return ids;
}

// Climbs from the new parent: with 2 under 1 and 3 under 2, moving 2 under 3 finds 2 as the parent
// of 3 and returns true.
bool wouldLoop(const QList<TreeLink> &links, int nodeId, int newParentId, const QString &table)
{
    // The climb compares only parents with the node, so it would miss this case.
    if (newParentId == nodeId)
        return true;
    QHash<int, int> parentOf;
    for (const TreeLink &link : links) {
        // The first row of a repeated id wins.
        if (!parentOf.contains(link.id))
            parentOf.insert(link.id, link.parentId);
    }
    QSet<int> passed;
    for (int node = newParentId;;) {
        const auto row = parentOf.constFind(node);
        // A root is reached without meeting the node, so the move is harmless.
        if (row == parentOf.constEnd() || *row == node)
            return false;
        if (*row == nodeId)
            return true;
        // A loop already in the data that bypasses the node would otherwise keep the climb going
        // forever.
        if (passed.contains(node))
            linksLoop(table, node);
        passed.insert(node);
        node = *row;
    }
}

} // namespace

QString GetDrillDownList(TdnSocketConnection &connection, const QString &table, const QString &idField,
                         const QString &parentField, int rootId)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "GetDrillDownList");
    const QList<TreeLink> links = readLinks(connection, table, idField, parentField);
    // Only an empty table gives an empty text; otherwise the root is listed even when it has no
    // row.
    if (links.isEmpty())
        return {};
    return descendantsWithRoot(links, rootId, table).join(u',');
}

bool IsCyclingRef(TdnSocketConnection &connection, const QString &table, const QString &idField,
                  const QString &parentField, int nodeId, int newParentId)
{
    TDEBUG_SCOPE(dnFunTraceOn, dnFunTraceUnit, "IsCyclingRef");
    return wouldLoop(readLinks(connection, table, idField, parentField), nodeId, newParentId, table);
}
