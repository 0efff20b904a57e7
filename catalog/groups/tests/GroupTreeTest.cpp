// The goods groups and service groups trees on a real server: the shared
// behaviour of a group tree for both, and their groups made and renamed in
// the goods and service cards as a user does it from the tree.

#include "catalog/groups/tests/GroupTreeBehaviour.h"

#include "catalog/Register.h"
#include "catalog/groups/fMatGroup.h"
#include "catalog/groups/fSvcGroup.h"
#include "kit/forms/BaseDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Goods groups live in a table of their own, keyed by grpid, while the goods listed beside the
// tree are keyed by matid. The child count provider takes the group as pid here, where the service
// one takes svcid.
const GroupKind GoodsGroups{
    .name = "GoodsGroups",
    .make = [] { return std::make_unique<TfmMatGroup>(); },
    .table = QStringLiteral("matgroup"),
    .idField = QStringLiteral("grpid"),
    .itemsKey = QStringLiteral("matid"),
    .top = GoodsTop, .child = GoodsChild, .grandchild = GoodsGrandchild, .emptyTop = GoodsEmpty, .item = GoodsItem,
    .pathProvider = QStringLiteral("pMatGroup_List"),
    .childCountProvider = QStringLiteral("pMatGroup_GetChild"),
    .childCountParam = QStringLiteral("pid"),
    .deleteProvider = QStringLiteral("pMatGroup_Del"),
    .insertGroup = [](int id, int pid, const QString &name) {
        // The caller supplies both ids. A top group is its own parent, so it needs the same number
        // twice, as in 14 and 14.
        return QStringLiteral("insert into matgroup (grpid, pid, name) values (%1, %2, '%3')").arg(id).arg(pid).arg(name);
    }};

// Groups and services share the table services, so the group key and the item key are both svcid.
const GroupKind ServiceGroups{
    .name = "ServiceGroups",
    .make = [] { return std::make_unique<TfmSvcGroup>(); },
    .table = QStringLiteral("services"),
    .idField = QStringLiteral("svcid"),
    .itemsKey = QStringLiteral("svcid"),
    .top = ServicesTop, .child = ServicesChild, .grandchild = ServicesGrandchild, .emptyTop = ServicesEmpty,
    .item = ServiceItem,
    .pathProvider = QStringLiteral("pSvcGroup_List"),
    .childCountProvider = QStringLiteral("pSvcGroup_ChildCount"),
    .childCountParam = QStringLiteral("svcid"),
    .deleteProvider = QStringLiteral("pSvcGroup_Del"),
    .insertGroup = [](int id, int pid, const QString &name) {
        // isgrp 1 is what makes the new row a group, since single services are rows of the same
        // table.
        return QStringLiteral("insert into services (svcid, pid, isgrp, name) values (%1, %2, 1, '%3')")
            .arg(id)
            .arg(pid)
            .arg(name);
    }};

// The frames' rights classes and group cards, as the program has them.
const bool formsRegistered = [] {
    // Runs during static initialisation, before a test starts, so the group cards can be found by
    // class name when a tree opens one. The returned true only gives the constant a value.
    RegisterCatalogForms(Forms());
    return true;
}();

// Adds to the shared fixture what the card tests need: an answerer that fills in the group card
// while it is open, and helpers that look at the stored groups and remove them again. The answerer
// has to be in place before the command that opens the card.
class CatalogGroupTree : public GroupTree
{
protected:
    // Answers the group card: what it was set to, then `name` typed and confirmed.
    ModalAnswererScope typeName(const QString &name)
    {
        return ModalAnswererScope([this, name](QDialog &dialog) {
            auto &card = static_cast<TBaseDlg &>(dialog);
            const auto *kindBox = card.findChild<QComboBox *>(QStringLiteral("cbType"));
            // Taken before anything is typed, so it holds the state in which the frame handed over
            // the card.
            cardSeen = {card.ParentName, QString::number(card.GrpID), QString::number(kindBox->currentIndex()),
                        kindBox->isEnabled() ? QStringLiteral("kind free") : QStringLiteral("kind fixed")};
            auto *edName = card.findChild<QLineEdit *>(QStringLiteral("edName"));
            // Selecting the old text first lets the typed name replace it. Without that a rename
            // would add to the existing name.
            edName->setFocus();
            edName->selectAll();
            QTest::keyClicks(edName, name);
            // A card that stays open after OK, because the save did not go through, is closed as
            // cancelled, so the test goes on to fail at its checks instead of waiting on the
            // dialog.
            card.findChild<QAction *>(QStringLiteral("aOK"))->trigger();
            if (card.isVisible())
                dialog.done(mrCancel);
        });
    }
    // The group of that name: its id and parent; 0 and 0 for none.
    std::pair<int, int> groupNamed(const QString &name)
    {
        // Reads the stored groups over the admin connection, so the answer does not depend on what
        // the tree shows. The first row with the name wins.
        const auto rows = OpenProvider(*admin, kind().pathProvider);
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(u"name")->asString() == name)
                return {rows->fieldByName(kind().idField)->asInteger(), rows->fieldByName(u"pid")->asInteger()};
        }
        return {0, 0};
    }
    void dropGroup(int id) { run(QStringLiteral("delete from %1 where %2 = %3").arg(kind().table, kind().idField).arg(id)); }

    // In order: the card's ParentName, the group id handed to it, the index of its kind box, and
    // whether that box can be changed. Empty until a card has been answered, so the tests index it
    // only afterwards.
    QStringList cardSeen;
};

// Covers the whole round trip from the Insert key through the card and the save to the reread
// tree, with the new group one level below the deepest sample group.
TEST_P(CatalogGroupTree, ANewGroupGoesUnderTheSelectedGroupAndIsSelectedAfterTheSave)
{
    GroupTreeFrame &shown = open();
    shown.SetCurrentID(kind().grandchild);
    {
        const ModalAnswererScope answer = typeName(QStringLiteral("Fresh"));
        QTest::keyClick(shown.tvMain, Qt::Key_Insert);
    }
    const auto [id, pid] = groupNamed(QStringLiteral("Fresh"));
    // Stops here when nothing was saved, since the later checks and the removal need a real id.
    ASSERT_NE(id, 0) << "saved";
    EXPECT_EQ(pid, kind().grandchild);
    EXPECT_EQ(cardSeen.at(1), QString::number(kind().grandchild)) << "the card got the selected group";
    EXPECT_EQ(cardSeen.at(2), QStringLiteral("1"));
    EXPECT_EQ(cardSeen.at(3), QStringLiteral("kind fixed"));
    ASSERT_NE(shown.tvMain->currentItem(), nullptr);
    EXPECT_EQ(GroupTreeFrame::groupOf(shown.tvMain->currentItem()), id);
    EXPECT_EQ(shown.tvMain->currentItem()->text(0), QStringLiteral("Fresh"));
    EXPECT_EQ(shown.CurrentID, id);
    dropGroup(id);
}

TEST_P(CatalogGroupTree, ANewGroupWithNothingSelectedIsATopGroupThatIsItsOwnParent)
{
    GroupTreeFrame &shown = open();
    // The premise of the test: opening the tree selects nothing, so the card gets group 0 and the
    // saved row must come back with pid equal to its own id.
    ASSERT_EQ(shown.tvMain->currentItem(), nullptr);
    {
        const ModalAnswererScope answer = typeName(QStringLiteral("Alpha"));
        shown.aNew->trigger();
    }
    const auto [id, pid] = groupNamed(QStringLiteral("Alpha"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(cardSeen.at(1), QStringLiteral("0"));
    EXPECT_EQ(pid, id);
    EXPECT_EQ(topTexts().first(), QStringLiteral("Alpha"));
    EXPECT_EQ(GroupTreeFrame::groupOf(shown.tvMain->currentItem()), id);
    dropGroup(id);
}

TEST_P(CatalogGroupTree, PropertiesRenameTheContextGroupInPlace)
{
    GroupTreeFrame &shown = open();
    shown.SetCurrentID(kind().grandchild);
    // Kept so that the last statement can put the stored name back for other tests.
    const QString before = shown.tvMain->currentItem()->text(0);
    {
        const ModalAnswererScope answer = typeName(QStringLiteral("Renamed"));
        shown.aProperties->trigger();
    }
    EXPECT_EQ(groupNamed(QStringLiteral("Renamed")), std::make_pair(int(kind().grandchild), int(kind().child)));
    ASSERT_NE(shown.tvMain->currentItem(), nullptr);
    EXPECT_EQ(GroupTreeFrame::groupOf(shown.tvMain->currentItem()), kind().grandchild);
    EXPECT_EQ(shown.tvMain->currentItem()->text(0), QStringLiteral("Renamed")) << "the parent's level is read again";
    EXPECT_EQ(cardSeen.at(0), kind().table == u"matgroup" ? QStringLiteral("fmMaterials") : QStringLiteral("fmServices"));
    run(QStringLiteral("update %1 set name = '%2' where %3 = %4")
            .arg(kind().table, before, kind().idField)
            .arg(kind().grandchild));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, GroupTree, ::testing::Values(GoodsGroups, ServiceGroups),
                         [](const auto &info) { return std::string(info.param.name); });
// A derived fixture is a suite of its own to GoogleTest, so it needs its own instantiation. The
// name function ends each test's name with GoodsGroups or ServiceGroups instead of a number.
INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogGroupTree, ::testing::Values(GoodsGroups, ServiceGroups),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
