#pragma once

#include "catalog/card/MatCardPage.h"

#include <QHash>
#include <QMetaObject>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class TkxTree;
class TkxTreeNode;
class TkxTreeNodeData;
class TkxWoods;
class WebPage;

// The web page of the goods card: per web shop and per language of that shop,
// what the shop publishes about the item, and the shop's catalogue groups the
// item belongs to.
//
// The card's tree holds one node per shop that publishes in at least one
// language, with a node per such language under it; without such a shop the
// web node is removed. The published values live in the card's own tree of
// web properties ("wwwProps": owner the item, column the shop); the
// memberships in the shops' catalogue trees, which the program keeps for all
// windows (ProgramWebTrees: owner the item, column -1). A new item's values
// are kept under owner 0 and its memberships under -1 until the save gives
// them the new id; cancelling leaves nothing of the card in the catalogues.
class CardWeb : public MatCardPage
{
    Q_OBJECT
public:
    explicit CardWeb(TfrmEditMaterials &card);
    ~CardWeb() override;

    WebPage *page() const { return m_page; }
    // The card's web properties; null until a goods item is loaded.
    TkxTree *productTree() const { return m_product.get(); }

    void SetCaptions() override;
    void Load(const MatCardLoad &load) override;
    void NodeSelected() override;
    bool Check() override;
    void SaveItemData(const MatCardSave &save) override;
    int SaveSteps() const override;
    void Saved(int id) override;
    void Cancelled() override;

    // Shows the values of the focused language of shop `shop`.
    void LoadWebPage(int shop);
    // A web input changed: its value goes into the tree.
    void edWWWEditChanged(QObject *sender);
    void MakeGroupsTree(TkxTree &groups);
    // Switches the membership of the selected group.
    void tvGroupsDblClick();
    void btnWWWCopyFromMainClick();
    void butWWWcopyDownClick();

private:
    // A web input and the node of the web properties it edits, in the shop's
    // values or in those of the focused language.
    struct WebInput
    {
        QObject *input;
        QString node;
        bool perLanguage;
    };

    void wireInputs();
    const WebInput *inputOf(const QObject *sender) const;
    void fillPriceCategories();
    void LoadWebShops();
    void addShop(QTreeWidgetItem &web, int shop, const QString &name);
    bool catalogueRepaired(int shop, const QString &name);
    void loadItemValues(const MatCardLoad &load);
    void ensureItemValues();
    void showShopValues();
    void showLanguageValues(const QString &language);
    void writeValue(const WebInput &input, TkxTreeNodeData &value);

    TkxWoods &webTrees() const;
    TkxTree *groupTreeOf(int shop) const;
    int valueOwner() const;
    int memberOwner() const;
    TkxTreeNodeData *valueOf(TkxTreeNode &scope, const QString &name, int shop, bool create) const;
    QString textOf(TkxTreeNode *scope, const QString &name, int shop) const;
    bool isMember(TkxTreeNode &group, int owner) const;
    bool hasMembership(TkxTree &groups) const;

    bool missingDataShown();
    void giveNewItemValuesTo(int id);
    void takeBackNewItemValues(int id);
    void takeBackOnRollback(int id);
    void saveValues(TkxTree &tree, int id);

    WebPage *m_page;
    std::unique_ptr<TkxTree> m_product;
    std::unique_ptr<TkxTree> m_languages;
    std::vector<WebInput> m_inputs;
    QHash<QTreeWidgetItem *, TkxTreeNode *> m_groupOf;
    QMetaObject::Connection m_rollbackWatch;
    TkxTreeNode *m_language = nullptr;   // the focused language's branch of the web properties
    int m_shop = 0;                      // the focused shop
    bool m_quiet = true;                 // web change events are ignored
    bool m_itemValuesLoaded = false;
};
