// The goods card's web page on a real server: the shops and languages it
// offers, the alias made from the web name, the check of a posted shop, the
// values and catalogue memberships a save stores (also for a copy and after a
// failed save) and what cancelling leaves behind.

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/card/EditMaterials.h"
#include "catalog/card/pages/CardPages.h"
#include "catalog/card/pages/CardPictures.h"
#include "catalog/card/pages/CardWeb.h"
#include "catalog/card/pages/PicturesPage.h"
#include "catalog/card/pages/WebPage.h"
#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/trees/TreeList.h"
#include "core/trees/WebTrees.h"
#include "core/trees/kxTree.h"
#include "core/trees/kxTreeNodeData.h"
#include "exchange/meta/MetaProduct.h"
#include "kit/widgets/kxImgList.h"
#include "testsupport/client/UserInput.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Follows web data of a goods item from the page's inputs to the server and back. The suite seeds
// the shops and languages, then stores the shops' catalogues as trees; tests open a card, focus a
// shop and language, fill the page and confirm or cancel. Texts and memberships are then read
// through `other`, while valuesInCatalogues() looks into the trees the program keeps in memory
// from one card to the next. In those trees a new item's memberships wait under owner -1 until a
// save gives it an id, so both saving and cancelling must clear them or the next card would pick
// them up.
constexpr int CardWebPieces = 1;
constexpr int Retail = 1;
constexpr int Drinks = 10;
constexpr int Merlot = 100;
constexpr int Cognac = 101;
constexpr int Porter = 102;
constexpr int Corner = 1;
constexpr int Dormant = 2;
constexpr int Iberian = 3;
constexpr int Broken = 4;
constexpr int CardWebEntrant = 43;
const QString CardWebEntrantPassword = QStringLiteral("entrant-secret");
// Name of a shop's catalogue tree; shop 1 gives "WebShop_Groups_1". Storing, reading back and
// looking up in memory all build the name from here.
const QString Catalogue = QStringLiteral("WebShop_Groups_%1");
// The ids of the language values by which a shop publishes in a language.
const QString PublishingOffers = QStringLiteral("1, 2, 5, 6");

// Each stored item has its own part, so that tests do not meet each other's memberships: Merlot is
// only looked at, Cognac is saved with groups, and Porter is changed and cancelled.
SeedBuilder webRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Crown", "CRN");
    seed.measure(CardWebPieces, "piece", "pcs").with("def", 1);
    // The price category the tests choose on the web page; a posted shop without one is refused.
    seed.priceType(Retail, "Retail", 30);
    seed.goodsGroup(Drinks, "Drinks");
    seed.goods(Merlot, "Merlot", Drinks).with({{"artikul", QStringLiteral("M-1")}, {"num", 1}});
    seed.goods(Cognac, "Cognac", Drinks).with({{"artikul", QStringLiteral("C-1")}, {"num", 2}});
    seed.goods(Porter, "Porter", Drinks).with({{"artikul", QStringLiteral("P-1")}, {"num", 3}});
    seed.user(CardWebEntrant, QStringLiteral("entrant"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(CardWebEntrantPassword));
    // No right to modify goods. The failed-save test depends on this, since adding a picture is
    // what then makes the save fail.
    seed.grant(CardWebEntrant, QStringLiteral("TfmMaterials"), SeedBuilder::View | SeedBuilder::Insert);
    seed.row("webshops").with({{"id", Corner}, {"name", QStringLiteral("Corner shop")}});
    seed.row("webshops").with({{"id", Dormant}, {"name", QStringLiteral("Dormant shop")}});
    seed.row("webshops").with({{"id", Iberian}, {"name", QStringLiteral("Iberian shop")}});
    seed.row("webshops").with({{"id", Broken}, {"name", QStringLiteral("Broken shop")}});
    // The languages: ENG (short name English) and ESP (Spanish); the corner
    // shop publishes in both, the Iberian one in Spanish, the broken one in
    // English, the dormant one in none.
    const auto node = [&seed](int id, const char *name, int parent, int pos, int data) {
        // Root nodes are passed with parent 0 and stored with a null parentid.
        seed.row("customtree")
            .with({{"id", id}, {"treeid", 900}, {"ownertype", 1001}, {"name", QString::fromLatin1(name)}, {"pos", pos},
                   {"data", data}})
            .with("parentid", parent ? QVariant(parent) : QVariant());
    };
    node(900, "WebShopsLangList", 0, 0, 0);
    node(901, "ENG", 900, 0, 3);
    node(902, "English", 901, 0, 0);
    node(903, "ESP", 900, 1, 4);
    node(904, "Spanish", 903, 0, 0);
    // The values 1 get the ids listed in PublishingOffers.
    int valueId = 1;
    // Takes the counter by reference, so every call uses the next id, starting with 1.
    const auto offers = [&](int language, int shop, int offered) {
        seed.row("ctint").with({{"id", valueId++}, {"ctnodeid", language}, {"ownerid", shop}, {"cid", 0}, {"data", offered}});
    };
    // The order of these six calls fixes the ids. Calls 1, 2, 5 and 6 store a 1 and 3 and 4 store
    // a 0, which gives the list "1, 2, 5, 6" used to switch publishing off and on. Inserting or
    // moving a call means changing that list too.
    offers(901, Corner, 1);
    offers(903, Corner, 1);
    offers(901, Dormant, 0);
    offers(901, Iberian, 0);
    offers(903, Iberian, 1);
    offers(901, Broken, 1);
    return seed;
}

// A shop's catalogue with the given groups ("Wine" or "Wine/Red"), each with
// its values and a child per language the shop publishes in, as the web shop
// editor stores it.
void storeCatalogue(TdnSocketConnection &connection, int shop, const QStringList &groups)
{
    // Opened for owner 0, the same owner the groups' marks are stored under below; memberships use
    // the goods id instead.
    TkxTree tree(connection, Catalogue.arg(shop), ctoWebShops, 0);
    for (const QString &path : groups) {
        // Each path starts again at the root. For "Wine/Red" the first part finds the Wine stored
        // by the path before it, and only Red is added, beneath it.
        TkxTreeNode *parent = &tree;
        for (const QString &name : path.split(u'/')) {
            TkxTreeNode *existing = parent->FindFirst(name, true);
            // A search may answer with the very node it began at. Accepting that would lose a
            // level, so such an answer counts as not found and the child is added.
            if (existing && existing != parent) {
                parent = existing;
                continue;
            }
            parent = parent->AddChild(name);
            // A group's own mark; the repair gives it the rest.
            parent->FindData(0, 0, true)->setInt(0);
        }
    }
    // Loaded for this shop, so that the repair can tell its languages from those of other shops.
    // Iberian gets a Spanish child in each group and no English one.
    TkxTree languages(connection, QStringLiteral("WebShopsLangList"), ctoWebShops, shop);
    MetaProduct::FixGroupNodes(tree, languages);
    // The nodes are stored before their values, as a stored value refers to its node by id.
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(0, true));
}

// A group whose own values no repair can make sense of.
void storeDamagedCatalogue(TdnSocketConnection &connection, int shop)
{
    TkxTree tree(connection, Catalogue.arg(shop), ctoWebShops, 0);
    // Sound groups are stored with 0 here. This tree also skips the repair that storeCatalogue()
    // runs, so the card meets the damage when it reads the catalogue.
    tree.AddChild(QStringLiteral("Damaged"))->FindData(0, 0, true)->setInt(5);
    ASSERT_TRUE(tree.Save(true));
    ASSERT_TRUE(tree.SaveData(0, true));
}

// Fixture for the web page. Its helpers look everything up in the current `dialog` at each call,
// so they go on working after a test opens another card.
class CardWebPage : public CatalogDialogTest<TfrmEditMaterials>
{
protected:
    static void SetUpTestSuite()
    {
        RegisterCardPages();
        startSharedServer(webRows());
        // A login of its own, because the ones made in SetUp() do not exist yet when the suite is
        // prepared. The server has to run first, since the catalogues are stored through it.
        auto admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        // Parents are listed before their children. The order of the groups is also the order in
        // which storedGroups() is expected to return them. The dormant shop gets no catalogue.
        storeCatalogue(*admin, Corner, {QStringLiteral("Wine"), QStringLiteral("Wine/Red"), QStringLiteral("Spirits")});
        storeCatalogue(*admin, Iberian, {QStringLiteral("Vinos")});
        storeDamagedCatalogue(*admin, Broken);
    }
    void SetUp() override
    {
        CatalogDialogTest::SetUp();
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
        // Set before any card is opened, because opening one can already bring up the message
        // about the broken shop. Tests that count later messages clear the list after opening.
        answerMessages(mrOk);
    }

    // Opens a stored item, a new one for id 0, or with `copy` a new item filled from the stored
    // one. The card opened before is destroyed, along with its nodes and units.
    TfrmEditMaterials &open(int id, bool copy = false)
    {
        dialog = std::make_unique<TfrmEditMaterials>();
        dialog->SetGrpID(Drinks);
        dialog->SetParentName(QStringLiteral("fmMaterials"));
        dialog->SetOnDate(QDateTime(QDate(2026, 7, 15), QTime(12, 0)));
        // Set ahead of setid(), so the card knows it is making a copy when it is given the id of
        // the original.
        dialog->CopyMode = copy;
        dialog->setid(id);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // A new goods item with the inputs a save needs.
    TfrmEditMaterials &openNew(const QString &name, const QString &article)
    {
        // The inputs are typed into and not just set, so whatever the card does on user input
        // happens here too.
        TfrmEditMaterials &card = open(0);
        typeInto(card.edName, name);
        typeInto(card.edArtikul, article);
        return card;
    }
    // Later calls replace the answer but keep the messages recorded so far; tests that cancel use
    // this to switch from OK to No.
    void answerMessages(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            return answer;
        };
    }
    // Searches the pages of the current card by type and throws if the unit is not there, so
    // page() never has to deal with a null.
    CardWeb &web() const
    {
        for (const auto &page : dialog->Pages()) {
            if (auto *unit = dynamic_cast<CardWeb *>(page.get()))
                return *unit;
        }
        throw std::logic_error("the card has no web unit");
    }
    WebPage &page() const { return *web().page(); }
    // Returns null both when the shop has no node and when the card has no web node at all; the
    // loop condition covers the second case.
    QTreeWidgetItem *shopNode(const QString &shop) const
    {
        QTreeWidgetItem *webNode = dialog->Node(MatCardNode::Web);
        for (int index = 0; webNode && index < webNode->childCount(); ++index) {
            if (webNode->child(index)->text(ncCaption) == shop)
                return webNode->child(index);
        }
        return nullptr;
    }
    // `language` is the position beneath the shop and not a language id. In the corner shop 0 is
    // English and 1 is Spanish, while in the Iberian shop 0 is Spanish.
    void focusLanguage(const QString &shop, int language)
    {
        QTreeWidgetItem *node = shopNode(shop);
        ASSERT_TRUE(node);
        dialog->tvMain->setCurrentItem(node->child(language));
    }
    QTreeWidgetItem *groupItem(const QString &name) const
    {
        // Recursive, since Red lies beneath Wine. Group names do not repeat within a catalogue
        // here, so the first match is the only one.
        const QList<QTreeWidgetItem *> found = page().tvGroups->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Works as a switch: a second call for the same group takes the item out again.
    void toggleGroup(const QString &name)
    {
        QTreeWidgetItem *item = groupItem(name);
        ASSERT_TRUE(item) << name.toStdString();
        page().tvGroups->setCurrentItem(item);
        // Raising the signal directly runs the page's handler at once and does not depend on where
        // the item is drawn or whether its parent is expanded.
        emit page().tvGroups->itemDoubleClicked(item, 0);
    }
    // Posted in the corner shop, with every text and the price category, in
    // the Wine group.
    void fillCornerShop()
    {
        // The inputs belong to the focused language, so the texts are copied once for each.
        // Posting, price category and groups hold for the whole shop and are set once. Wine is
        // toggled, so the item must not be in that group beforehand.
        focusLanguage(QStringLiteral("Corner shop"), 0);
        page().cbWWWPost->setChecked(true);
        QTest::mouseClick(page().btnWWWCopyFromMain, Qt::LeftButton);
        focusLanguage(QStringLiteral("Corner shop"), 1);
        QTest::mouseClick(page().btnWWWCopyFromMain, Qt::LeftButton);
        // Chosen by the stored id, so the order of the entries in the list does not matter.
        page().cbWWWPriceCategory->setCurrentIndex(page().cbWWWPriceCategory->findData(Retail));
        toggleGroup(QStringLiteral("Wine"));
    }
    void confirm() { QTest::mouseClick(dialog->btnOK, Qt::LeftButton); }

    // Gives 0 when no goods have the article, which the tests use as proof that nothing was
    // stored. Each test uses articles of its own, as only the first match is returned.
    int storedId(const QString &article)
    {
        auto sql = ProviderDataSet(*other, QStringLiteral("pSQL"));
        sql->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
            .setValue(QStringLiteral("select matid from materials where artikul = '%1'").arg(article));
        sql->open();
        return sql->isEmpty() ? 0 : sql->field(0)->asInteger();
    }
    // The stored web text `name` of goods `matid` for the corner shop in `language`.
    QString storedText(int matid, const QString &language, const QString &name)
    {
        TkxTree product(*other, QStringLiteral("wwwProps"), ctoWebProperties, matid);
        TkxTreeNode *branch = product.FindFirst(language, true);
        TkxTreeNode *node = branch ? branch->FindFirst(name, true) : nullptr;
        const TkxTreeNodeData *value = node ? node->FindData(matid, Corner, false) : nullptr;
        return value ? value->getTxt() : QStringLiteral("<none>");
    }
    // The stored memberships of goods `matid` in the corner shop's catalogue.
    QStringList storedGroups(int matid)
    {
        // Loads a fresh copy of the catalogue for this item through `other`, so changes that exist
        // only in the program's own trees do not show up.
        TkxTree catalogue(*other, Catalogue.arg(Corner), ctoWebShops, matid);
        QStringList groups;
        for (TkxTreeNode *node = catalogue.FirstNode(); node; node = node->NextNode()) {
            const TkxTreeNodeData *member = node->FindData(matid, -1, false);
            // A stored value of false counts as not being a member, just like no value at all.
            if (member && member->getBool())
                groups.append(node->Name());
        }
        return groups;
    }
    // How many values the program's catalogues hold in memory for `owner`.
    int valuesInCatalogues(int owner)
    {
        // These trees belong to the program and outlive a card, so anything left here after a save
        // or a cancel would reach the next card.
        TkxWoods &woods = ProgramWebTrees(own());
        int count = 0;
        for (int index = 0; index < woods.GetCount(); ++index) {
            for (TkxTreeNode *node = woods.getItems(index); node; node = node->NextNode()) {
                // Counts every value of the owner whatever it holds, so a membership switched off
                // but still in memory is noticed as well.
                for (int value = 0; value < node->getDataCount(); ++value)
                    count += node->getData(value)->OwnerID() == owner ? 1 : 0;
            }
        }
        return count;
    }
    // Expected messages are put together from the program's own texts, so the tests do not depend
    // on their wording.
    QString text(const char *key) const { return GetLangText(QStringLiteral("fmMaterials"), QString::fromLatin1(key)); }
};

// ---- shops and languages

TEST_F(CardWebPage, OnlyShopsThatPublishInALanguageAndHaveASoundCatalogueHaveNodes)
{
    TfrmEditMaterials &card = open(Merlot);
    ASSERT_TRUE(card.Node(MatCardNode::Web));
    // Two of the four shops remain: the dormant one offers no language and the broken one has a
    // damaged catalogue.
    EXPECT_EQ(card.Node(MatCardNode::Web)->childCount(), 2);
    ASSERT_TRUE(shopNode(QStringLiteral("Corner shop")));
    EXPECT_EQ(shopNode(QStringLiteral("Corner shop"))->childCount(), 2);
    EXPECT_FALSE(shopNode(QStringLiteral("Dormant shop"))) << "a shop publishing in no language";
    ASSERT_TRUE(shopNode(QStringLiteral("Iberian shop")))
        << "its catalogue is sound for its own languages: " << messageTexts().join(u'\n').toStdString();
    // Iberian's groups have no English child, and that must not count as damage because the shop
    // does not publish in English.
    ASSERT_EQ(shopNode(QStringLiteral("Iberian shop"))->childCount(), 1);
    EXPECT_EQ(shopNode(QStringLiteral("Iberian shop"))->child(0)->text(ncCaption), u"Spanish");
    EXPECT_FALSE(shopNode(QStringLiteral("Broken shop"))) << "its catalogue needed a repair";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, text("err_bad_cats").arg(1).arg(QStringLiteral("Broken shop")));
    // A damaged catalogue must not stay in the program's memory, or the next card would take it as
    // read.
    EXPECT_FALSE(ProgramWebTrees(own()).byName(Catalogue.arg(Broken))) << "the next card reads it again";
}

TEST_F(CardWebPage, WithoutAPublishingShopTheWebNodeIsRemoved)
{
    // Changes only the values that were 1 in the seed. Setting them back to 1 therefore restores
    // the start and does not make the dormant shop publish.
    const auto setOffers = [this](int offered) {
        auto sql = ProviderDataSet(*other, QStringLiteral("pSQL"));
        sql->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
            .setValue(QStringLiteral("update ctint set data = %1 where id in (%2)").arg(offered).arg(PublishingOffers));
        sql->execute();
    };
    setOffers(0);
    open(Merlot);
    EXPECT_EQ(dialog->Node(MatCardNode::Web), nullptr);
    // Puts the shared server back for the other tests. The check above is an EXPECT, so this line
    // is reached even when that check fails.
    setOffers(1);
    open(Merlot);
    EXPECT_NE(dialog->Node(MatCardNode::Web), nullptr);
}

TEST_F(CardWebPage, SelectingTheWebNodeShowsItsFirstShopsFirstLanguage)
{
    TfrmEditMaterials &card = open(Merlot);
    // The web node has no page of its own. Selecting it must move the selection on to a language,
    // here two levels down.
    card.tvMain->setCurrentItem(card.Node(MatCardNode::Web));
    QTreeWidgetItem *first = card.Node(MatCardNode::Web)->child(0);
    EXPECT_EQ(card.tvMain->currentItem(), first->child(0));
    EXPECT_EQ(card.pcMain->currentIndex(), int(MatCardPageIndex::tsWWW));
    // Shop and language between two spaces, for example " Corner shop/English ".
    EXPECT_EQ(page().gbWWW->title(),
              u' ' + first->text(ncCaption) + u'/' + first->child(0)->text(ncCaption) + u' ');
    // Red is missing from this count because it lies beneath Wine; the recursive search below
    // finds it.
    EXPECT_EQ(page().tvGroups->topLevelItemCount(), 2) << "Wine and Spirits; the language nodes are not groups";
    ASSERT_TRUE(groupItem(QStringLiteral("Red")));
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Red"))), WebPage::NotMemberImage);
}

// ---- the alias

TEST_F(CardWebPage, TheWebNameGivesTheAliasUnlessTheAliasIsTheUsersOwn)
{
    // A name without a single Latin letter comes out as one underscore, while "Vino tinto" keeps
    // its letters and only the space is replaced.
    const struct
    {
        QString name;
        QString alias;
    } cases[] = {
        {QStringLiteral("Красное вино"), QStringLiteral("_")},
        {QStringLiteral("Vino tinto"), QStringLiteral("Vino_tinto")},
    };
    openNew(QStringLiteral("Rioja"), QStringLiteral("R-1"));
    focusLanguage(QStringLiteral("Corner shop"), 0);
    for (const auto &c : cases) {
        typeInto(page().edWWWProdName, QString());
        // Key clicks carry Latin letters only; other letters come as a
        // keyboard of that alphabet puts them in.
        page().edWWWProdName->insert(c.name);
        EXPECT_EQ(page().edWWWAlias->text(), c.alias) << c.name.toStdString();
        // While the alias is made from the name it cannot be edited, so the two cannot drift
        // apart.
        EXPECT_FALSE(page().edWWWAlias->isEnabled());
    }
    // Spaces and the point each become an underscore, and digits stay: "0.7" turns into "0_7".
    typeInto(page().edWWWProdName, QStringLiteral("Red Wine 0.7 l"));
    EXPECT_EQ(page().edWWWAlias->text(), u"Red_Wine_0_7_l");
    page().cbWWWCustomAlias->setChecked(true);
    EXPECT_TRUE(page().edWWWAlias->isEnabled());
    typeInto(page().edWWWAlias, QStringLiteral("rioja"));
    // With the switch on, a later change of the name must leave the typed alias as it is.
    typeInto(page().edWWWProdName, QStringLiteral("Rioja Reserva"));
    EXPECT_EQ(page().edWWWAlias->text(), u"rioja");
}

TEST_F(CardWebPage, TheAliasAndItsSwitchShownAreThoseOfTheFocusedLanguage)
{
    openNew(QStringLiteral("Tempranillo"), QStringLiteral("T-1"));
    focusLanguage(QStringLiteral("Corner shop"), 0);
    // Typed for English only. The checks at the end expect the Spanish name to be still empty.
    typeInto(page().edWWWProdName, QStringLiteral("Tempranillo 2019"));
    focusLanguage(QStringLiteral("Corner shop"), 1);
    // The switch belongs to the language as well: set here for Spanish, it has to be off again
    // when English returns.
    page().cbWWWCustomAlias->setChecked(true);
    typeInto(page().edWWWAlias, QStringLiteral("tinto"));

    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_FALSE(page().cbWWWCustomAlias->isChecked());
    EXPECT_EQ(page().edWWWAlias->text(), u"Tempranillo_2019");
    EXPECT_EQ(page().edWWWProdName->text(), u"Tempranillo 2019");
    focusLanguage(QStringLiteral("Corner shop"), 1);
    EXPECT_TRUE(page().cbWWWCustomAlias->isChecked());
    EXPECT_EQ(page().edWWWAlias->text(), u"tinto");
    EXPECT_TRUE(page().edWWWProdName->text().isEmpty());
}

// ---- the check before saving

TEST_F(CardWebPage, APostedShopWithMissingDataBlocksTheSaveAndSaysWhatIsMissing)
{
    TfrmEditMaterials &card = openNew(QStringLiteral("Malbec"), QStringLiteral("MB-1"));
    // Opening the card may already have reported the broken shop; only what the confirm says is to
    // be counted.
    messages.clear();
    focusLanguage(QStringLiteral("Corner shop"), 0);
    page().cbWWWPost->setChecked(true);
    // The name also fills the English alias, so English lacks just its two descriptions while
    // Spanish lacks all four texts.
    typeInto(page().edWWWProdName, QStringLiteral("Malbec"));
    confirm();
    ASSERT_EQ(messages.size(), 1);
    // Price category and groups appear once, for the shop, and the texts once for each language.
    // The placeholders %3 and %4 are used twice, since both languages lack the short and the long
    // description.
    const QString report = QStringLiteral("%1: Corner shop (%2, English/%3, English/%4, Spanish/%5, Spanish/%6, "
                                          "Spanish/%3, Spanish/%4, %7)")
                               .arg(text("WWW"), text("lWWWPriceCategory"), text("lWWWShortDescr"), text("lWWWDescr"),
                                    text("lWWWProdName"), text("lWWWAlias"), text("tsWWWGroups"));
    EXPECT_EQ(messages.first().text, text("ws_data_bad").arg(report));
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(storedId(QStringLiteral("MB-1")), 0) << "nothing is written";

    // The same card goes on after the refusal. With the gaps filled, the second confirm must raise
    // no further message, so the count stays at 1.
    fillCornerShop();
    confirm();
    EXPECT_EQ(messages.size(), 1) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(card.isVisible());
    EXPECT_NE(storedId(QStringLiteral("MB-1")), 0);
}

TEST_F(CardWebPage, AShopThatDoesNotPostTheItemIsNotChecked)
{
    TfrmEditMaterials &card = openNew(QStringLiteral("Syrah"), QStringLiteral("SY-1"));
    messages.clear();
    // The web page is visited but the item is not posted, so its empty texts and missing price
    // category are no reason to refuse the save.
    focusLanguage(QStringLiteral("Corner shop"), 0);
    confirm();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    EXPECT_FALSE(card.isVisible());
}

// ---- saving

TEST_F(CardWebPage, ANewItemsValuesAndMembershipsAreStoredUnderItsIdAndReadBackByTheNextCard)
{
    openNew(QStringLiteral("Pinot Noir"), QStringLiteral("PN-1"));
    fillCornerShop();
    // The item is now in both Wine and Red; being in a subgroup is stored apart from being in its
    // parent.
    toggleGroup(QStringLiteral("Red"));
    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_GT(valuesInCatalogues(-1), 0) << "a new item's memberships wait under -1";
    typeInto(page().edWWWMetaTitle, QStringLiteral("Pinot"));
    confirm();
    ASSERT_FALSE(dialog->isVisible()) << messageTexts().join(u'\n').toStdString();

    const int matid = storedId(QStringLiteral("PN-1"));
    ASSERT_NE(matid, 0);
    // Follows the order of the catalogue, where Red comes right after its parent Wine.
    EXPECT_EQ(storedGroups(matid), (QStringList{QStringLiteral("Wine"), QStringLiteral("Red")}));
    EXPECT_EQ(storedText(matid, QStringLiteral("English"), QStringLiteral("Name")), u"Pinot Noir");
    EXPECT_EQ(storedText(matid, QStringLiteral("English"), QStringLiteral("MTitle")), u"Pinot");
    // The short description copied from the main page joins name and article, here "Pinot Noir"
    // and "PN-1".
    EXPECT_EQ(storedText(matid, QStringLiteral("Spanish"), QStringLiteral("SDescr")), u"Pinot Noir (PN-1)");
    // The values have left the placeholder owner, and the line below checks that they were not
    // simply kept under the new id.
    EXPECT_EQ(valuesInCatalogues(-1), 0);
    EXPECT_EQ(valuesInCatalogues(matid), 0) << "the next card reads them from the server";

    open(matid);
    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_TRUE(page().cbWWWPost->isChecked());
    EXPECT_EQ(page().cbWWWPriceCategory->currentData().toInt(), Retail);
    EXPECT_EQ(page().edWWWMetaTitle->text(), u"Pinot");
    EXPECT_EQ(page().edWWWAlias->text(), u"Pinot_Noir");
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Red"))), WebPage::MemberImage);
    // The tree opens down to a group the item is in, so a nested membership is visible without
    // searching.
    EXPECT_TRUE(groupItem(QStringLiteral("Red"))->parent()->isExpanded());
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Spirits"))), WebPage::NotMemberImage);

    // The second toggle takes the item out of Red. Only that membership may go, and Wine has to
    // stay.
    toggleGroup(QStringLiteral("Red"));
    confirm();
    ASSERT_FALSE(dialog->isVisible()) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(storedGroups(matid), (QStringList{QStringLiteral("Wine")}));
}

TEST_F(CardWebPage, ACopyTakesTheValuesAsANewItemsAndTheOriginalKeepsItsOwn)
{
    openNew(QStringLiteral("Shiraz"), QStringLiteral("SH-1"));
    fillCornerShop();
    confirm();
    const int original = storedId(QStringLiteral("SH-1"));
    ASSERT_NE(original, 0) << messageTexts().join(u'\n').toStdString();

    TfrmEditMaterials &copy = open(original, true);
    // A different article lets storedId() tell the copy from the original.
    typeInto(copy.edArtikul, QStringLiteral("SH-2"));
    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_EQ(page().edWWWProdName->text(), u"Shiraz");
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Wine"))), WebPage::MemberImage);
    confirm();
    ASSERT_FALSE(copy.isVisible()) << messageTexts().join(u'\n').toStdString();

    const int copied = storedId(QStringLiteral("SH-2"));
    ASSERT_NE(copied, 0);
    EXPECT_EQ(storedGroups(copied), (QStringList{QStringLiteral("Wine")}));
    EXPECT_EQ(storedText(copied, QStringLiteral("English"), QStringLiteral("Name")), u"Shiraz");
    // Checked after the copy was saved, to show that the values were duplicated and not moved from
    // one id to the other.
    EXPECT_EQ(storedGroups(original), (QStringList{QStringLiteral("Wine")}));
    EXPECT_EQ(storedText(original, QStringLiteral("English"), QStringLiteral("Name")), u"Shiraz");
}

TEST_F(CardWebPage, AFailedSaveOfANewItemKeepsItsWebValuesAndTheNextConfirmStoresThemOnce)
{
    logInAs(QStringLiteral("entrant"), CardWebEntrantPassword);
    TfrmEditMaterials &card = openNew(QStringLiteral("Gamay"), QStringLiteral("GA-1"));
    fillCornerShop();
    // A picture needs the right to modify goods, which the user lacks: the
    // save fails after the web values are written.
    for (const auto &unit : card.Pages()) {
        if (auto *pictures = dynamic_cast<CardPictures *>(unit.get()))
            pictures->page()->kxImgList1->AddImageFromStream(jpegOf(Qt::darkRed), -1);
    }
    confirm();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(card.isVisible());
    // The web values were written before the failure, so the whole save must be undone and not
    // just the picture.
    EXPECT_EQ(storedId(QStringLiteral("GA-1")), 0);
    messages.clear();
    focusLanguage(QStringLiteral("Corner shop"), 0);
    // During the failed save the values had been meant for an id that no longer exists. They must
    // be back under the new item, or the next confirm would miss them.
    EXPECT_EQ(page().edWWWProdName->text(), u"Gamay") << "the values are the new item's again";
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Wine"))), WebPage::MemberImage);

    for (const auto &unit : card.Pages()) {
        // Marking the only picture as deleted removes the cause of the failure, so the entrant's
        // rights are enough for the second confirm.
        if (auto *pictures = dynamic_cast<CardPictures *>(unit.get()))
            pictures->page()->kxImgList1->SetDeleted(0, true);
    }
    confirm();
    ASSERT_FALSE(card.isVisible()) << messageTexts().join(u'\n').toStdString();
    const int matid = storedId(QStringLiteral("GA-1"));
    ASSERT_NE(matid, 0);
    EXPECT_EQ(storedGroups(matid), (QStringList{QStringLiteral("Wine")}));
    // Counted directly in the table, because storedText() returns a single value and would not
    // reveal a second copy.
    auto rows = ProviderDataSet(*other, QStringLiteral("pSQL"));
    rows->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select count(*) from cttext t join customtree n on n.id = t.ctnodeid "
                                 "where t.ownerid = %1 and n.name = 'Name'")
                      .arg(matid));
    rows->open();
    EXPECT_EQ(rows->field(0)->asInteger(), 2) << "the web name of each language, once";
}

TEST_F(CardWebPage, AfterApplyOnAStoredItemItsMembershipsAreReadAgainAndStoredOnce)
{
    open(Cognac);
    focusLanguage(QStringLiteral("Corner shop"), 0);
    toggleGroup(QStringLiteral("Spirits"));
    // Apply saves but leaves the card open, so the page goes on working after its memberships were
    // dropped from memory.
    QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(storedGroups(Cognac), (QStringList{QStringLiteral("Spirits")})) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(valuesInCatalogues(Cognac), 0) << "the save dropped them";

    // Spirits is on the server but no longer in memory. Toggling Wine must read it again first, or
    // the next save could lose it.
    toggleGroup(QStringLiteral("Wine"));
    focusLanguage(QStringLiteral("Corner shop"), 1);
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Spirits"))), WebPage::MemberImage);
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Wine"))), WebPage::MemberImage);
    confirm();
    ASSERT_FALSE(dialog->isVisible()) << messageTexts().join(u'\n').toStdString();
    // Catalogue order and not the order of toggling, so Wine comes first although it was added
    // later.
    EXPECT_EQ(storedGroups(Cognac), (QStringList{QStringLiteral("Wine"), QStringLiteral("Spirits")}));
    auto rows = ProviderDataSet(*other, QStringLiteral("pSQL"));
    // Membership rows are those of the item with a null cid. Two saves and two groups must give 2;
    // a 3 would mean that Spirits was stored again.
    rows->Macros().createParam(TFieldType::String, QStringLiteral("sql"))
        .setValue(QStringLiteral("select count(*) from ctint where ownerid = %1 and cid is null").arg(Cognac));
    rows->open();
    EXPECT_EQ(rows->field(0)->asInteger(), 2) << "one row per membership";
}

// ---- cancelling

TEST_F(CardWebPage, CancellingANewItemStoresNothingAndLeavesNothingInTheCatalogues)
{
    openNew(QStringLiteral("Merlot reserve"), QStringLiteral("MR-1"));
    fillCornerShop();
    EXPECT_GT(valuesInCatalogues(-1), 0);
    // The card asks whether to save when it is cancelled with changes, and the hook now answers
    // No.
    answerMessages(mrNo);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible()) << "asked whether to save, the user said No";
    EXPECT_EQ(storedId(QStringLiteral("MR-1")), 0);
    EXPECT_EQ(valuesInCatalogues(-1), 0);

    // Another new item shares the placeholder owner -1. If the cancelled one had left its
    // membership behind, Wine would appear as chosen here.
    openNew(QStringLiteral("Next"), QStringLiteral("NX-1"));
    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Wine"))), WebPage::NotMemberImage);
}

TEST_F(CardWebPage, CancellingAStoredItemDropsItsChangedMemberships)
{
    // A stored item's changes wait in memory under its real id, so this checks a different owner
    // than the cancelled new item does.
    open(Porter);
    focusLanguage(QStringLiteral("Corner shop"), 0);
    toggleGroup(QStringLiteral("Spirits"));
    answerMessages(mrNo);
    QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible()) << "asked whether to save, the user said No";
    EXPECT_TRUE(storedGroups(Porter).isEmpty());

    // The server never received the change, so a mark on Spirits now could only come from a value
    // left in the program's trees.
    open(Porter);
    focusLanguage(QStringLiteral("Corner shop"), 0);
    EXPECT_EQ(WebPage::imageOf(groupItem(QStringLiteral("Spirits"))), WebPage::NotMemberImage);
}

} // namespace
