// The discount card groups tree on a real server: the shared behaviour of a
// group tree, and the card dialog it opens by class name, which may be
// missing from a build.

#include "catalog/groups/tests/GroupTreeBehaviour.h"

#include "kit/forms/BaseDlg.h"
#include "kit/forms/GroupModeDialog.h"
#include "partners/Register.h"
#include "partners/cardgroups/fDCG.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// The provider and field names repeat those of cardGroups() in fDCG.cpp, so a provider renamed
// there has to be renamed here as well.
const GroupKind CardGroups{
    .name = "CardGroups",
    .make = [] { return std::make_unique<TfmDCG>(); },
    .table = QStringLiteral("disccardgrp"),
    .idField = QStringLiteral("grpid"),
    .itemsKey = QStringLiteral("cardid"),
    .top = CardsTop, .child = CardsChild, .grandchild = CardsGrandchild, .emptyTop = CardsEmpty, .item = CardItem,
    .pathProvider = QStringLiteral("pDCG_List"),
    .childCountProvider = QStringLiteral("pDCG_ChildCount"),
    .childCountParam = QStringLiteral("grpid"),
    .deleteProvider = QStringLiteral("pDCG_Del"),
    .insertGroup = [](int id, int pid, const QString &name) {
        return QStringLiteral("insert into disccardgrp (grpid, pid, name) values (%1, %2, '%3')").arg(id).arg(pid).arg(name);
    }};

// Stands for the card dialog, which another part of the program builds: its
// card and group pages, its card's group box and group pick command, and what
// the tree set before it loaded.
class StandInCardDialog : public TBaseDlg, public IGroupModeDialog
{
public:
    // The card page is added first and a QTabWidget shows its first page by default, so finding
    // tsGroup in front proves that the tree switched pages. The object names are what the tree
    // searches by and must stay the same as in the frame's description.
    StandInCardDialog()
    {
        auto *pages = new QTabWidget(panMain);
        tsCard = new QWidget;
        tsCard->setObjectName(QStringLiteral("tsCard"));
        auto *tsGroup = new QWidget;
        tsGroup->setObjectName(QStringLiteral("tsGroup"));
        pages->addTab(tsCard, QStringLiteral("card"));
        pages->addTab(tsGroup, QStringLiteral("group"));
        lcbParent = new QWidget(tsCard);
        lcbParent->setObjectName(QStringLiteral("lcbParent"));
        aDCG = new QAction(this);
        aDCG->setObjectName(QStringLiteral("aDCG"));
        m_pages = pages;
    }

    void setGroupMode(bool group) override { groupMode = group; }

    // Notes the page in front at the moment the id arrives. Reading it later, when the dialog is
    // already shown, could not tell whether the tree chose the page before or after loading.
    void setid(int id) override
    {
        ID = id;
        pageAtLoad = m_pages->currentWidget()->objectName();
    }

    QWidget *tsCard;
    QWidget *lcbParent;
    QAction *aDCG;
    QString pageAtLoad;
    bool groupMode = false;

private:
    QTabWidget *m_pages;
};

// The frame's rights class, as the program has it.
const bool formsRegistered = [] {
    // Registration happens while the globals of the program are initialised, ahead of any test;
    // the returned true merely gives the constant a value. The last test relies on it when it
    // opens the tree with Forms().
    RegisterPartnerForms(Forms());
    return true;
}();

class CardGroupTree : public GroupTree
{
protected:
    void SetUp() override
    {
        GroupTree::SetUp();
        withDialog.add(FormInfo::of<StandInCardDialog>(QStringLiteral("TfrmEditDiscCards")));
    }

    // Records what the tree set on the dialog; a save of group `saved` is
    // answered as the dialog does (-1 new, -2 changed) when it is not 0.
    ModalAnswererScope playDialog(int saved = 0, int code = 0)
    {
        return ModalAnswererScope([this, saved, code](QDialog &dialog) {
            auto &card = static_cast<StandInCardDialog &>(dialog);
            seen = {card.ParentName,
                    QString::number(card.GrpID),
                    QString::number(card.ID),
                    card.pageAtLoad,
                    card.groupMode ? QStringLiteral("group mode") : QStringLiteral("card mode"),
                    card.lcbParent->isEnabled() ? QStringLiteral("parent free") : QStringLiteral("parent fixed"),
                    card.aDCG->isEnabled() ? QStringLiteral("pick free") : QStringLiteral("pick fixed")};
            // The save is reported while the dialog is still open, and the dialog then ends with
            // mrCancel. Whatever the tree does about the group therefore follows from RecordSaved
            // and not from the modal result.
            if (saved != 0)
                emit card.RecordSaved(saved, code);
            dialog.done(mrCancel);
        });
    }

    FormRegistry withDialog;
    const FormRegistry withoutDialog;
    QStringList seen;
};

TEST_P(CardGroupTree, WithoutTheCardDialogInTheBuildNewAndPropertiesAreOffAndSaySo)
{
    GroupTreeFrame &shown = open(false, &withoutDialog);
    shown.SetCurrentID(kind().child);
    // Both commands need the dialog, so both must be disabled and give the reason in their
    // tooltip.
    for (QAction *command : {shown.aNew, shown.aProperties}) {
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
        EXPECT_EQ(command->toolTip(), QStringLiteral("This window is not available in this build of the program."));
    }
    EXPECT_TRUE(shown.aDel->isEnabled()) << "deleting needs no dialog";
}

TEST_P(CardGroupTree, NewOpensTheCardDialogOnItsGroupPageWithItsCardsGroupFixed)
{
    GroupTreeFrame &shown = open(false, &withDialog);
    shown.SetCurrentID(kind().child);
    ASSERT_TRUE(shown.aNew->isEnabled());
    {
        const ModalAnswererScope answer = playDialog();
        shown.aNew->trigger();
    }
    // A group is selected, yet the second entry, GrpID, is 0, because the frame's description sets
    // newGroupUnderSelected to false. The third, ID, is 0 because the record is new.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("fmDiscCards"), QStringLiteral("0"), QStringLiteral("0"),
                                 QStringLiteral("tsGroup"), QStringLiteral("group mode"), QStringLiteral("parent fixed"),
                                 QStringLiteral("pick fixed")}));
}

TEST_P(CardGroupTree, ANewGroupReportedByTheDialogIsReadUnderItsParentAndSelected)
{
    GroupTreeFrame &shown = open(false, &withDialog);
    shown.SetCurrentID(kind().grandchild);
    constexpr int Made = 902;
    run(kind().insertGroup(Made, kind().grandchild, QStringLiteral("Made")));
    {
        const ModalAnswererScope answer = playDialog(Made, -1);
        shown.aNew->trigger();
    }
    // An assertion rather than an expectation, because the next lines dereference the current
    // item.
    ASSERT_NE(shown.tvMain->currentItem(), nullptr);
    EXPECT_EQ(GroupTreeFrame::groupOf(shown.tvMain->currentItem()), Made);
    EXPECT_EQ(shown.tvMain->currentItem()->text(0), QStringLiteral("Made"));
    run(QStringLiteral("delete from disccardgrp where grpid = %1").arg(Made));
}

TEST_P(CardGroupTree, PropertiesOpenTheSelectedGroupInTheDialog)
{
    GroupTreeFrame &shown = open(false, &withDialog);
    shown.SetCurrentID(kind().child);
    {
        // Code -2 reports a changed group, so the tree has to reload it and end on the same one.
        const ModalAnswererScope answer = playDialog(kind().child, -2);
        shown.aProperties->trigger();
    }
    EXPECT_EQ(seen.at(2), QString::number(kind().child));
    EXPECT_EQ(seen.at(3), QStringLiteral("tsGroup"));
    EXPECT_EQ(seen.at(4), QStringLiteral("group mode"));
    EXPECT_EQ(GroupTreeFrame::groupOf(shown.tvMain->currentItem()), kind().child) << "located after the save";
}

// The program's own card dialog, opened by the tree, takes a typed name as
// enough for a group and stores it under the selected one; in the navigation
// window and in the picker alike.
TEST_P(CardGroupTree, TheProgramsCardDialogMakesAGroupOnceNamed)
{
    for (const bool picker : {false, true}) {
        // Both rounds work on the same table, so the names differ; otherwise the group made from
        // the list would also satisfy the check for the picker.
        const QString name = picker ? QStringLiteral("Picked made") : QStringLiteral("Listed made");
        GroupTreeFrame &shown = open(picker, &Forms());
        shown.SetCurrentID(kind().child);
        bool okAfterName = false;
        {
            const ModalAnswererScope answer([&](QDialog &dialog) {
                auto *groupName = dialog.findChild<QLineEdit *>(QStringLiteral("edGrpName"));
                auto *ok = dialog.findChild<QAction *>(QStringLiteral("aOK"));
                ASSERT_NE(groupName, nullptr);
                ASSERT_NE(ok, nullptr);
                groupName->setFocus();
                // Real key presses are sent because setText() would not emit QLineEdit's
                // textEdited, and a dialog listening to that signal would miss the name.
                QTest::keyClicks(groupName, name);
                okAfterName = ok->isEnabled();
                // Triggering a disabled action does nothing and would leave the modal dialog open,
                // so in that case it is closed with mrCancel and the check after the block reports
                // the failure.
                if (okAfterName)
                    ok->trigger();
                else
                    dialog.done(mrCancel);
            });
            shown.aNew->trigger();
        }
        EXPECT_TRUE(okAfterName) << (picker ? "picker" : "list");
        // The groups are read afresh through the provider, so the check depends on what the server
        // stored and not on what the tree displays.
        const auto made = OpenProvider(*admin, kind().pathProvider);
        bool stored = false;
        for (made->first(); !made->eof(); made->next())
            stored = stored || made->fieldByName(u"name")->asString() == name;
        EXPECT_TRUE(stored) << name.toStdString();
    }
    run(QStringLiteral("delete from disccardgrp where name in ('Listed made', 'Picked made')"));
}

// The first suite runs the shared group tree tests for this kind, the second the tests of this
// file. The kind's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Partners, GroupTree, ::testing::Values(CardGroups),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Partners, CardGroupTree, ::testing::Values(CardGroups),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
