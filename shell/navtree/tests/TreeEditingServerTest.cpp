// Editing groups in the navigation tree: renames, deletes, moves of groups and
// of the rows of frames, and paste; the server checks every right.

#include "NavigationTreeFixture.h"

#include "common/LangText.h"
#include "core/data/ProviderCalls.h"
#include "core/session/SessionProfile.h"
#include "shell/navtree/NavDragRecord.h"
#include "shell/navtree/TreeEditing.h"
#include "core/trees/TreeList.h"
#include "core/trees/kxTree.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

namespace {

// Drives the navigation tree the way a user or a frame would and compares three places afterwards:
// the tree's items, the message requests gathered in `messages`, and the data read back from the
// server. A test first shows the tree, then opens parent nodes so that the group it wants can be
// found by caption, and only then edits, drops, pastes or deletes. The tree knows groups by
// caption while the server calls use numbers, such as 10 for Food and 20 for Tools. The field
// `answer` settles the questions the tree asks, so it has to be set before the action that asks.
class TreeEditingOnServer : public NavigationTreeOnServer
{
protected:
    // Expected wordings are looked up by section and key, so the tests compare with what
    // GetLangText gives and not with fixed sentences.
    QString text(const char *section, const char *key) const
    {
        return GetLangText(QString::fromLatin1(section), QString::fromLatin1(key));
    }
    // Questions and errors are both in this list, in the order they were asked for. Comparing the
    // whole list with one text therefore also shows that nothing else was asked; tests where a
    // question comes before the error look at last() instead.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageDlgRequest &request : messages)
            texts.append(request.text);
        return texts;
    }
    // The goods node open, and `caption` among its groups.
    QTreeWidgetItem *goodsGroup(const QString &caption)
    {
        expanded(QStringLiteral("Goods"));
        return node(caption);
    }
    // Asks the server for the group of one item, so a paste is judged by what was stored and not
    // by what the tree shows.
    int groupOfGoods(int matId)
    {
        return OpenProvider(connection(), QStringLiteral("pMaterials_GetName"), {{QStringLiteral("matid"), matId}})
            ->fieldByName(u"grpid")
            ->asInteger();
    }
    // Needs at least one row, because the record's ID and Caption come from the first one. The
    // source group is taken as given and not looked up, which lets a test claim a group the rows
    // are not in.
    static GoodsDragRecord servicesDrag(int sourceGroup, QList<GoodsDragRecord::Row> rows)
    {
        GoodsDragRecord record;
        record.ID = rows.first().id;
        record.SourceGroupID = sourceGroup;
        record.Caption = rows.first().caption;
        record.SourceGrid = QStringLiteral("dbgServices");
        record.FrameKind = fkServices;
        record.Rows = rows;
        return record;
    }
};

// Food is group 10 and Apples is its subgroup 12. CanDropNode accepts this pair, so a cycle is not
// caught while dragging; the refusal comes at the drop, and the item must still be under Goods
// afterwards.
TEST_F(TreeEditingOnServer, AGroupDroppedOntoItsOwnSubgroupIsRefusedAndNothingMoves)
{
    showTree(1);
    tree->setCurrentFrameClass([] { return QStringLiteral("TfmMaterials"); });
    QTreeWidgetItem *food = goodsGroup(QStringLiteral("Food"));
    // Makes subgroup 12 the current item, which is how the test gets hold of its node on the next
    // line.
    tree->LocateMatGroup(food, 12, 0, false);
    QTreeWidgetItem *apples = tree->currentItem();
    ASSERT_TRUE(tree->CanDropNode(food, apples));

    tree->DropNode(food, apples);
    EXPECT_EQ(messageTexts().last(), text("TfrmCCMain", "UpdParentError"));
    EXPECT_EQ(food->parent(), node(QStringLiteral("Goods")));
    // A top group is stored as its own parent, so 10 as the parent of 10 means that Food is still
    // directly under Goods.
    EXPECT_EQ(goodsGroupParent(10), 10);
    // The same move asked for directly, without the tree, gives pcCycle: the rule holds for
    // callers that do not go through DropNode.
    EXPECT_EQ(SetNewMatGroupParent(connection(), 10, 12), pcCycle);
}

// Group 31 starts under "Move me". Dropping it on the Goods node stores 31 as its own parent, the
// mark of a top group, and the existing item is moved and made current.
TEST_F(TreeEditingOnServer, AGroupDroppedOntoTheGoodsNodeBecomesATopGroup)
{
    showTree(1);
    // The child has to be in the tree before node() can find it, so its parent is opened first.
    goodsGroup(QStringLiteral("Move me"))->setExpanded(true);
    QTreeWidgetItem *child = node(QStringLiteral("Moved child"));
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    QSignalSpy moved(tree.get(), &NavigationTree::nodeMoved);

    tree->DropNode(child, goods);
    EXPECT_EQ(goodsGroupParent(31), 31);
    EXPECT_EQ(child->parent(), goods);
    EXPECT_EQ(tree->currentItem(), child);
    EXPECT_EQ(moved.count(), 1);
    // The one message is the question before the move; a successful move adds no message of its
    // own.
    EXPECT_TRUE(messages.size() == 1 && messages.first().kind == mdkConfirmation);
}

// Both sides must stay as they were: group 20 remains its own parent on the server, and its item
// remains under Goods.
TEST_F(TreeEditingOnServer, AnsweringNoMovesNothing)
{
    showTree(1);
    answer = mrNo;
    QTreeWidgetItem *tools = goodsGroup(QStringLiteral("Tools"));
    tree->DropNode(tools, node(QStringLiteral("Drop target")));
    EXPECT_EQ(goodsGroupParent(20), 20);
    EXPECT_EQ(tools->parent(), node(QStringLiteral("Goods")));
}

// CanDropNode answers without moving anything, so one tree serves all these pairs. A target must
// be of the same kind as the dragged group and must differ from both the group and its present
// parent.
TEST_F(TreeEditingOnServer, DragOverAcceptsGroupsOnlyWhereTheyCanGo)
{
    showTree(1);
    QTreeWidgetItem *goods = expanded(QStringLiteral("Goods"));
    QTreeWidgetItem *food = node(QStringLiteral("Food"));
    QTreeWidgetItem *tools = node(QStringLiteral("Tools"));
    QTreeWidgetItem *shop = node(QStringLiteral("Shop"));
    // Services is opened before Repairs, and Repairs before Engines is looked up, because a nested
    // group is found only once its parent is open.
    expanded(QStringLiteral("Services"));
    QTreeWidgetItem *repairs = expanded(QStringLiteral("Repairs"));
    EXPECT_TRUE(tree->CanDropNode(food, tools));
    EXPECT_FALSE(tree->CanDropNode(food, food)) << "onto itself";
    EXPECT_FALSE(tree->CanDropNode(food, goods)) << "onto its own parent";
    EXPECT_FALSE(tree->CanDropNode(food, repairs)) << "a goods group under a service group";
    EXPECT_FALSE(tree->CanDropNode(food, shop)) << "a goods group into a web shop";
    EXPECT_FALSE(tree->CanDropNode(shop, tools)) << "a web shop is not moved";
    EXPECT_TRUE(tree->CanDropNode(node(QStringLiteral("Engines")), node(QStringLiteral("Empty services"))));
}

// Row 510 is said to come from group 500, which is Repairs, so dropping it there would change
// nothing and is refused. The same record is accepted over another service group and refused over
// a goods group.
TEST_F(TreeEditingOnServer, ServicesDraggedOntoTheirOwnGroupAreRefusedAtDragOver)
{
    showTree(1);
    expanded(QStringLiteral("Services"));
    const GoodsDragRecord record = servicesDrag(500, {{510, QStringLiteral("Oil change")}});
    EXPECT_FALSE(tree->CanDropRecord(record, node(QStringLiteral("Repairs"))));
    EXPECT_TRUE(tree->CanDropRecord(record, node(QStringLiteral("Empty services"))));
    EXPECT_FALSE(tree->CanDropRecord(record, goodsGroup(QStringLiteral("Tools")))) << "services onto a goods group";
    // Only IsGroup differs from the record that was accepted over "Empty services" above, so the
    // refusal below comes from that flag alone.
    GoodsDragRecord group = record;
    group.IsGroup = true;
    EXPECT_FALSE(tree->CanDropRecord(group, node(QStringLiteral("Empty services"))));
}

// One record is dropped twice on group 530: after No the group still has 0 children, after Yes it
// has both rows, 510 and 511.
TEST_F(TreeEditingOnServer, DroppedServicesMoveWhenTheUserSaysYes)
{
    showTree(1);
    expanded(QStringLiteral("Services"));
    QTreeWidgetItem *target = node(QStringLiteral("Drop services"));
    const GoodsDragRecord record =
        servicesDrag(500, {{510, QStringLiteral("Oil change")}, {511, QStringLiteral("Tyres")}});

    answer = mrNo;
    tree->DropRecord(record, target);
    EXPECT_EQ(childCountOfServiceGroup(530), 0);

    answer = mrYes;
    // Created after the refused drop, so the count of 1 below speaks for the accepted drop alone.
    QSignalSpy moved(tree.get(), &NavigationTree::rowsMoved);
    tree->DropRecord(record, target);
    EXPECT_EQ(childCountOfServiceGroup(530), 2);
    ASSERT_EQ(moved.count(), 1);
    // The second argument of rowsMoved is the id of the row to show again. With two rows it is 0;
    // with a single row it is that row's id, as in the drag test further down, which expects 511.
    EXPECT_EQ(moved.first().at(1).toInt(), 0) << "several rows: the frame locates none";
    EXPECT_EQ(tree->currentItem(), target);
}

// The refused row comes first and the good one last, so a result kept only from the last row would
// hide the failure. The drop is not undone as a whole: 511 goes into 501 although 500 was refused.
TEST_F(TreeEditingOnServer, ARefusedRowIsReportedEvenWhenTheLastRowMoved)
{
    showTree(1);
    expanded(QStringLiteral("Services"));
    expanded(QStringLiteral("Repairs"));
    QTreeWidgetItem *engines = node(QStringLiteral("Engines"));
    // Group 500 cannot go under its own subgroup 501; service 511 can.
    GoodsDragRecord record = servicesDrag(0, {{500, QStringLiteral("Repairs")}, {511, QStringLiteral("Tyres")}});
    // 530 differs from the target 501. A record that names the target as its source is what
    // CanDropRecord turns down, and the rows would then not be the thing tested.
    record.SourceGroupID = 530;
    tree->DropRecord(record, engines);
    EXPECT_EQ(messageTexts().last(), text("TfrmCCMain", "UpdGrpError"));
    EXPECT_GE(childCountOfServiceGroup(501), 1) << "the rows before and after a refused one stay moved";
}

// A name of nothing but spaces is empty once trimmed and is refused with one message.
TEST_F(TreeEditingOnServer, AServerNodeRenamedToBlankKeepsItsCaption)
{
    showTree(1);
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    // Writes the blanks into the item first, as an edit in place would have done. Without this the
    // caption would still be "Goods" and the check below would pass even if tlMainEdited put
    // nothing back.
    goods->setText(0, QStringLiteral("   "));
    EXPECT_FALSE(tree->tlMainEdited(goods, QStringLiteral("   ")));
    EXPECT_EQ(goods->text(0), u"Goods");
    EXPECT_EQ(messageTexts(), QStringList{text("TfrmCCMain", "ErrorValue")});
}

// The spaces around " Renamed " are cut off before saving, so group 41 and the Name kept with the
// item both read "Renamed". One signal tells of the rename.
TEST_F(TreeEditingOnServer, RenamesAreSavedOnTheServer)
{
    showTree(1);
    QTreeWidgetItem *group = goodsGroup(QStringLiteral("Rename me"));
    QSignalSpy renamed(tree.get(), &NavigationTree::nodeRenamed);
    EXPECT_TRUE(tree->tlMainEdited(group, QStringLiteral(" Renamed ")));
    EXPECT_EQ(goodsGroupName(41), u"Renamed");
    EXPECT_EQ(info(group).Name, u"Renamed");
    EXPECT_EQ(renamed.count(), 1);

    QTreeWidgetItem *partners = node(QStringLiteral("Partners"));
    EXPECT_TRUE(tree->tlMainEdited(partners, QStringLiteral("Business partners")));
    // The tree is shown a second time and the node looked up afresh, so the new caption has to
    // come from what was stored. The pointer `partners` is not used after this.
    showTree(1);
    EXPECT_EQ(node(QStringLiteral("Business partners"))->text(0), u"Business partners");
}

// The viewer logs in before the tree is shown, so the tree works with that user's rights from the
// start.
TEST_F(TreeEditingOnServer, TheServerRefusesRenamesWithoutTheRight)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    showTree(1);
    QTreeWidgetItem *items = node(QStringLiteral("Test items"));
    EXPECT_FALSE(tree->tlMainEdited(items, QStringLiteral("Mine now")));
    EXPECT_EQ(items->text(0), u"Test items");
    EXPECT_EQ(messageTexts(), QStringList{text("Common", "AccessDenied") + u'\n' + text("Common", "ContactAdmin")})
        << "the refusal in words, not an invalid value";
    // Calls the provider directly, asking to put group 20 under 10 as the same user. The
    // AccessDenied category shows that the server itself turns the change down, whatever the tree
    // allows.
    EXPECT_EQ(categoryOfFailure([this] {
                  ExecuteProvider(connection(), QStringLiteral("pMatGroup_UpdParent"),
                                  {{QStringLiteral("grpid"), 20}, {QStringLiteral("pid"), 10}});
              }),
              rpc::ErrorCategory::AccessDenied);
}

// Types into the real editor where the other rename tests call tlMainEdited themselves, so the way
// from the editor to the server is covered too.
TEST_F(TreeEditingOnServer, RenamingInPlaceGoesThroughTheEditor)
{
    showTree(1);
    QTreeWidgetItem *tools = goodsGroup(QStringLiteral("Tools"));
    // The tree is shown so that an editor can open in its viewport, where it is looked for below.
    tree->show();
    tree->setCurrentItem(tools);
    tree->aTreeRenameExecute();
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // With the old caption selected, typing replaces it; otherwise the keys could be added to
    // "Tools".
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Tools and more"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key's own handling is done.
    QCoreApplication::processEvents();
    EXPECT_EQ(goodsGroupName(20), u"Tools and more");
    EXPECT_TRUE(messages.isEmpty());
    // Gives group 20 its old name back, the caption by which other tests look it up.
    tree->tlMainEdited(tools, QStringLiteral("Tools"));
}

// Opening Food loads its subgroups, so the tree can refuse by itself. The list holds just that
// refusal, which means no question was asked first.
TEST_F(TreeEditingOnServer, AGroupWithLoadedSubgroupsIsNotDeleted)
{
    showTree(1);
    QTreeWidgetItem *food = goodsGroup(QStringLiteral("Food"));
    food->setExpanded(true);
    tree->setCurrentItem(food);
    tree->aTreeDelExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("TfrmCCMain", "DelDependentGroups")});
    EXPECT_EQ(goodsGroupParent(10), 10);
}

// "Full group" is left closed, so the tree has no subgroups of it to count and the delete goes to
// the server. The text differs from the one for loaded subgroups: it starts with ErrDelGrp, and
// only that beginning is compared.
TEST_F(TreeEditingOnServer, TheServerDecidesOnAGroupWhoseSubgroupsWereNeverOpened)
{
    showTree(1);
    QTreeWidgetItem *full = goodsGroup(QStringLiteral("Full group"));
    tree->setCurrentItem(full);
    tree->aTreeDelExecute();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.startsWith(text("TfrmCCMain", "ErrDelGrp"))) << messages.first().text.toStdString();
    EXPECT_EQ(goodsGroupParent(42), 42);
    // Looks for the pointer among the tree's nodes without reading through it, so the check works
    // even if the item had been deleted.
    EXPECT_NE(tree->NodesInIndexOrder().indexOf(full), -1);
}

// An empty group goes without a question, as `messages` stays empty. A parent of -1 is how
// goodsGroupParent reports a group the server no longer has.
TEST_F(TreeEditingOnServer, AnEmptyGroupIsDeletedAndTheStockTreesAreTold)
{
    showTree(1);
    QTreeWidgetItem *group = goodsGroup(QStringLiteral("Delete me"));
    tree->setCurrentItem(group);
    QSignalSpy deleted(tree.get(), &NavigationTree::nodeDeleted);
    QSignalSpy stock(tree.get(), &NavigationTree::stockTreesChanged);
    tree->aTreeDelExecute();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(goodsGroupParent(40), -1);
    EXPECT_FALSE(captionsUnder(node(QStringLiteral("Goods"))).contains(u"Delete me"));
    ASSERT_EQ(deleted.count(), 1);
    // The second argument of nodeDeleted is the group's number on the server, here 40.
    EXPECT_EQ(deleted.first().at(1).toInt(), 40);
    EXPECT_EQ(stock.count(), 1);
}

// Repairs is not opened here, and it is refused with a text of the services section, not the one
// used for goods groups.
TEST_F(TreeEditingOnServer, AServiceGroupThatHoldsServicesIsNotDeleted)
{
    showTree(1);
    expanded(QStringLiteral("Services"));
    tree->setCurrentItem(node(QStringLiteral("Repairs")));
    tree->aTreeDelExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("fmServices", "GrpHaveChildren")});
}

// The id 510 is well formed; what makes the text wrong is its services prefix over a goods group.
// Paste works on the popup node, so the test sets that node and not the current item.
TEST_F(TreeEditingOnServer, PastingServicesOntoAGoodsGroupIsAClipboardError)
{
    showTree(1);
    tree->setPopupNode(goodsGroup(QStringLiteral("Paste target")));
    QApplication::clipboard()->setText(ServicesClipboardPrefix + QStringLiteral("510"));
    tree->aPasteExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("Common", "ClipboardError")});
}

// 101 could be moved by itself, but the part after the semicolon is not a number. The ids are read
// as a whole before anything moves, so 101 must not end up in group 50, "Paste target".
TEST_F(TreeEditingOnServer, OneBadIdRefusesTheWholePaste)
{
    showTree(1);
    tree->setPopupNode(goodsGroup(QStringLiteral("Paste target")));
    QApplication::clipboard()->setText(GoodsClipboardPrefix + QStringLiteral("101;1 or 1=1"));
    tree->aPasteExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("Common", "ClipboardError")});
    EXPECT_NE(groupOfGoods(101), 50);
}

// A refused paste says why, in words, and leaves the item where it was.
TEST_F(TreeEditingOnServer, PastingIntoAGroupDeletedMeanwhileSaysTheGroupIsGone)
{
    showTree(1);
    tree->setPopupNode(goodsGroup(QStringLiteral("Vanishing group")));
    // Deletes group 63 behind the tree's back, after its node has become the paste target. The
    // clipboard text and the node still look good, so the refusal can come only from the server.
    ExecuteProvider(connection(), QStringLiteral("pMatGroup_Del"), {{QStringLiteral("grpid"), 63}});
    const int groupBefore = groupOfGoods(103);
    QApplication::clipboard()->setText(GoodsClipboardPrefix + QStringLiteral("103"));
    tree->aPasteExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("DbRefusal", "MissingReference")});
    EXPECT_EQ(groupOfGoods(103), groupBefore);
}

// Group 500 is Repairs and 501, Engines, lies under it. The services prefix carries numbers of
// groups as well as of services, so this paste asks for a cycle and gets the same text as a
// refused drop.
TEST_F(TreeEditingOnServer, PastingAServiceGroupUnderItsOwnSubgroupSaysItCannotGoThere)
{
    showTree(1);
    expanded(QStringLiteral("Services"));
    expanded(QStringLiteral("Repairs"));
    tree->setPopupNode(node(QStringLiteral("Engines")));
    QApplication::clipboard()->setText(ServicesClipboardPrefix + QStringLiteral("500"));
    tree->aPasteExecute();
    EXPECT_EQ(messageTexts(), QStringList{text("TfrmCCMain", "UpdParentError")});
}

// The clipboard text is valid and the target is a goods group, so nothing but the user's rights
// stands in the way. Item 102 has to stay in group 42.
TEST_F(TreeEditingOnServer, PastingWithoutTheRightToChangeGoodsSaysTheAccessIsDenied)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    showTree(1);
    tree->setPopupNode(goodsGroup(QStringLiteral("Paste target")));
    QApplication::clipboard()->setText(GoodsClipboardPrefix + QStringLiteral("102"));
    tree->aPasteExecute();
    EXPECT_EQ(messageTexts(), QStringList{AccessDeniedText()});
    EXPECT_EQ(groupOfGoods(102), 42);
}

// The semicolon at the end of "101;103;" is allowed. Both items go to group 50, and nodeSelected
// is sent once for the target, not once per item.
TEST_F(TreeEditingOnServer, PastedGoodsMoveIntoTheGroupAndItsFrameIsShownAgain)
{
    showTree(1);
    QTreeWidgetItem *target = goodsGroup(QStringLiteral("Paste target"));
    tree->setPopupNode(target);
    QApplication::clipboard()->setText(GoodsClipboardPrefix + QStringLiteral("101;103;"));
    QSignalSpy selected(tree.get(), &NavigationTree::nodeSelected);
    tree->aPasteExecute();
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().value<QTreeWidgetItem *>(), target);
    EXPECT_EQ(groupOfGoods(101), 50);
    EXPECT_EQ(groupOfGoods(103), 50);
}

// ItemMoved is given only the target's number, 61, and moves the current item, so "Message group"
// has to be made current first.
TEST_F(TreeEditingOnServer, AGroupMovedByMessageGoesUnderTheNamedGroup)
{
    showTree(1);
    QTreeWidgetItem *moved = goodsGroup(QStringLiteral("Message group"));
    QTreeWidgetItem *target = node(QStringLiteral("Message target"));
    tree->setCurrentItem(moved);
    tree->ItemMoved(61);
    EXPECT_EQ(goodsGroupParent(60), 61);
    EXPECT_EQ(moved->parent(), target);
    EXPECT_TRUE(target->isExpanded());
}

// The name is changed on the server without the tree. GroupSaved gets a kind and a number but no
// name, so it has to fetch the new one and put it into both the item and its Name.
TEST_F(TreeEditingOnServer, AGroupSavedByItsDialogShowsItsNewName)
{
    showTree(1);
    QTreeWidgetItem *group = goodsGroup(QStringLiteral("Dialog group"));
    tree->setCurrentItem(group);
    ExecuteProvider(connection(), QStringLiteral("pMatGroup_UpdName"),
                    {{QStringLiteral("grpid"), 62}, {QStringLiteral("name"), QStringLiteral("Saved in the dialog")}});
    tree->GroupSaved(nkGoodsGroup, 62);
    EXPECT_EQ(group->text(0), u"Saved in the dialog");
    EXPECT_EQ(info(group).Name, u"Saved in the dialog");
}

// The steps build on one another: Cases becomes Covers, Large is added under Tablets and deleted
// again, Tablets moves under Phones, and an item is put into Covers. Their order matters, since
// later lines look nodes up by the captions that earlier ones left behind.
TEST_F(TreeEditingOnServer, WebCatalogueGroupsAreShownRenamedAddedAndDeletedInTheShopsCatalogue)
{
    showTree(1);
    const QString name = QStringLiteral("WebShop_Groups_1");
    TkxWoods woods(connection());
    TkxTree *catalog = woods.Add(name, ctoWebShops, 0);
    TkxTreeNode *phones = catalog->AddChild(QStringLiteral("Phones"));
    phones->AddChild(QStringLiteral("Cases"));
    // The value 1 in this group's first entry keeps it out of the tree, although it is saved with
    // the others.
    phones->AddChild(QStringLiteral("Withdrawn"))->FindData(0, 0, true)->setInt(1);
    catalog->AddChild(QStringLiteral("Tablets"));
    ASSERT_TRUE(catalog->Save(true)) << catalog->ErrorText().toStdString();
    tree->setWebTrees(&woods);

    QTreeWidgetItem *shop = goodsGroup(QStringLiteral("Shop"));
    shop->setExpanded(true);
    EXPECT_EQ(captionsUnder(shop), (QStringList{QStringLiteral("Phones"), QStringLiteral("Tablets")}));
    EXPECT_EQ(captionsUnder(node(QStringLiteral("Phones"))), QStringList{QStringLiteral("Cases")})
        << "a group marked in its first value is not shown";
    EXPECT_EQ(info(node(QStringLiteral("Cases"))).Kind, nkWebCatalogGroup);

    // Names of siblings are compared without regard to case, so "tablets" clashes with "Tablets".
    EXPECT_FALSE(tree->tlMainEdited(node(QStringLiteral("Phones")), QStringLiteral("tablets")))
        << "a sibling has that name";
    EXPECT_EQ(messageTexts(), QStringList{text("TfrmCCMain", "ErrorValue")});
    EXPECT_TRUE(tree->tlMainEdited(node(QStringLiteral("Cases")), QStringLiteral("Covers")));

    // A new catalogue group goes under the current node, so Tablets is selected first. " Large "
    // is stored trimmed, "large" then counts as a duplicate, and blanks are refused.
    tree->setCurrentItem(node(QStringLiteral("Tablets")));
    EXPECT_TRUE(tree->miNewWebCatAcceptText(QStringLiteral(" Large ")));
    EXPECT_FALSE(tree->miNewWebCatAcceptText(QStringLiteral("large")));
    EXPECT_FALSE(tree->miNewWebCatAcceptText(QStringLiteral("  ")));
    EXPECT_EQ(captionsUnder(node(QStringLiteral("Tablets"))), QStringList{QStringLiteral("Large")});

    tree->setCurrentItem(node(QStringLiteral("Large")));
    tree->aTreeDelExecute();
    EXPECT_EQ(captionsUnder(node(QStringLiteral("Tablets"))), QStringList{});

    QTreeWidgetItem *tablets = node(QStringLiteral("Tablets"));
    EXPECT_FALSE(tree->CanDropNode(tablets, goodsGroup(QStringLiteral("Tools")))) << "catalogue groups stay in catalogues";
    tree->DropNode(tablets, node(QStringLiteral("Phones")));
    EXPECT_EQ(tablets->parent(), node(QStringLiteral("Phones")));

    GoodsDragRecord goods;
    goods.ID = 100;
    goods.Caption = QStringLiteral("Apple");
    goods.SourceGrid = GoodsDragRecord::GoodsGridName;
    goods.Rows = {{100, QStringLiteral("Apple")}};
    // The earlier steps have already left messages, so the count is taken here and compared, where
    // isEmpty() would fail.
    const int questionsBefore = int(messages.size());
    tree->DropRecord(goods, node(QStringLiteral("Covers")));
    EXPECT_EQ(int(messages.size()), questionsBefore) << "goods are put into a catalogue without a question";

    // A second TkxWoods reads the catalogue through the connection. Looking into `woods` would
    // show only the objects the tree has been changing in memory.
    TkxWoods stored(connection());
    TkxTree *reread = stored.Add(name, ctoWebShops, 0);
    EXPECT_NE(reread->FindFirst(QStringLiteral("Covers"), true), nullptr);
    EXPECT_EQ(reread->FindFirst(QStringLiteral("Cases"), true), nullptr);
    EXPECT_EQ(reread->FindFirst(QStringLiteral("Large"), true), nullptr);
    TkxTreeNode *storedTablets = reread->FindFirst(QStringLiteral("Tablets"), true);
    ASSERT_NE(storedTablets, nullptr);
    EXPECT_EQ(storedTablets->Parent()->Name(), u"Phones");
    // The nodes can be found without this, but the entries attached to them are loaded separately,
    // so it has to come before FindData below.
    ASSERT_TRUE(reread->LoadData(-1));
    // An item put into a catalogue group is an entry of that group under the item's number, here
    // 100 for the apple, with the value true.
    const TkxTreeNodeData *member = reread->FindFirst(QStringLiteral("Covers"), true)->FindData(100, -1, false);
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->getBool());
}

// Sends real drag events to the viewport, so both the packing of the record into mime data and the
// tree's event handlers take part, where other tests call CanDropRecord and DropRecord directly.
TEST_F(TreeEditingOnServer, RowsDraggedFromAFrameAreAcceptedAndDroppedThroughTheTreesEvents)
{
    showTree(1);
    tree->show();
    expanded(QStringLiteral("Services"));
    QTreeWidgetItem *repairs = expanded(QStringLiteral("Repairs"));
    QTreeWidgetItem *engines = node(QStringLiteral("Engines"));
    // The drag events hold only a pointer to this data, so it has to live until the drop has been
    // handled.
    const std::unique_ptr<QMimeData> data(servicesDrag(500, {{511, QStringLiteral("Tyres")}}).toMimeData());
    // Sends an enter and then a move at the middle of the target, in the order a real drag has,
    // and returns whether the move was accepted.
    auto dragOver = [&](QTreeWidgetItem *target) {
        QDragEnterEvent enter(tree->visualItemRect(target).center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent event(tree->visualItemRect(target).center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                             Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(dragOver(repairs)) << "the group the services are in";
    EXPECT_TRUE(dragOver(engines));

    QSignalSpy moved(tree.get(), &NavigationTree::rowsMoved);
    QDropEvent drop(tree->visualItemRect(engines).center(), Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    // The question names the dragged service and the target group, each in angle brackets. It is
    // the one message, as a successful move is not reported in words.
    EXPECT_EQ(messageTexts(), QStringList{text("fmServices", "OkToMoveSvc").arg(u"<Tyres>", u"<Engines>")});
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.first().at(1).toInt(), 511) << "one row: the frame shows it again";
}

TEST_F(TreeEditingOnServer, ARightClickOpensThePopupExceptInTheEmployeeAndEnterprisePickers)
{
    showTree(1);
    tree->show();
    QTreeWidgetItem *goods = node(QStringLiteral("Goods"));
    const QPoint at = tree->visualItemRect(goods).center();
    // A right click does more than open the menu: the node under the mouse becomes both the popup
    // node and the current item.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(tree->pmTree()->isVisible());
    EXPECT_EQ(tree->PopupNode(), goods);
    EXPECT_EQ(tree->currentItem(), goods);
    // The menu is closed before the second click; left open, it would make the last check fail
    // whatever pick mode 8 does.
    tree->pmTree()->close();

    tree->setPickMode(8);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_FALSE(tree->pmTree()->isVisible());
}

// Visibility is worked out anew by pmTreePopup, so it is called after both the popup node and the
// current item have been set. Tools, Goods and Cards stand for an ordinary group, a root node and
// a node with its own kind of new group.
TEST_F(TreeEditingOnServer, ThePopupOffersWhatTheNodeAllows)
{
    showTree(1);
    // Actions are found by object name, so a name that does not exist would give a null pointer
    // here.
    auto visible = [this](const char *name) {
        return tree->findChild<QAction *>(QString::fromLatin1(name))->isVisible();
    };
    tree->setPopupNode(goodsGroup(QStringLiteral("Tools")));
    tree->setCurrentItem(node(QStringLiteral("Tools")));
    tree->pmTreePopup();
    EXPECT_TRUE(visible("aTreeDel") && visible("aPaste") && visible("aTreeNew") && visible("aTreeGrpNew"));
    EXPECT_FALSE(visible("aNewDCGroup"));
    EXPECT_EQ(tree->findChild<QAction *>(QStringLiteral("aTreeGrpNew"))->text(), text("TfrmCCMain", "MatGroupD"));

    // The Goods node can be renamed, but it can be neither deleted nor pasted onto.
    tree->setCurrentItem(node(QStringLiteral("Goods")));
    tree->setPopupNode(node(QStringLiteral("Goods")));
    tree->pmTreePopup();
    EXPECT_FALSE(visible("aTreeDel") || visible("aPaste"));
    EXPECT_TRUE(visible("aTreeRename"));

    tree->setPopupNode(expanded(QStringLiteral("Cards")));
    tree->setCurrentItem(node(QStringLiteral("Cards")));
    tree->pmTreePopup();
    EXPECT_TRUE(visible("aNewDCGroup"));
    EXPECT_FALSE(visible("aTreeGrpNew"));
}

TEST_F(TreeEditingOnServer, AViewOnlyUserIsOfferedNoEditsOfTheGroups)
{
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    showTree(1);
    auto visible = [this](const char *name) {
        return tree->findChild<QAction *>(QString::fromLatin1(name))->isVisible();
    };
    // Goods comes before Tools and Services before Repairs, because the loop opens each node in
    // turn and a group is found only under an open parent.
    const char *const nodes[] = {"Goods", "Tools", "Services", "Repairs", "Cards", "Test items"};
    for (const char *caption : nodes) {
        QTreeWidgetItem *group = expanded(QString::fromLatin1(caption));
        tree->setCurrentItem(group);
        tree->setPopupNode(group);
        tree->pmTreePopup();
        for (const char *edit : {"aTreeNew", "aTreeRename", "aTreeDel", "aPaste"})
            EXPECT_FALSE(visible(edit)) << caption << ": " << edit;
        // An entry that changes nothing must still be there; otherwise a menu with everything
        // hidden would pass the checks above.
        EXPECT_TRUE(visible("aTreeColExp")) << caption;
    }
}

// Stands in for the service card, which lives above the shell: tells in which
// group and as what the tree opened it.
class ServiceCardStandIn : public TBaseDlg
{
public:
    ServiceCardStandIn()
    {
        // The dialog has no method for the kind, so whoever opens it chooses through this box,
        // found by its object name. Item 0 is the service and item 1 the group.
        cbType->setObjectName(QStringLiteral("cbType"));
        cbType->addItems({QStringLiteral("service"), QStringLiteral("group")});
    }
    void SetGrpID(int groupId) override { group = groupId; }
    // Writes down the kind and the group as they are at this moment, so both must be set before
    // the id. A call that came too early would show as "in -1".
    void setid(int id) override
    {
        opened.append(QStringLiteral("%1 %2 in %3").arg(cbType->currentText()).arg(id).arg(group));
    }

    // Shared by all instances, so the record outlives the dialogs. It also outlives a test, which
    // is why it is cleared before use.
    static inline QStringList opened;

private:
    QComboBox *cbType = new QComboBox(this);
    int group = -1;
};

TEST_F(TreeEditingOnServer, TheAddMenuOfAServiceGroupOpensTheServiceCardInThatGroup)
{
    // The registry may already hold the form from an earlier run of this test in the same process,
    // so it is added only when absent.
    if (!Forms().find(QStringLiteral("TfrmEditServices")))
        Forms().add(FormInfo::of<ServiceCardStandIn>(QStringLiteral("TfrmEditServices")));
    ServiceCardStandIn::opened.clear();
    showTree(1);
    expanded(QStringLiteral("Services"));
    QTreeWidgetItem *repairs = expanded(QStringLiteral("Repairs"));
    tree->setCurrentItem(repairs);
    tree->setPopupNode(repairs);
    tree->pmTreePopup();
    QAction *newService = tree->findChild<QAction *>(QStringLiteral("aTreeSvcNew"));
    QAction *newGroup = tree->findChild<QAction *>(QStringLiteral("aTreeGrpNew"));
    ASSERT_TRUE(newService->isVisible());
    EXPECT_EQ(newService->text(), text("fmServices", "Svc") + QStringLiteral("..."));
    ASSERT_TRUE(newGroup->isVisible());

    // Triggering an action opens a modal dialog and would wait for a user. This object rejects the
    // dialog and has to be alive during both calls.
    const ModalAnswererScope answering([](QDialog &dialog) { dialog.reject(); });
    newService->trigger();
    newGroup->trigger();
    // The id 0 stands for a new entry, and 500 is Repairs. The two lines differ only in the kind,
    // so the menu entries share one card.
    EXPECT_EQ(ServiceCardStandIn::opened, (QStringList{QStringLiteral("service 0 in 500"),
                                                       QStringLiteral("group 0 in 500")}));

    tree->setCurrentItem(goodsGroup(QStringLiteral("Tools")));
    tree->setPopupNode(tree->currentItem());
    tree->pmTreePopup();
    EXPECT_FALSE(newService->isVisible()) << "goods groups hold no services";
}

} // namespace
