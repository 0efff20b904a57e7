// The navigation tree built from the server: the roots of each view, levels
// built when first needed, the levels generated from business data, the
// stock tree modes and locating nodes by record id.

#include "NavigationTreeFixture.h"

#include "common/LangText.h"
#include "core/session/LangSettings.h"
#include "kit/widgets/ProgramImages.h"
#include "core/trees/TreeList.h"
#include "core/trees/WebTrees.h"
#include "core/trees/kxTree.h"
#include "exchange/meta/MetaProduct.h"

#include <QSignalSpy>

namespace {

// One view type with the root captions it must show, in order. An asterisk in roots marks the
// extra main root, whose caption comes from the language texts and is filled in by the test body.
struct ViewCase
{
    const char *description;
    quint8 viewType;
    bool picker;
    QStringList roots;
};

// googletest finds this overload by argument-dependent lookup and prints the description in a
// failure instead of the raw bytes of the parameter. It has to stay in the namespace of its type.
void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << c.description;
}

class ViewRoots : public NavigationTreeOnServer, public ::testing::WithParamInterface<ViewCase>
{};

TEST_P(ViewRoots, AreTheRootsOfTheViewType)
{
    showTree(GetParam().viewType, GetParam().picker);
    QStringList expected = GetParam().roots;
    // The replacement works on substrings, so a literal caption with an asterisk in it would be
    // changed too. For the stock window {"Stock", "Stock extra", "*"} keeps its first two entries
    // and only the third is replaced.
    expected.replaceInStrings(QStringLiteral("*"), GetLangText(QStringLiteral("Tree"), QStringLiteral("main90")));
    EXPECT_EQ(rootCaptions(), expected);
}

// View type 5 appears twice with only the picker flag changed: the window lists the extra stock
// root, the picker leaves it out. Finances and service have no asterisk, so for them the extra
// main root must be absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewRoots,
    ::testing::Values(
        ViewCase{"reference books, with the extra main root", 1, false, {"References", "*"}},
        ViewCase{"documents, with the extra main root", 2, false, {"Documents", "*"}},
        ViewCase{"stock window: the stock root and its extra root", 5, false, {"Stock", "Stock extra", "*"}},
        ViewCase{"stock picker: the stock root only", 5, true, {"Stock", "*"}},
        ViewCase{"finances: cash, payments and banks", 18, false, {"Cash", "Payments", "Banks"}},
        ViewCase{"service: no root of its group type", 4, false, {}}));

TEST_F(NavigationTreeOnServer, TheExtraMainRootIsCaptionedFromTheLanguageTextsOfItsId)
{
    showTree(1);
    // View type 1 has one root of its own, References at index 0, so the extra main root is at
    // index 1.
    const QTreeWidgetItem *extra = tree->topLevelItem(1);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->text(0), GetLangText(QStringLiteral("Tree"), QStringLiteral("main90")));
    EXPECT_EQ(extra->childCount(), 0);
}

TEST_F(NavigationTreeOnServer, ServerLevelsAreBuiltOnceWhenFirstOpened)
{
    showTree(2);
    QTreeWidgetItem *documents = node(QStringLiteral("Documents"));
    // Checked before the opening, so that the children seen below are known to come from the
    // expansion and not from showTree.
    ASSERT_TRUE(NavigationTree::HasPendingLevel(documents));
    documents->setExpanded(true);
    EXPECT_EQ(captionsUnder(documents), QStringList{QStringLiteral("Stock report")});
    TTreeItemInfo &report = info(documents->child(0));
    EXPECT_EQ(report.ClassName, u"TfmAllReports");
    EXPECT_EQ(report.OrigClassName, u"f_RepWH");

    // info returns a reference into the node, so this mark is stored in the node itself. A rebuilt
    // level would get its Name from the server again and lose the mark. The last check fetches the
    // info anew, because the reference would not survive a rebuild.
    report.Name = QStringLiteral("marked");
    documents->setExpanded(false);
    documents->setExpanded(true);
    EXPECT_EQ(info(documents->child(0)).Name, u"marked") << "an open level is not rebuilt";
}

TEST_F(NavigationTreeOnServer, ALevelThatCannotBeReadIsToldAndStaysPending)
{
    showTree(1);
    // The tree is given a pointer to this local object while the tree itself belongs to the
    // fixture and lives longer. The working connection therefore has to be set again before the
    // test ends.
    TdnSocketConnection unconnected;
    tree->setConnection(&unconnected);
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    goods->setExpanded(true);
    // A failed read gives exactly one message and leaves the node closed with its level still
    // pending. All three matter for the retry: a node that stayed open, or one that counted as
    // loaded, would not ask the server again.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(goods->isExpanded());
    EXPECT_TRUE(NavigationTree::HasPendingLevel(goods));

    tree->setConnection(&connection());
    // The same node is opened a second time. This is a change of state only because the failed
    // attempt left it closed.
    goods->setExpanded(true);
    EXPECT_TRUE(captionsUnder(goods).contains(u"Food"));
}

TEST_F(NavigationTreeOnServer, APickerShowsTheRowsWindowsHide)
{
    showTree(2, true);
    // The same level in a window holds only "Stock report", as the test of levels built once
    // shows. The picker flag alone adds "Hidden".
    EXPECT_EQ(captionsUnder(expanded(QStringLiteral("Documents"))),
              (QStringList{QStringLiteral("Stock report"), QStringLiteral("Hidden")}));
}

TEST_F(NavigationTreeOnServer, NodesTheUserMayNotViewAreGreyKeepTheirPlaceAndCannotBeSelected)
{
    // The login comes before showTree, so that the tree is built with this user's rights.
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    showTree(1);
    QTreeWidgetItem *locked = node(QStringLiteral("Locked"));
    QTreeWidgetItem *items = node(QStringLiteral("Test items"));
    ASSERT_TRUE(locked && items);
    EXPECT_FALSE(info(locked).CanView);
    EXPECT_EQ(locked->childCount(), 0) << "no level under a function the user may not view";
    // The colour is compared with that of a node the user may view and not with a fixed value, so
    // a change of palette does not break the test.
    EXPECT_NE(locked->foreground(0).color(), items->foreground(0).color());
    EXPECT_TRUE(info(items).CanView);

    QSignalSpy selected(tree.get(), &NavigationTree::nodeSelected);
    // A node that may be viewed is selected first, which gives the refused selection a node to
    // fall back to.
    tree->setCurrentItem(items);
    tree->setCurrentItem(locked);
    EXPECT_EQ(tree->currentItem(), items);
    // The one signal belongs to the first selection. Neither the refused move to the locked node
    // nor the way back may emit another, or a window would load its frame again.
    ASSERT_EQ(selected.count(), 1);
}

TEST_F(NavigationTreeOnServer, TheWindowsGuardCanKeepTheSelection)
{
    showTree(1);
    tree->setCurrentItem(node(QStringLiteral("Goods")));
    // The guard is set only after Goods is selected. It refuses every change, so set earlier it
    // would stop that first selection as well.
    tree->setSelectionGuard([](QTreeWidgetItem *) { return false; });
    tree->setCurrentItem(node(QStringLiteral("Services")));
    EXPECT_EQ(tree->currentItem()->text(0), u"Goods");
}

TEST_F(NavigationTreeOnServer, SelectionsDuringTheChangeLockLoadNoFrame)
{
    showTree(1);
    QSignalSpy selected(tree.get(), &NavigationTree::nodeSelected);
    tree->selectQuietly(node(QStringLiteral("Goods")));
    EXPECT_EQ(selected.count(), 0);
    // The spy keeps counting from the quiet selection, so going from 0 to 1 shows two things: the
    // quiet one sent nothing, and the lock did not outlast its call.
    tree->setCurrentItem(node(QStringLiteral("Services")));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(tree->ChangeLock());
}

TEST_F(NavigationTreeOnServer, TheBaseCurrencyComesFirst)
{
    showTree(1);
    QTreeWidgetItem *currencies = expanded(QStringLiteral("Currencies"));
    // By caption EUR would come before UAH, so this order can only hold if the base currency is
    // put first.
    EXPECT_EQ(captionsUnder(currencies), (QStringList{QStringLiteral("UAH"), QStringLiteral("EUR")}));
    const TTreeItemInfo &euro = info(currencies->child(1));
    EXPECT_EQ(euro.ID, 2);
    EXPECT_EQ(euro.Kind, nkCurrency);
    EXPECT_EQ(euro.Param, u"Euro");
    // A currency takes the picture of its parent node, so the check compares the two and names no
    // picture number.
    EXPECT_EQ(euro.ImageIndex, info(currencies).ImageIndex);
}

TEST_F(NavigationTreeOnServer, PartnersHaveTheirFourKinds)
{
    showTree(1);
    QTreeWidgetItem *partners = expanded(QStringLiteral("Partners"));
    ASSERT_EQ(partners->childCount(), 4);
    // Expected pictures by position in the level; the first and the last kind share number 18.
    const QList<int> images{18, 67, 70, 18};
    for (int i = 0; i < 4; ++i) {
        const TTreeItemInfo &kind = info(partners->child(i));
        // The ids start at 2, so the children at 0 to 3 have the ids 2 to 5.
        EXPECT_EQ(kind.ID, i + 2);
        EXPECT_EQ(kind.Kind, nkPartnerKind);
        EXPECT_EQ(kind.ImageIndex, images[i]);
        EXPECT_EQ(kind.Param, partners->child(i)->text(0));
    }
}

// The program's catalogue repair, for one test.
struct CatalogueRepairInstalled
{
    // The repair function is shared by the whole program. The destructor puts an empty one back
    // even when an ASSERT leaves the test early, so that the tests after this one run without the
    // repair.
    CatalogueRepairInstalled() { SetCatalogueRepair(MetaProduct::FixGroupNodes); }
    ~CatalogueRepairInstalled() { SetCatalogueRepair({}); }
};

TEST_F(NavigationTreeOnServer, AShopsCatalogueIsShownRepairedAndItsCaptionCountsTheRepairs)
{
    const CatalogueRepairInstalled repair;
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    const QString catalogueName = QStringLiteral("WebShop_Groups_1");
    {
        // Groups with their own mark only, as an old editor left them, and one
        // beyond repair.
        TkxTree stored(connection(), catalogueName, ctoWebShops, 0);
        for (const char *group : {"Phones", "Tablets"})
            stored.AddChild(QString::fromLatin1(group))->FindData(0, 0, true)->setInt(0);
        stored.AddChild(QStringLiteral("Hopeless"))->FindData(0, 0, true)->setInt(5);
        ASSERT_TRUE(stored.Save(true));
        ASSERT_TRUE(stored.SaveData(0, true));
    }
    // Shows a new tree and opens Goods and then the shop. The woods are handed over before Goods
    // is opened, because building that level already needs the shop's catalogue for its caption.
    // The shop is taken as the last child, since web shops follow the goods groups.
    const auto shopUnderGoods = [this](TkxWoods &woods) {
        showTree(1);
        tree->setWebTrees(&woods);
        QTreeWidgetItem *goods = expanded(QStringLiteral("Goods"));
        QTreeWidgetItem *shop = goods->child(goods->childCount() - 1);
        shop->setExpanded(true);
        return shop;
    };

    TkxWoods damaged(connection());
    QTreeWidgetItem *shop = shopUnderGoods(damaged);
    // The count of 3 fits the three groups stored above: Phones and Tablets are mended and
    // Hopeless is dropped. The warning goes into the shown text only; the Name in the node's info
    // stays the plain "Shop", so code that reads it does not see the warning.
    EXPECT_EQ(shop->text(0), QStringLiteral("Shop. ")
                                 + GetLangText(QStringLiteral("fmMaterials"), QStringLiteral("err_bad_cats"))
                                       .arg(3)
                                       .arg(QStringLiteral("Shop")));
    EXPECT_EQ(shop->toolTip(0), shop->text(0)) << "the whole caption, where the tree cuts it";
    EXPECT_EQ(info(shop).Name, u"Shop");
    EXPECT_EQ(captionsUnder(shop), (QStringList{QStringLiteral("Phones"), QStringLiteral("Tablets")}))
        << "the language nodes the repair added are not groups, and the hopeless group is gone";
    // byName gives the catalogue held by the woods the navigation tree worked with, so the checks
    // below see the result of the repair.
    TkxTree *catalogue = damaged.byName(catalogueName);
    ASSERT_TRUE(catalogue);
    ASSERT_TRUE(catalogue->FindFirst(QStringLiteral("Phones"), true));
    EXPECT_TRUE(catalogue->FindFirst(QStringLiteral("Phones"), true)->FindFirst(QStringLiteral("ENG"), true))
        << "the group got the language its shop offers";
    // Stores the repaired catalogue, which the second pass then reads from the server.
    ASSERT_TRUE(catalogue->Save(true));
    ASSERT_TRUE(catalogue->SaveData(0, true));

    // A new TkxWoods is used so that the second pass shows what was saved and not the catalogue
    // the first one already holds.
    TkxWoods repaired(connection());
    shop = shopUnderGoods(repaired);
    EXPECT_EQ(shop->text(0), u"Shop") << "a sound catalogue leaves the caption alone";
    EXPECT_EQ(captionsUnder(shop), (QStringList{QStringLiteral("Phones"), QStringLiteral("Tablets")}));
}

TEST_F(NavigationTreeOnServer, GoodsGroupsOpenOneLevelAtATimeWithTheWebShopsBesideThem)
{
    showTree(1);
    QTreeWidgetItem *goods = expanded(QStringLiteral("Goods"));
    const QStringList top = captionsUnder(goods);
    EXPECT_TRUE(top.contains(u"Food"));
    // Fruit lies one level down, under Food, and must not appear while only Goods is open.
    EXPECT_FALSE(top.contains(u"Fruit"));
    EXPECT_EQ(top.last(), u"Shop");
    EXPECT_EQ(info(goods->child(top.size() - 1)).Kind, nkWebShop);
    // The list of shop nodes is filled while the Goods level is built, so it can be checked only
    // after Goods is open.
    EXPECT_EQ(tree->WebShopNodes().size(), 1);

    QTreeWidgetItem *food = node(QStringLiteral("Food"));
    EXPECT_EQ(info(food).Kind, nkGoodsGroup);
    EXPECT_EQ(info(food).ClassName, u"TfmMaterials");
    EXPECT_TRUE(NavigationTree::HasPendingLevel(food));
    food->setExpanded(true);
    EXPECT_EQ(captionsUnder(food), QStringList{QStringLiteral("Fruit")});
}

TEST_F(NavigationTreeOnServer, ServiceAndCardGroupsHaveTheirLevels)
{
    showTree(1);
    QTreeWidgetItem *services = expanded(QStringLiteral("Services"));
    // The tree's own record of the services node must be the same node that the caption finds,
    // since callers use it as the start of a search.
    EXPECT_EQ(tree->ServicesNode(), services);
    EXPECT_EQ(captionsUnder(services), (QStringList{QStringLiteral("Drop services"), QStringLiteral("Empty services"),
                                                   QStringLiteral("Refresh me"), QStringLiteral("Repairs")}));
    EXPECT_EQ(captionsUnder(expanded(QStringLiteral("Repairs"))), QStringList{QStringLiteral("Engines")})
        << "services themselves are no groups";

    QTreeWidgetItem *cards = expanded(QStringLiteral("Cards"));
    EXPECT_EQ(tree->CardsNode(), cards);
    EXPECT_EQ(captionsUnder(cards), (QStringList{QStringLiteral("Gold"), QStringLiteral("Silver")}));
    EXPECT_EQ(captionsUnder(expanded(QStringLiteral("Gold"))), QStringList{QStringLiteral("Gold kids")});
}

// A level of generated nodes and the way to it. The captions in path are opened in turn, and the
// children of the last one are checked.
struct PictureCase
{
    const char *description;
    quint8 viewType;
    QStringList path;  // the nodes opened down to the level's parent
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.description;
}

class GeneratedLevelPictures : public NavigationTreeOnServer, public ::testing::WithParamInterface<PictureCase>
{};

TEST_P(GeneratedLevelPictures, AreDrawnFromTheProgramsPictureList)
{
    // The pictures are set before a level is opened, so the nodes built later can take their icons
    // from them.
    showTree(GetParam().viewType).setImages(ProgramImages());
    QTreeWidgetItem *parent = nullptr;
    // Each step loads the level in which the next caption is looked up: Accounts can be found only
    // after Banks is open.
    for (const QString &caption : GetParam().path)
        parent = expanded(caption);
    ASSERT_NE(parent, nullptr);
    // With an empty level the loop below would check nothing and the test would pass.
    ASSERT_GT(parent->childCount(), 0);
    for (int i = 0; i < parent->childCount(); ++i) {
        const QTreeWidgetItem *child = parent->child(i);
        EXPECT_FALSE(child->icon(0).isNull()) << child->text(0).toStdString() << ", picture " << info(child).ImageIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneratedLevelPictures,
                         ::testing::Values(PictureCase{"partner kinds", 1, {"Partners"}},
                                           PictureCase{"goods groups and the web shop", 1, {"Goods"}},
                                           PictureCase{"service groups", 1, {"Services"}},
                                           PictureCase{"card groups", 1, {"Cards"}},
                                           PictureCase{"warehouses", 5, {"Stock"}},
                                           PictureCase{"own accounts", 18, {"Banks", "Accounts"}}));

TEST_F(NavigationTreeOnServer, EveryNodeOfTheTreeEveryDatabaseStartsWithHasAPictureOfTheProgramsList)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // Reads the rows straight from the provider and not through a tree, so rows that no single
    // view shows are checked as well.
    const auto rows = OpenProvider(connection(), QStringLiteral("pCC_TreeList"),
                                   {{QStringLiteral("treeid"), 1}, {QStringLiteral("shortname"), QStringLiteral("ENG")}});
    ASSERT_FALSE(rows->isEmpty());
    int pictures = 0;
    for (rows->first(); !rows->eof(); rows->next()) {
        EXPECT_FALSE(rows->fieldByName(u"imageindex")->isNull())
            << "node " << rows->fieldByName(u"id")->asInteger() << " has no picture";
        // A row may have no disabled picture, so an empty column is skipped here. A missing
        // imageindex has already been reported by the check above.
        for (const char16_t *column : {u"imageindex", u"disabledindex"}) {
            const TField *picture = rows->fieldByName(column);
            if (picture->isNull())
                continue;
            ++pictures;
            EXPECT_FALSE(ProgramIcon(picture->asInteger()).isNull())
                << "node " << rows->fieldByName(u"id")->asInteger() << ", picture " << picture->asInteger();
        }
    }
    // Guards against a pass in which every picture column was empty and no number was looked up.
    EXPECT_GT(pictures, 0);
}

TEST_F(NavigationTreeOnServer, FinanceShowsTheCashDesksAndTheOwnAccounts)
{
    showTree(18);
    // Cash desks and Accounts are not roots in this view. Cash and Banks have to be open before
    // those two nodes can be found.
    expanded(QStringLiteral("Cash"));
    expanded(QStringLiteral("Banks"));
    QTreeWidgetItem *desks = expanded(QStringLiteral("Cash desks"));
    ASSERT_NE(desks, nullptr);
    EXPECT_EQ(tree->CashDesksNode(), desks);
    EXPECT_EQ(captionsUnder(desks), QStringList{QStringLiteral("Main desk")});
    EXPECT_EQ(info(desks->child(0)).Kind, nkCashDesk);
    QTreeWidgetItem *accounts = expanded(QStringLiteral("Accounts"));
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(tree->EntAccountsNode(), accounts);
    EXPECT_EQ(captionsUnder(accounts), QStringList{QStringLiteral("UA-ACC-5")});
    EXPECT_EQ(info(accounts->child(0)).ID, 5);
    EXPECT_EQ(info(accounts->child(0)).Kind, nkEntAccount);
}

TEST_F(NavigationTreeOnServer, TheStockNodeFollowsTheStockMode)
{
    showTree(5);
    QTreeWidgetItem *stock = tree->MainNode();
    ASSERT_EQ(stock, node(QStringLiteral("Stock")));
    stock->setExpanded(true);
    const QStringList warehouses = captionsUnder(stock);
    EXPECT_TRUE(warehouses.contains(u"Second") && warehouses.contains(u"Seventh"));
    EXPECT_EQ(info(node(QStringLiteral("Seventh"))).Kind, nkWarehouse);
    // In the mode the tree starts with, a warehouse is a leaf without even a level waiting to be
    // built.
    EXPECT_EQ(node(QStringLiteral("Seventh"))->childCount(), 0);

    QSignalSpy selected(tree.get(), &NavigationTree::nodeSelected);
    // With groups switched on, a warehouse gets a level of goods groups. A group in it must lead
    // back to its warehouse, both as the id 7 and as the node, because the same group can appear
    // under several warehouses.
    tree->btnShowGrpClick(true);
    QTreeWidgetItem *seventh = expanded(QStringLiteral("Seventh"));
    EXPECT_TRUE(captionsUnder(seventh).contains(u"Food"));
    EXPECT_EQ(info(seventh->child(0)).Kind, nkStockGoodsGroup);
    EXPECT_EQ(tree->GetWIDByNode(seventh->child(0)), 7);
    EXPECT_EQ(tree->GetWHNode(seventh->child(0)), seventh);

    // This mode puts the goods groups directly under the stock root in place of the warehouses,
    // and the selection goes to that root.
    tree->aByGroupExecute();
    EXPECT_TRUE(captionsUnder(tree->MainNode()).contains(u"Food"));
    EXPECT_FALSE(captionsUnder(tree->MainNode()).contains(u"Seventh"));
    EXPECT_EQ(tree->currentItem(), tree->MainNode());
    // One signal for both mode changes together, with the main node as its argument.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().value<QTreeWidgetItem *>(), tree->MainNode());
}

TEST_F(NavigationTreeOnServer, AStockWindowForOneWarehouseShowsOnlyThatWarehouse)
{
    logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    // The tree is put together by hand because the window parameter has to be set before
    // RefreshTree builds the nodes. The value 7 is the id of the warehouse "Seventh".
    tree = std::make_unique<NavigationTree>();
    tree->setConnection(&connection());
    tree->setViewType(5);
    tree->setWindowParam(7);
    tree->RefreshTree(0);
    tree->MainNode()->setExpanded(true);
    EXPECT_EQ(captionsUnder(tree->MainNode()), QStringList{QStringLiteral("Seventh")});
}

TEST_F(NavigationTreeOnServer, LocatingAGroupOpensEachLevelOnItsPath)
{
    showTree(1);
    // The callback answers with the class that goods group nodes carry, as if the goods list were
    // the current frame.
    tree->setCurrentFrameClass([] { return QStringLiteral("TfmMaterials"); });
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    // Goods has not been opened yet, so group 12 has no node at this point. Locating it has to
    // load and open each level on the way down.
    tree->LocateMatGroup(goods, 12, 0, false);
    QTreeWidgetItem *apples = tree->currentItem();
    ASSERT_NE(apples, nullptr);
    EXPECT_EQ(apples->text(0), u"Apples");
    for (QTreeWidgetItem *up = apples->parent(); up; up = up->parent())
        EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();

    // The search starts from a group node this time, so the start need not be the goods node
    // itself.
    tree->LocateMatGroup(apples, 0, 0, false);
    EXPECT_EQ(tree->currentItem(), goods) << "group 0 is the goods node";

    // The selection left by the step before is what must remain, so these two calls depend on
    // their order.
    tree->LocateMatGroup(goods, 999, 0, false);
    EXPECT_EQ(tree->currentItem(), goods) << "an unknown group selects nothing";
}

TEST_F(NavigationTreeOnServer, LocatingWithReloadLeavesTheGroupWithoutLoadedChildren)
{
    showTree(1);
    tree->setCurrentFrameClass([] { return QStringLiteral("TfmMaterials"); });
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    tree->LocateMatGroup(goods, 11, 0, false);
    // Fruit is opened to load its children first. Otherwise its level would be pending anyway and
    // the check after the reload would prove nothing.
    node(QStringLiteral("Fruit"))->setExpanded(true);
    tree->LocateMatGroup(goods, 11, 11, true);
    // The node is read from the tree again after the reload and not kept from before, as a reload
    // may replace it.
    QTreeWidgetItem *fruit = tree->currentItem();
    ASSERT_EQ(fruit->text(0), u"Fruit");
    EXPECT_TRUE(NavigationTree::HasPendingLevel(fruit));
}

TEST_F(NavigationTreeOnServer, ServiceAndCardGroupsAreLocatedToo)
{
    showTree(1);
    // Engines lies under Repairs, and neither level has been opened here.
    tree->LocateSvcGroup(node(QStringLiteral("Services")), 501, 0, false);
    EXPECT_EQ(tree->currentItem()->text(0), u"Engines");
    tree->LocateDiscGroup(node(QStringLiteral("Services")), 601, 0, false);
    EXPECT_EQ(tree->currentItem()->text(0), u"Gold kids") << "card groups are found under the cards node";
}

TEST_F(NavigationTreeOnServer, WarehousesAndPartnerKindsAreLocatedAmongTheirSiblings)
{
    showTree(5);
    tree->MainNode()->setExpanded(true);
    // The search starts at a sibling and not at the parent. The stock root is opened first so that
    // the warehouses exist.
    tree->LocateWHouse(node(QStringLiteral("Second")), 7);
    EXPECT_EQ(tree->currentItem()->text(0), u"Seventh");

    showTree(1);
    QTreeWidgetItem *partners = expanded(QStringLiteral("Partners"));
    // The start is the kind with id 2 and the target the one with id 4, two places further on.
    tree->LocateKAgent(partners->child(0), 4);
    EXPECT_EQ(info(tree->currentItem()).ID, 4);
}

TEST_F(NavigationTreeOnServer, ARefreshedLevelShowsTheServersRowsAndStaysOpen)
{
    showTree(1);
    QTreeWidgetItem *services = expanded(QStringLiteral("Services"));
    // The name is changed on the server behind the tree's back, so the node keeps its old caption
    // until RefreshNode reads the level again.
    ExecuteProvider(connection(), QStringLiteral("pSvcGroup_UpdName"),
                    {{QStringLiteral("svcid"), 540}, {QStringLiteral("name"), QStringLiteral("Refreshed")}});
    tree->RefreshNode(services);
    EXPECT_TRUE(captionsUnder(services).contains(u"Refreshed"));
    EXPECT_TRUE(services->isExpanded());
    // The refresh replaces the children but keeps the node itself, so pointers to the parent stay
    // good.
    EXPECT_EQ(tree->ServicesNode(), services);
}

TEST_F(NavigationTreeOnServer, ANodeIsFoundByItsClass)
{
    showTree(1);
    EXPECT_EQ(tree->FindClassNode(QStringLiteral("TfmServices")), node(QStringLiteral("Services")));
    // The class exists in the tree, but the second argument narrows the search further and nothing
    // matches 77.
    EXPECT_EQ(tree->FindClassNode(QStringLiteral("TfmServices"), 77), nullptr);
    EXPECT_EQ(tree->FindClassNode(QStringLiteral("TfmNothing")), nullptr);
}

TEST_F(NavigationTreeOnServer, CaptionsFollowTheInterfaceLanguage)
{
    showTree(1);
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    CurrentLangSelection().Lang = QStringLiteral("RUS");
    // Captions are changed in place: the goods pointer taken before the call is still the node
    // looked at afterwards.
    tree->SetTreeLng();
    EXPECT_EQ(goods->text(0), QStringLiteral("Товары"));
    EXPECT_EQ(info(goods).Name, QStringLiteral("Товары"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"References") << "a node without a Russian name keeps English";
    EXPECT_EQ(tree->topLevelItem(1)->text(0), GetLangText(QStringLiteral("Tree"), QStringLiteral("main90")))
        << "the extra main root keeps its language text";
    // The language is shared by the whole program and other tests compare English captions. The
    // checks above are EXPECTs, which do not leave the test, so this line is reached after a
    // failed one too.
    CurrentLangSelection().Lang = QStringLiteral("ENG");
}

TEST_F(NavigationTreeOnServer, AUserSeesOnlyTheTreeOfTheProfile)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    const auto rows = OpenProvider(connection(), QStringLiteral("pCC_TreeList"),
                                   {{QStringLiteral("treeid"), 1}, {QStringLiteral("shortname"), QStringLiteral("ENG")}});
    ASSERT_FALSE(rows->isEmpty());
    // locate also moves to the row it finds, and the next line reads the name from there. The
    // table calls this row "Extra", while the tree shows the language text "main90" for it.
    EXPECT_TRUE(rows->locate(QStringLiteral("id"), {90}));
    EXPECT_EQ(rows->fieldByName(u"name")->asString(), u"Extra");
    // An exact count, so a row added to or taken from this profile in the test data has to be
    // followed here.
    EXPECT_EQ(rows->recordCount(), 20);
}

} // namespace
