#include "core/trees/WebTrees.h"

#include "core/data/dnSocketConnection.h"
#include "core/trees/TreeList.h"
#include "core/trees/kxTree.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

const QString ShopLanguagesName = QStringLiteral("WebShopsLangList");
constexpr int AllOwners = -1;

struct WebCatalogues
{
    // Guarded, so that a new connection made where a closed one was is not
    // taken for it.
    QPointer<TdnSocketConnection> connection;
    std::unique_ptr<TkxWoods> woods;
    std::unique_ptr<TkxTree> shopLanguages;
    std::vector<std::unique_ptr<TkxTree>> dropped;
};

CatalogueRepair &installedRepair()
{
    static CatalogueRepair repair;
    return repair;
}

WebCatalogues &cataloguesOf(TdnSocketConnection &connection)
{
    static WebCatalogues catalogues;
    if (!catalogues.woods || catalogues.connection != &connection) {
        catalogues.dropped.clear();
        catalogues.shopLanguages.reset();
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

TkxTree &OpenProgramWebShopLanguages(TdnSocketConnection &connection)
{
    WebCatalogues &catalogues = cataloguesOf(connection);
    // A tree's values once read are not read again: a fresh tree takes the
    // languages shops offer now, while windows may go on with the one before.
    auto fresh = std::make_unique<TkxTree>(connection, ShopLanguagesName, ctoWebShops, AllOwners);
    if (catalogues.shopLanguages)
        catalogues.dropped.push_back(std::move(catalogues.shopLanguages));
    catalogues.shopLanguages = std::move(fresh);
    return *catalogues.shopLanguages;
}

void SetCatalogueRepair(CatalogueRepair repair)
{
    installedRepair() = std::move(repair);
}

int RepairCatalogue(TkxTree &catalogue, TkxTree &languages)
{
    return installedRepair() ? installedRepair()(catalogue, languages) : 0;
}
