#include "catalog/card/pages/CardWeb.h"

#include "catalog/card/EditMaterials.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"

#include <QTreeWidget>

namespace {

const QString LanguageListName = QStringLiteral("WebShopsLangList");
constexpr int AllOwners = -1;

// A language node's name: its first child's; the node's own when it has none.
QString languageName(const TkxTreeNode &language)
{
    const TkxTreeNode *name = language.getItems(0);
    return name ? name->Name() : language.Name();
}

} // namespace

CardWeb::CardWeb(TfrmEditMaterials &card) : MatCardPage(card) {}

void CardWeb::Load(const MatCardLoad &load)
{
    if (load.isGoods)
        LoadWebShops();
}

void CardWeb::LoadWebShops()
{
    card().ShowNode(MatCardNode::Web, true);
    QTreeWidgetItem *web = card().Node(MatCardNode::Web);
    qDeleteAll(web->takeChildren());
    const TkxTree languages(card().Connection(), LanguageListName, ctoWebShops, AllOwners);
    auto shops = OpenProvider(card().Connection(), QStringLiteral("pWebShops_List"));
    for (shops->first(); !shops->eof(); shops->next()) {
        const int shop = shops->fieldByName(u"id")->asInteger();
        QTreeWidgetItem *shopNode = nullptr;
        for (int index = 0; index < languages.getItemsCount(); ++index) {
            TkxTreeNode *language = languages.getItems(index);
            TkxTreeNodeData *published = language->FindData(shop, 0, false);
            if (!published || published->getInt() == 0)
                continue;
            if (!shopNode)
                shopNode = card().AddNode(web, shops->fieldByName(u"name")->asString(), shop, MatCardPageIndex::tsWWW);
            card().AddNode(shopNode, languageName(*language), language->NodeData(), MatCardPageIndex::tsWWW, index);
        }
    }
    if (web->childCount() == 0)
        card().ShowNode(MatCardNode::Web, false);
    else
        web->setExpanded(true);
}
