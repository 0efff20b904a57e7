#include "catalog/card/pages/CardWeb.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/WebPage.h"
#include "catalog/card/pages/WebRules.h"
#include "catalog/card/pages/WebTreeValues.h"
#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "core/trees/TreeList.h"
#include "core/trees/WebTrees.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"
#include "exchange/meta/MetaProduct.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TDataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace WebTreeValues;

namespace {

const QString ProductTreeName = QStringLiteral("wwwProps");
const QString LanguageListName = QStringLiteral("WebShopsLangList");
// The shop id is appended, so shop 7 has its catalogue under "WebShop_Groups_7".
const QString GroupTreePrefix = QStringLiteral("WebShop_Groups_");
// Reads the language list with the values of all shops, because addShop looks up one shop after
// another in it.
constexpr int AllOwners = -1;
// The owners of a new item's values: in the web properties and in the catalogues.
constexpr int NewItemValues = 0;
constexpr int NewItemMember = -1;

// The texts the page shows.
WebRules::WebTexts shownTexts(const WebPage &p)
{
    // The values are positional and must stay in the order in which WebTexts takes them.
    return {p.edWWWProdName->text(),     p.edWWWShortDescr->text(),    p.memoWWWDescr->toPlainText(),
            p.memoWWWDetails->toPlainText(), p.edWWWMetaTitle->text(), p.edWWWMEtaKeywords->text(),
            p.memoWWWMETADescr->toPlainText()};
}

// Equal text is left alone, which keeps the cursor and the undo history of the line.
void setText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Setting a memo's text can signal a change even when the text is the same, which would count as
// an edit, so equal text is skipped.
void setText(QPlainTextEdit *memo, const QString &text)
{
    if (memo->toPlainText() != text)
        memo->setPlainText(text);
}

// Each input whose text the rule changed shows it, and its value takes it.
void showTexts(WebPage &p, const WebRules::WebTexts &texts)
{
    // m_quiet is not set here, so each changed input passes through edWWWEditChanged and reaches
    // its tree value. A changed name may also renew the alias that way.
    setText(p.edWWWProdName, texts.name);
    setText(p.edWWWShortDescr, texts.shortDescr);
    setText(p.memoWWWDescr, texts.descr);
    setText(p.memoWWWDetails, texts.details);
    setText(p.edWWWMetaTitle, texts.metaTitle);
    setText(p.edWWWMEtaKeywords, texts.metaKeywords);
    setText(p.memoWWWMETADescr, texts.metaDescr);
}

} // namespace

CardWeb::CardWeb(TfrmEditMaterials &card)
    : MatCardPage(card)
    , m_page(new WebPage(card.Page(MatCardPageIndex::tsWWW)))
{
    auto *layout = new QVBoxLayout(card.Page(MatCardPageIndex::tsWWW));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    // The inputs are connected before m_quiet is cleared at the end, so nothing that happens
    // during construction is taken for an edit.
    wireInputs();
    connect(m_page, &WebPage::groupDoubleClicked, this, &CardWeb::tvGroupsDblClick);
    connect(m_page->butWWWcopyDown, &QToolButton::clicked, this, &CardWeb::butWWWcopyDownClick);
    connect(m_page->btnWWWCopyFromMain, &QToolButton::clicked, this, &CardWeb::btnWWWCopyFromMainClick);
    m_quiet = false;
}

CardWeb::~CardWeb() = default;

// Ties each input to the name of the node that holds its value. The flag tells where that node is
// sought: false means in the product tree as a whole, one value per shop, and true means below the
// branch of the shown language. An input added to the page needs a row here, or its edits are not
// recorded.
void CardWeb::wireInputs()
{
    WebPage &p = *m_page;
    m_inputs = {
        {p.cbWWWPost, QStringLiteral("Post"), false},
        {p.cbWWWSpecial, QStringLiteral("isSpecial"), false},
        {p.cbWWWPriceCategory, QStringLiteral("PriceCategory"), false},
        {p.edWWWRetailPrice, QStringLiteral("RetailPrice"), false},
        {p.edWWWMEtaKeywords, QStringLiteral("MKeyw"), true},
        {p.edWWWMetaTitle, QStringLiteral("MTitle"), true},
        {p.memoWWWMETADescr, QStringLiteral("MDescr"), true},
        {p.edWWWAlias, QStringLiteral("Alias"), true},
        {p.edWWWShortDescr, QStringLiteral("SDescr"), true},
        {p.memoWWWDescr, QStringLiteral("LDescr"), true},
        {p.memoWWWDetails, QStringLiteral("Details"), true},
        {p.cbWWWCustomAlias, QStringLiteral("CustomAlias"), true},
        {p.edWWWProdName, QStringLiteral("Name"), true},
    };
    for (const WebInput &input : m_inputs) {
        QObject *sender = input.input;
        // The widget is captured so that edWWWEditChanged can find its row again through inputOf.
        const auto changed = [this, sender] { edWWWEditChanged(sender); };
        if (auto *box = qobject_cast<QCheckBox *>(sender))
            connect(box, &QCheckBox::toggled, this, changed);
        else if (auto *combo = qobject_cast<QComboBox *>(sender))
            connect(combo, &QComboBox::currentIndexChanged, this, changed);
        else if (auto *edit = qobject_cast<QLineEdit *>(sender))
            connect(edit, &QLineEdit::textChanged, this, changed);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(sender))
            connect(memo, &QPlainTextEdit::textChanged, this, changed);
    }
}

// Returns null for a widget without a row, which edWWWEditChanged takes as nothing to store.
const CardWeb::WebInput *CardWeb::inputOf(const QObject *sender) const
{
    for (const WebInput &input : m_inputs) {
        if (input.input == sender)
            return &input;
    }
    return nullptr;
}

void CardWeb::SetCaptions()
{
    m_page->SetCaptions(card().Section());
}

// ---- loading

void CardWeb::Load(const MatCardLoad &load)
{
    if (!load.isGoods || !card().Node(MatCardNode::Web))
        return;
    // The order matters: LoadWebShops makes m_product and brings in the catalogues, and
    // loadItemValues then fills both.
    fillPriceCategories();
    LoadWebShops();
    loadItemValues(load);
}

// The price types, with their ids, as the card reads them.
void CardWeb::fillPriceCategories()
{
    // Clearing and refilling the list moves its current index, which would otherwise be stored as
    // the user's choice of category.
    const QScopedValueRollback quiet(m_quiet, true);
    QComboBox *categories = m_page->cbWWWPriceCategory;
    categories->clear();
    TdnClientDataSet &types = *card().cdsPriceType;
    if (!types.isActive())
        return;
    for (types.first(); !types.eof(); types.next())
        categories->addItem(types.fieldByName(u"name")->asString(), types.fieldByName(u"ptypeid")->asInteger());
    // The data set belongs to the card, so it is put back on its first row after the loop has run
    // to the end.
    types.first();
}

// Rebuilds the nodes below the web node from scratch, along with the product and language trees,
// so a repeated load does not add the shops twice.
void CardWeb::LoadWebShops()
{
    QTreeWidgetItem *web = card().Node(MatCardNode::Web);
    qDeleteAll(web->takeChildren());
    m_product = std::make_unique<TkxTree>(card().Connection(), ProductTreeName, ctoWebProperties, TkxTree::NodesOnly);
    m_languages = std::make_unique<TkxTree>(card().Connection(), LanguageListName, ctoWebShops, AllOwners);
    // Both trees must exist by now, since the product tree is made ready with the help of the
    // language list.
    TMetaProduct::MakeProductTree(*m_product, *m_languages);
    try {
        auto shops = OpenProvider(card().Connection(), QStringLiteral("pWebShops_List"));
        for (shops->first(); !shops->eof(); shops->next())
            addShop(*web, shops->fieldByName(u"id")->asInteger(), shops->fieldByName(u"name")->asString());
    } catch (const std::exception &) {
        // The shops read so far stay; the rest are not offered.
    }
    // No child can also mean that each shop was passed over, for want of a language or because its
    // catalogue was repaired.
    if (web->childCount() == 0)
        card().ShowNode(MatCardNode::Web, false);
    else
        web->setExpanded(true);
}

// The shop's node with a node per language it publishes in; none for a shop
// without a language or whose catalogue had to be repaired.
void CardWeb::addShop(QTreeWidgetItem &web, int shop, const QString &name)
{
    // The shop's node is made at its first published language, so a shop that publishes in none
    // leaves no empty node behind.
    QTreeWidgetItem *shopNode = nullptr;
    for (int index = 0; index < m_languages->getItemsCount(); ++index) {
        TkxTreeNode *language = m_languages->getItems(index);
        // The last argument keeps the lookup from creating a value. A missing value and a stored 0
        // both mean that the shop does not publish in this language.
        TkxTreeNodeData *published = language->FindData(shop, 0, false);
        if (!published || published->getInt() == 0)
            continue;
        if (!shopNode)
            shopNode = card().AddNode(&web, name, shop, MatCardPageIndex::tsWWW);
        // The caption is more than a label: showLanguageValues and missingDataShown use it to find
        // the language's branch in m_product.
        card().AddNode(shopNode, languageName(*language), language->NodeData(), MatCardPageIndex::tsWWW, index);
    }
    // Deleting the item also takes it out of the tree together with its language nodes.
    if (shopNode && catalogueRepaired(shop, name))
        delete shopNode;
}

// Reads the shop's catalogue into the program's catalogues when it is not
// there and repairs it against the shop's languages. A repaired catalogue is
// not used: the user is told, and the next card reads it again.
bool CardWeb::catalogueRepaired(int shop, const QString &name)
{
    TkxWoods &woods = webTrees();
    const QString treeName = GroupTreePrefix + QString::number(shop);
    TkxTree *groups = woods.byName(treeName);
    if (!groups)
        groups = woods.Add(treeName, ctoWebShops, 0);
    // The repair reads the languages' values of this shop only.
    TkxTree shopLanguages(card().Connection(), LanguageListName, ctoWebShops, shop);
    const int repaired = MetaProduct::FixGroupNodes(*groups, shopLanguages);
    if (repaired == 0)
        return false;
    // The lowest numbered place marker in the text takes the count and the next one the shop's
    // name, so a translation has to number them in that order.
    ShowMessageDlg(GetLangText(card().Section(), QStringLiteral("err_bad_cats")).arg(repaired).arg(name), mdkError,
                   mdbOk);
    // After this the groups pointer must not be used. The shop's catalogue is no longer found by
    // name, which is what makes a later card read it anew.
    DropProgramWebTree(card().Connection(), groups->TreeID());
    return true;
}

// Fills the trees for the item to show. A stored item's values stay under its own id, while those
// of a copy are moved under the owners of a new item.
void CardWeb::loadItemValues(const MatCardLoad &load)
{
    // A new item starts with no memberships, whatever an earlier card left.
    for (int index = 0; index < webTrees().GetCount(); ++index)
        dropValuesOf(*webTrees().getItems(index), NewItemMember);
    // The flag says whether the catalogues hold the stored item's memberships; ensureItemValues
    // reads them when it is off.
    m_itemValuesLoaded = false;
    if (load.id == 0)
        return;
    m_product->LoadData(load.id);
    for (int index = 0; index < webTrees().GetCount(); ++index)
        webTrees().getItems(index)->LoadData(load.id);
    m_itemValuesLoaded = !load.isCopy;
    if (!load.isCopy)
        return;
    // For a copy of item 42, the web properties go from owner 42 to 0 and are then dropped under
    // 42, while the memberships are copied from 42 to -1. The two owners differ, so valueOwner and
    // memberOwner must not be swapped.
    copyValues(*m_product, load.id, NewItemValues);
    dropValuesOf(*m_product, load.id);
    for (int index = 0; index < webTrees().GetCount(); ++index)
        copyValues(*webTrees().getItems(index), load.id, NewItemMember);
}

// The stored item's values in the catalogues, read again after a save dropped them.
void CardWeb::ensureItemValues()
{
    // With card id 0 the memberships are under NewItemMember and there is nothing stored to read.
    if (m_itemValuesLoaded || card().ID == 0)
        return;
    m_itemValuesLoaded = true;
    for (int index = 0; index < webTrees().GetCount(); ++index)
        webTrees().getItems(index)->LoadData(card().ID);
}

// ---- the page

void CardWeb::NodeSelected()
{
    QTreeWidgetItem *node = card().tvMain->currentItem();
    QTreeWidgetItem *web = card().Node(MatCardNode::Web);
    if (!node || !web || !m_product || card().PageOf(node) != MatCardPageIndex::tsWWW)
        return;
    // Only a language node has values to show. The web node hands the selection on to the first
    // language of its first shop, and a shop node to its own first language.
    if (node == web || node->parent() == web) {
        node->setExpanded(true);
        QTreeWidgetItem *first = node->child(0);
        if (first && node == web) {
            first->setExpanded(true);
            first = first->child(0);
        }
        if (first)
            card().tvMain->setCurrentItem(first);
        return;
    }
    // The language node carries the language's id, so the shop's id is taken from its parent.
    LoadWebPage(node->parent()->text(ncID).toInt());
}

// Shows one shop in one language. m_shop and m_language decide where later edits are stored, so
// both must be set before the inputs start to report changes again.
void CardWeb::LoadWebPage(int shop)
{
    QTreeWidgetItem *language = card().tvMain->currentItem();
    m_shop = shop;
    // A shop named "A & B" must not turn into a shortcut.
    const QString caption = language->parent()->text(ncCaption) + u'/' + language->text(ncCaption);
    m_page->gbWWW->setTitle(u' ' + QString(caption).replace(u'&', QStringLiteral("&&")) + u' ');
    // Must come before MakeGroupsTree, which takes the membership marks from these values.
    ensureItemValues();
    {
        // The inputs are filled from the trees here, and their signals must not write back or mark
        // the card modified. The block ends the quiet state before the call at the end of the
        // method.
        const QScopedValueRollback quiet(m_quiet, true);
        showShopValues();
        showLanguageValues(language->text(ncCaption));
    }
    if (TkxTree *groups = groupTreeOf(shop))
        MakeGroupsTree(*groups);
    else
        m_page->tvGroups->clear();
    // Handled like an edit of the name, once the quiet state is over, because showLanguageValues
    // fills in the alias only when it is a custom one. Otherwise this call derives it from the
    // name.
    edWWWEditChanged(m_page->edWWWProdName);
}

void CardWeb::showShopValues()
{
    // The value is created if missing. One without a type yet is set to 0, meaning not posted, so
    // that it can be read as a number below.
    TkxTreeNodeData *post = valueOf(*m_product, QStringLiteral("Post"), m_shop, true);
    if (post && post->dataType() == ctNone)
        post->setInt(0);
    m_product->MakeData(valueOwner(), m_shop);
    WebPage &p = *m_page;
    try {
        p.cbWWWPost->setChecked(post && post->getInt() != 0);
        const TkxTreeNodeData *special = valueOf(*m_product, QStringLiteral("isSpecial"), m_shop, false);
        p.cbWWWSpecial->setChecked(special && special->getBool());
        const TkxTreeNodeData *category = valueOf(*m_product, QStringLiteral("PriceCategory"), m_shop, false);
        // Without a stored category, 0 is looked up. An id that is not in the list gives index -1,
        // which leaves the box with no selection.
        p.cbWWWPriceCategory->setCurrentIndex(p.cbWWWPriceCategory->findData(category ? category->getInt() : 0));
        p.edWWWRetailPrice->setText(textOf(m_product.get(), QStringLiteral("RetailPrice"), m_shop));
    } catch (const std::exception &) {
        // A value that cannot be read leaves its input as it was.
    }
}

void CardWeb::showLanguageValues(const QString &language)
{
    // The branch belongs to m_product and must not be used beyond that tree's life. It is null
    // when the tree has no such language, and the texts then show empty.
    m_language = m_product->FindFirst(language, true);
    WebPage &p = *m_page;
    try {
        const TkxTreeNodeData *custom =
            m_language ? valueOf(*m_language, QStringLiteral("CustomAlias"), m_shop, false) : nullptr;
        const bool customAlias = custom && custom->getBool();
        p.cbWWWCustomAlias->setChecked(customAlias);
        // An alias that is not custom is not read from the tree, since it follows from the name.
        if (customAlias)
            p.edWWWAlias->setText(textOf(m_language, QStringLiteral("Alias"), m_shop));
        p.edWWWAlias->setEnabled(customAlias);
        p.edWWWProdName->setText(textOf(m_language, QStringLiteral("Name"), m_shop));
        p.edWWWShortDescr->setText(textOf(m_language, QStringLiteral("SDescr"), m_shop));
        p.memoWWWDescr->setPlainText(textOf(m_language, QStringLiteral("LDescr"), m_shop));
        p.memoWWWDetails->setPlainText(textOf(m_language, QStringLiteral("Details"), m_shop));
        p.edWWWMEtaKeywords->setText(textOf(m_language, QStringLiteral("MKeyw"), m_shop));
        p.edWWWMetaTitle->setText(textOf(m_language, QStringLiteral("MTitle"), m_shop));
        p.memoWWWMETADescr->setPlainText(textOf(m_language, QStringLiteral("MDescr"), m_shop));
    } catch (const std::exception &) {
        // A value that cannot be read leaves its input as it was.
    }
}

// The one path by which an input's content reaches the trees. It finds the input's row, picks the
// product tree or the shown language as the scope, and creates the value for the current shop if
// there is none yet.
void CardWeb::edWWWEditChanged(QObject *sender)
{
    // While m_shop is 0 no shop has been shown, so there is no place to store an edit.
    if (m_quiet || !m_product || m_shop == 0)
        return;
    card().DataModified();
    const WebInput *input = inputOf(sender);
    // In shop 7, "RetailPrice" is sought from the root of the product tree and "Name" from the
    // language's branch; both are then stored for shop 7.
    TkxTreeNode *scope = input && input->perLanguage ? m_language : m_product.get();
    if (!input || !scope)
        return;
    if (TkxTreeNodeData *value = valueOf(*scope, input->node, m_shop, true))
        writeValue(*input, *value);
    WebPage &p = *m_page;
    // Setting the alias signals a change of its own, which comes back here and stores it. That
    // second pass ends there, because the alias box matches neither branch.
    if (sender == p.cbWWWCustomAlias)
        p.edWWWAlias->setEnabled(p.cbWWWCustomAlias->isChecked());
    else if (sender == p.edWWWProdName && !p.cbWWWCustomAlias->isChecked())
        p.edWWWAlias->setText(WebRules::aliasFromName(p.edWWWProdName->text()));
}

// Stores the content in the type that the reading side asks for, chosen by the kind of widget.
void CardWeb::writeValue(const WebInput &input, TkxTreeNodeData &value)
{
    // Has to stand before the general check box case: "Post" is read as a number, 1 or 0, while
    // the other boxes are stored as booleans.
    if (input.input == m_page->cbWWWPost)
        value.setInt(m_page->cbWWWPost->isChecked() ? 1 : 0);
    else if (auto *box = qobject_cast<QCheckBox *>(input.input))
        value.setBool(box->isChecked());
    else if (auto *combo = qobject_cast<QComboBox *>(input.input))
        value.setInt(combo->currentData().toInt());
    else if (auto *edit = qobject_cast<QLineEdit *>(input.input))
        value.setTxt(edit->text());
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(input.input))
        value.setTxt(memo->toPlainText());
}

// ---- catalogue groups

void CardWeb::MakeGroupsTree(TkxTree &groups)
{
    // m_groupOf is keyed by the items just deleted, so it has to be emptied along with the list.
    m_page->tvGroups->clear();
    m_groupOf.clear();
    const int owner = memberOwner();
    QHash<const TkxTreeNode *, QTreeWidgetItem *> items;
    // A node finds its parent's item in the hash, which works because the walk reaches parents
    // before their children. When a node is skipped its item is missing, so the branch below it is
    // skipped as well.
    for (TkxTreeNode *node = groups.FirstNode(); node; node = node->NextNode()) {
        if (node->isDeleted())
            continue;
        const bool topLevel = node->Parent() == &groups;
        QTreeWidgetItem *parent = topLevel ? nullptr : items.value(node->Parent());
        if (!topLevel && (!parent || isLanguageNode(*node)))
            continue;
        node->FindData(owner, MembershipColumn, true);
        const bool member = isMember(*node, owner);
        QTreeWidgetItem *item =
            m_page->addGroupItem(parent, node->Name(), member ? WebPage::MemberImage : WebPage::NotMemberImage);
        items.insert(node, item);
        m_groupOf.insert(item, node);
        // Opens the way from a member group up to the top, so a membership deep in the catalogue
        // is in view.
        for (QTreeWidgetItem *shown = item; member && shown; shown = shown->parent())
            shown->setExpanded(true);
    }
}

// Turns the membership of the current group around. The item's image holds the shown state, and
// the opposite goes into both the image and the tree value.
void CardWeb::tvGroupsDblClick()
{
    QTreeWidgetItem *item = m_page->tvGroups->currentItem();
    // No current item gives null here too, so a double click beside the groups does nothing.
    TkxTreeNode *group = m_groupOf.value(item);
    if (!group)
        return;
    ensureItemValues();
    const bool member = WebPage::imageOf(item) != WebPage::MemberImage;
    m_page->setImage(item, member ? WebPage::MemberImage : WebPage::NotMemberImage);
    TkxTreeNodeData *membership = group->FindData(memberOwner(), MembershipColumn, true);
    // A value marked deleted counts as no membership in isMember, so the mark has to go before the
    // new state is set.
    membership->setDeleted(false);
    membership->setBool(member);
}

// A missing, deleted or unreadable value counts as not being a member, and the lookup creates
// none.
bool CardWeb::isMember(TkxTreeNode &group, int owner) const
{
    const TkxTreeNodeData *membership = group.FindData(owner, MembershipColumn, false);
    try {
        return membership && !membership->isDeleted() && membership->getBool();
    } catch (const std::exception &) {
        return false;
    }
}

// One group is enough for the check, so the walk ends at the first membership found.
bool CardWeb::hasMembership(TkxTree &groups) const
{
    for (TkxTreeNode *node = groups.FirstNode(); node; node = node->NextNode()) {
        if (!node->isDeleted() && !isLanguageNode(*node) && isMember(*node, memberOwner()))
            return true;
    }
    return false;
}

// ---- filling empty texts

void CardWeb::butWWWcopyDownClick()
{
    // The rule works on a copy of the shown texts, and showTexts then touches only the inputs
    // whose text differs.
    WebRules::WebTexts texts = shownTexts(*m_page);
    WebRules::copyDown(texts);
    showTexts(*m_page, texts);
}

void CardWeb::btnWWWCopyFromMainClick()
{
    const TfrmEditMaterials &c = card();
    WebRules::WebTexts texts = shownTexts(*m_page);
    // The main page's values are positional too: name, article, description, producer and country,
    // as they stand in the inputs and not as last saved.
    WebRules::copyFromMain(texts, {c.edName->text(), c.edArtikul->text(), c.edLabelDescr->text(),
                                   c.cbProducer->currentText(), c.lcbCountries->currentText().trimmed()});
    showTexts(*m_page, texts);
}

// ---- the check and the save

bool CardWeb::Check()
{
    // Without a product tree or a web node there is nothing to check, and the card may be saved.
    if (!m_product || !card().Node(MatCardNode::Web))
        return true;
    // hasMembership would find no groups if the stored memberships had not been read again after
    // an earlier save.
    ensureItemValues();
    return !missingDataShown();
}

// Tells what each shop that posts the item lacks; false when nothing.
bool CardWeb::missingDataShown()
{
    QTreeWidgetItem *web = card().Node(MatCardNode::Web);
    QList<WebRules::ShopGaps> shops;
    // Goes by the nodes under the web node, so a shop left out while loading is not checked. Shops
    // that do post are added even when they lack nothing; the report sorts that out and is empty
    // if there are no gaps.
    for (int index = 0; index < web->childCount(); ++index) {
        QTreeWidgetItem *shopNode = web->child(index);
        const int shop = shopNode->text(ncID).toInt();
        const TkxTreeNodeData *post = valueOf(*m_product, QStringLiteral("Post"), shop, false);
        try {
            // A shop where the item is not posted may stay incomplete, and an unreadable "Post" is
            // treated the same way.
            if (!post || post->getInt() == 0)
                continue;
        } catch (const std::exception &) {
            continue;
        }
        WebRules::ShopGaps gaps{shopNode->text(ncCaption), false, {}, false};
        const TkxTreeNodeData *category = valueOf(*m_product, QStringLiteral("PriceCategory"), shop, false);
        try {
            // Missing, 0 and unreadable all count as no category: a shop with "Post" 1 and
            // category 0 is reported, one with category 3 is not.
            gaps.priceCategory = !category || category->getInt() == 0;
        } catch (const std::exception &) {
            gaps.priceCategory = true;
        }
        for (int child = 0; child < shopNode->childCount(); ++child) {
            const QString language = shopNode->child(child)->text(ncCaption);
            TkxTreeNode *texts = m_product->FindFirst(language, true);
            const auto lacks = [&](const char *name) {
                // textOf also gives an empty text for a missing branch or value, so a language
                // without any data is reported as lacking all four texts.
                return textOf(texts, QString::fromLatin1(name), shop).isEmpty();
            };
            gaps.languages.append({language, lacks("Name"), lacks("Alias"), lacks("SDescr"), lacks("LDescr")});
        }
        TkxTree *groups = groupTreeOf(shop);
        // A shop whose catalogue is not loaded counts as having no group chosen.
        gaps.groups = !groups || !hasMembership(*groups);
        shops.append(gaps);
    }
    const WebPage &p = *m_page;
    // The names in the report are taken from the page's own labels, so it uses the words the user
    // sees there.
    const QString report = WebRules::missingDataReport(
        shops, {web->text(ncCaption), p.lWWWPriceCategory->text(), p.lWWWProdName->text(), p.lWWWAlias->text(),
                p.lWWWShortDescr->text(), p.lWWWDescr->text(), p.pcWWW->tabText(p.pcWWW->indexOf(p.tsWWWGroups))});
    if (report.isEmpty())
        return false;
    ShowMessageDlg(GetLangText(card().Section(), QStringLiteral("ws_data_bad")).arg(report), mdkError, mdbOk);
    return true;
}

// One step per catalogue, to match the SaveProgress call that SaveItemData makes for each: three
// catalogues give three steps.
int CardWeb::SaveSteps() const
{
    return m_product && card().Node(MatCardNode::Web) ? webTrees().GetCount() : 0;
}

// Writes the web properties first and then each catalogue. The values of a new item must carry the
// real id before anything is written, and that move has to be undone if the transaction fails.
void CardWeb::SaveItemData(const MatCardSave &save)
{
    if (!save.isGoods || !m_product)
        return;
    if (save.isNew)
        giveNewItemValuesTo(save.id);
    try {
        saveValues(*m_product, save.id);
        for (int index = 0; index < webTrees().GetCount(); ++index) {
            card().SaveProgress(QStringLiteral("Saving web categories data"));
            TkxTree &groups = *webTrees().getItems(index);
            // Has to come before saveValues, which writes whatever the tree then holds for the
            // item.
            dropFalseMemberships(groups, save.id);
            saveValues(groups, save.id);
        }
    } catch (...) {
        // Set up on failure as well as on success: here the rollback is still to come, and after a
        // success a later part of the save can still bring one about.
        if (save.isNew)
            takeBackOnRollback(save.id);
        throw;
    }
    if (save.isNew)
        takeBackOnRollback(save.id);
}

void CardWeb::saveValues(TkxTree &tree, int id)
{
    // A tree without changes for this item is not written at all.
    if (!holdsChangesOf(tree, id))
        return;
    // Values are written for stored nodes only: a branch of the web
    // properties made for a new language is stored first.
    if (hasNewNodes(tree) && !tree.Save(true))
        throw std::runtime_error(tree.ErrorText().toStdString());
    // A failure becomes an exception, so it passes through SaveItemData and stops the save instead
    // of leaving the item half written.
    if (!tree.SaveData(id, true))
        throw std::runtime_error(tree.ErrorText().toStdString());
}

// For a new item saved as 42, the web properties move from owner 0 to 42 and the memberships from
// -1 to 42.
void CardWeb::giveNewItemValuesTo(int id)
{
    m_product->ChangeOID(NewItemValues, id);
    for (int index = 0; index < webTrees().GetCount(); ++index)
        webTrees().getItems(index)->ChangeOID(NewItemMember, id);
}

// The exact reverse of giveNewItemValuesTo; a change to one needs the same change in the other.
void CardWeb::takeBackNewItemValues(int id)
{
    m_product->ChangeOID(id, NewItemValues);
    for (int index = 0; index < webTrees().GetCount(); ++index)
        webTrees().getItems(index)->ChangeOID(id, NewItemMember);
}

// A rolled back save of a new item leaves its id unused: the values go back to
// the new item, after the trees have put back what the save wrote (their own
// watches run first, as they were connected by their writes).
void CardWeb::takeBackOnRollback(int id)
{
    // A watch left from an earlier attempt would act on an outdated id, so one at most is kept.
    disconnect(m_rollbackWatch);
    m_rollbackWatch = connect(&card().Connection(), &TdnSocketConnection::transactionEnded, this,
                              [this, id](bool committed) {
                                  // The watch serves one transaction only. If it stayed, a later
                                  // rollback on this connection would move the values of an item
                                  // already stored.
                                  disconnect(m_rollbackWatch);
                                  if (!committed)
                                      takeBackNewItemValues(id);
                              });
}

void CardWeb::Saved(int id)
{
    if (!card().Node(MatCardNode::Web))
        return;
    // The next card reads the stored values again.
    for (int index = 0; index < webTrees().GetCount(); ++index)
        webTrees().getItems(index)->ClearData(id, true);
    // If the card stays open, ensureItemValues reads the memberships again when they are next
    // needed.
    m_itemValuesLoaded = false;
}

// Leaves no unsaved memberships in the catalogues, where another card would come upon them. Both
// owners are cleared, as the card may have held a new item or a stored one.
void CardWeb::Cancelled()
{
    disconnect(m_rollbackWatch);
    for (int index = 0; index < webTrees().GetCount(); ++index) {
        TkxTree &groups = *webTrees().getItems(index);
        dropValuesOf(groups, NewItemMember);
        if (card().ID != 0)
            dropValuesOf(groups, card().ID);
    }
    m_itemValuesLoaded = false;
}

// ---- values

TkxWoods &CardWeb::webTrees() const
{
    // These trees belong to the program and are found by connection, so a change made here is seen
    // by other users of the same catalogues.
    return ProgramWebTrees(card().Connection());
}

// Null when the shop's catalogue is not loaded; callers have to check.
TkxTree *CardWeb::groupTreeOf(int shop) const
{
    return webTrees().byName(GroupTreePrefix + QString::number(shop));
}

// A stored item 42 gives 42 and a new one gives 0. Used for the web properties only.
int CardWeb::valueOwner() const
{
    return card().ID != 0 ? card().ID : NewItemValues;
}

// A stored item 42 gives 42 here as well, but a new one gives -1. Used for the catalogues only.
int CardWeb::memberOwner() const
{
    return card().ID != 0 ? card().ID : NewItemMember;
}

// The item's value for `shop` in node `name` of `scope`.
TkxTreeNodeData *CardWeb::valueOf(TkxTreeNode &scope, const QString &name, int shop, bool create) const
{
    // The shop is the column of the value, so one node holds a value for each shop. Null means
    // that the node is missing, or that the value is and create was false.
    TkxTreeNode *node = scope.FindFirst(name, true);
    return node ? node->FindData(valueOwner(), shop, create) : nullptr;
}

// Empty also when the value holds no text.
QString CardWeb::textOf(TkxTreeNode *scope, const QString &name, int shop) const
{
    // A null scope is allowed, so callers can pass on the result of a failed search for a
    // language.
    const TkxTreeNodeData *value = scope ? valueOf(*scope, name, shop, false) : nullptr;
    try {
        return value ? value->getTxt() : QString();
    } catch (const std::exception &) {
        return {};
    }
}
