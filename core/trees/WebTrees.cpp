#include "core/trees/WebTrees.h"

#include "core/data/dnSocketConnection.h"
#include "core/trees/TreeList.h"
#include "core/trees/kxTree.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

struct WebCatalogues
{
    // Guarded, so that a new connection made where a closed one was is not
    // taken for it.
    QPointer<TdnSocketConnection> connection;
    std::unique_ptr<TkxWoods> woods;
    std::vector<std::unique_ptr<TkxTree>> dropped;
};

WebCatalogues &cataloguesOf(TdnSocketConnection &connection)
{
    static WebCatalogues catalogues;
    if (!catalogues.woods || catalogues.connection != &connection) {
        catalogues.dropped.clear();
        catalogues.woods = std::make_unique<TkxWoods>(connection);
        catalogues.connection = &connection;
    }
    return catalogues;
}

} // namespace

TkxWoods &ProgramWebTrees(TdnSocketConnection &connection)
{
    return *cataloguesOf(connection).woods;
}

void DropProgramWebTree(TdnSocketConnection &connection, int treeID)
{
    WebCatalogues &catalogues = cataloguesOf(connection);
    if (std::unique_ptr<TkxTree> tree = catalogues.woods->Delete(treeID, false))
        catalogues.dropped.push_back(std::move(tree));
}
