// The services list on a real server: the services of a group (with its
// subgroups on drill-down), the details of the focused service, moving
// services by cut and paste with strictly read clipboard texts, and deleting.

#include "catalog/services/tests/ServicesFixture.h"

#include "common/LangText.h"
#include "common/TxLngManager.h"
#include "kit/search/dnDataSource.h"
#include "kit/widgets/dnPageControl.h"
#include "shell/navtree/TreeEditing.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace services_test;

namespace {

// Column 1 of the inspector holds the value; column 0 holds the caption, with the row's name as
// its user data.
QString detail(const TfmServices &list, int row)
{
    return list.inspMain->item(row, 1)->text();
}

// Finds the row by the name kept as user data in column 0 and not by its caption, so it works in
// either language. A missing row gives "<no row>", which keeps it apart from a row that is there
// with an empty value, as the tests expect of irNorm.
QString detailOf(const TfmServices &list, const char *name)
{
    for (int row = 0; row < list.inspMain->rowCount(); ++row) {
        if (list.inspMain->item(row, 0)->data(Qt::UserRole).toString() == QLatin1StringView(name))
            return detail(list, row);
    }
    return QStringLiteral("<no row>");
}

// One way of showing a group and the exact ids expected. The order of `shown` counts too, because
// the lists are compared element by element.
struct GroupCase
{
    const char *what;
    int group;
    bool drillDown;
    QList<int> shown;  // by name
};

// GoogleTest finds this overload through the type's namespace and prints the words of the case in
// a failure message instead of the raw bytes of the struct.
void PrintTo(const GroupCase &c, std::ostream *out)
{
    *out << c.what;
}

class ServicesOfAGroup : public ServicesListTest, public ::testing::WithParamInterface<GroupCase>
{};

} // namespace

TEST_P(ServicesOfAGroup, AreListedByName)
{
    const GroupCase &c = GetParam();
    // Drill-down is passed to showList(), which sets it before the list is opened. Repairs alone
    // gives one service, while with drill-down its subgroups bring in Boring and Tuning as well.
    TfmServices &list = showList(c.group, false, std::nullopt, c.drillDown);
    EXPECT_EQ(list.ShownIds(), c.shown);
    EXPECT_EQ(list.stCount->text(), QStringLiteral("Services: %1").arg(c.shown.size()));
}

// The test names are made of the index because the `what` texts contain spaces, which GoogleTest
// does not allow in a name. The services node is listed with drill-down off and still expects all
// twelve services, so group 0 does not depend on that switch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServicesOfAGroup,
    ::testing::Values(GroupCase{"a group alone", Repairs, false, {Washing}},
                      GroupCase{"a group with two levels below", Repairs, true, {Boring, Tuning, Washing}},
                      GroupCase{"a middle group with its subgroup", Engines, true, {Boring, Tuning}},
                      GroupCase{"a group without subgroups", Delivery, true, {Courier, Packing, Polishing}},
                      GroupCase{"the services node", 0, false,
                                {Boring, Courier, Greasing, Ironing, Oiling, Packing, Polishing, Sealing, Towing, Tuning,
                                 Washing, Wrapping}},
                      GroupCase{"an empty group", Target, false, {}}),
    [](const ::testing::TestParamInfo<GroupCase> &info) { return std::to_string(info.index); });

TEST_F(ServicesListTest, TheDetailsShowTheFocusedService)
{
    TfmServices &list = showList(Repairs);
    selectIds({Washing});
    // The details follow the cursor through a delayed signal, so they may be read only after it
    // has come. The spy's wait() counts just the signals that arrive while it runs, hence the spy
    // stands ready before the cursor moves.
    QSignalSpy changed(list.srcMain, &TdnDataSource::OnDelayedDataChange);
    list.cdsMain->locate(QStringLiteral("svcid"), {Washing});
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(detailOf(list, "irName"), u"Washing");
    EXPECT_EQ(detailOf(list, "irArtikul"), QStringLiteral("A-%1").arg(Washing));
    EXPECT_EQ(detailOf(list, "irGrp"), u"Repairs");
    EXPECT_EQ(detailOf(list, "irPrice"), u"12.50 CRN");
    EXPECT_EQ(detailOf(list, "irIsTrans"), u"No");
    EXPECT_EQ(detailOf(list, "irSvcType"), u"Normed service");
    EXPECT_EQ(detailOf(list, "irNorm"), u"1.5");
    EXPECT_EQ(detailOf(list, "irMeasure"), u"h");
    EXPECT_EQ(list.memNotes->toPlainText(), u"Inside and out");
    EXPECT_EQ(list.CurrentID, Washing);
    EXPECT_EQ(list.pcMain->currentWidget(), list.tsMain);
    EXPECT_EQ(cellOf(*list.grdMain, 0, "colPrice"), u"12.50 CRN");

    // No wait here: for an empty group the details have to be cleared by the time DoRefresh()
    // returns.
    list.DoRefresh(Target, TfmServices::rcGroup);
    EXPECT_EQ(detailOf(list, "irName"), QString()) << "an empty list empties the details";
    EXPECT_EQ(list.memNotes->toPlainText(), QString());
}

TEST_F(ServicesListTest, ALiveSwitchOfLanguageRewritesTheWordsAmongTheDetails)
{
    TfmServices &list = showList(Repairs);
    QSignalSpy changed(list.srcMain, &TdnDataSource::OnDelayedDataChange);
    list.cdsMain->locate(QStringLiteral("svcid"), {Washing});
    ASSERT_TRUE(changed.wait(2000));
    ASSERT_EQ(detailOf(list, "irIsTrans"), u"No");

    LangManager()->setActiveLngIndex(1);
    // Neither the cursor nor the group changes after the switch, so the new words have to come
    // from SetCaptions() itself. The name of the service is data and stays as it is.
    list.SetCaptions();
    EXPECT_EQ(detailOf(list, "irIsTrans"), u"Нет");
    EXPECT_EQ(detailOf(list, "irSvcType"), u"Нормируемая услуга");
    EXPECT_EQ(detailOf(list, "irName"), u"Washing");
}

TEST_F(ServicesListTest, ATransportServiceThatIsNotNormedShowsNoNorm)
{
    TfmServices &list = showList(Delivery);
    list.cdsMain->locate(QStringLiteral("svcid"), {Courier});
    // The spy may come after locate() because the signal is delayed and is sent only once wait()
    // runs the event loop.
    QSignalSpy changed(list.srcMain, &TdnDataSource::OnDelayedDataChange);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(detailOf(list, "irIsTrans"), u"Yes");
    EXPECT_EQ(detailOf(list, "irSvcType"), u"Not normed service");
    // An empty string and not "<no row>": the row of the norm stays in the inspector and only its
    // value is blank.
    EXPECT_EQ(detailOf(list, "irNorm"), QString());
}

TEST_F(ServicesListTest, CutServicesPastedIntoAnotherGroupMoveAndTheLastIsFocused)
{
    TfmServices &list = showList(Spare);
    // The order differs from the order by name on purpose. It has to come back in the clipboard
    // text, and it makes Greasing the last one pasted although it is the first one listed.
    selectIds({Oiling, Sealing, Greasing});
    ASSERT_TRUE(list.aCut->isEnabled());
    list.aCut->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Tamvero:svc:%1;%2;%3").arg(Oiling).arg(Sealing).arg(Greasing));

    // The cut lives only in the clipboard, so it survives showing another group. The group shown
    // at the time of the paste is the one the services move to.
    list.DoRefresh(Target, TfmServices::rcGroup);
    ASSERT_TRUE(list.aPaste->isEnabled());
    list.aPaste->trigger();

    for (const int moved : {Oiling, Sealing, Greasing})
        EXPECT_EQ(groupOf(moved), Target) << moved;
    EXPECT_EQ(list.ShownIds(), (QList<int>{Greasing, Oiling, Sealing}));
    EXPECT_EQ(focusedId(), Greasing) << "the last one pasted";
    EXPECT_TRUE(messages.isEmpty()) << messageTexts().join(u'\n').toStdString();
    // The server is started once for the suite and shared by its tests. Without this step, the
    // tests that expect Oiling in Spare would depend on the order in which they run.
    moveBack({Oiling, Sealing, Greasing}, Spare);
}

TEST_F(ServicesListTest, PasteIsOffOnTheServicesNodeAndOnForAGroup)
{
    TfmServices &list = showList(0);
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:svc:%1").arg(Oiling));
    // The text was put on the clipboard by the test and not by aCut, so the actions are brought up
    // to date by hand before their state is read.
    list.UpdateActionList();
    EXPECT_FALSE(list.aPaste->isEnabled());
    // Goes past the disabled action: DoPaste() itself must leave the service alone when no group
    // is shown.
    list.DoPaste();
    EXPECT_EQ(groupOf(Oiling), Spare);
    list.DoRefresh(Target, TfmServices::rcGroup);
    EXPECT_TRUE(list.aPaste->isEnabled());
}

TEST_F(ServicesListTest, TheBarePrefixReadsTheListAgainAndMovesNothing)
{
    TfmServices &list = showList(Target);
    // A prefix with no ids counts as a valid, empty list, so it gives no message, unlike the
    // malformed texts in the next test.
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:svc:"));
    list.aPaste->trigger();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(list.ShownIds().isEmpty());
}

namespace {

class MalformedClipboard : public ServicesListTest, public ::testing::WithParamInterface<const char *>
{};

} // namespace

// Anything but the prefix and positive ids joined by ";" is refused whole,
// never partly used: the valid id in front of the bad word stays where it is.
TEST_P(MalformedClipboard, IsRefusedAndMovesNothing)
{
    TfmServices &list = showList(Target);
    // The id of Oiling is put in place of the marker, so every case carries the id of a real
    // service that could be moved if the text were used in part.
    QApplication::clipboard()->setText(QString::fromUtf8(GetParam()).arg(Oiling));
    list.aPaste->trigger();
    EXPECT_EQ(groupOf(Oiling), Spare);
    // Exactly one message, however many words of the text are bad.
    EXPECT_EQ(messageTexts(), QStringList{GetLangText(QStringLiteral("Common"), QStringLiteral("ClipboardError"))});
    EXPECT_TRUE(list.ShownIds().isEmpty());
}

// Each text spoils one thing: a word, an empty item, the prefix or its case, a space, a sign,
// zero, a fraction, or the prefix left out. In the last one QString::arg() takes two digits and
// reads the marker as %19, so the id is followed by ten nines. Even an id of 1 would give
// 19999999999, which is above the int limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedClipboard,
                         ::testing::Values("Tamvero:svc:%1;x", "Tamvero:svc:%1;;222", "Tamvero:mat:%1",
                                           "tamvero:svc:%1", "Tamvero:svc:%1) or (1=1", "Tamvero:svc: %1",
                                           "Tamvero:svc:%1;-5", "Tamvero:svc:%1;0", "Tamvero:svc:%1.0", "%1",
                                           "Tamvero:svc:%199999999999"));

TEST_F(ServicesListTest, APasteStopsAtTheFirstServiceTheServerRefuses)
{
    // Target under Pistons: Repairs pasted into Target would lie under itself.
    moveBack({Target}, Pistons);
    TfmServices &list = showList(Target);
    // The refused id stands in the middle, so one paste shows both sides: Oiling in front of it
    // has already moved, and Sealing behind it is never tried. A paste is therefore not undone as
    // a whole.
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:svc:%1;%2;%3").arg(Oiling).arg(Repairs).arg(Sealing));
    list.aPaste->trigger();
    EXPECT_EQ(groupOf(Oiling), Target) << "moved before the refusal";
    // A top group has itself as its parent, so an unchanged Repairs reads back as Repairs.
    EXPECT_EQ(groupOf(Repairs), Repairs) << "a group under its own subgroup would loop";
    EXPECT_EQ(groupOf(Sealing), Spare) << "the paste stopped";
    EXPECT_EQ(messages.size(), 1);
    // Makes Target a top group again by giving it itself as parent, then returns the one service
    // that did move. The other tests on the shared server expect both.
    moveBack({Target}, Target);
    moveBack({Oiling}, Spare);
}

TEST_F(ServicesListTest, AUserWithoutTheRightToChangeServicesCannotMoveThem)
{
    // SetUp() has logged in as the administrator. The old data module is released first, and a new
    // one on the same server then logs in as the viewer.
    dataModule.reset();
    dataModule = dataModuleFor(*server);
    logInAs(TestServer::ViewerLogin, TestServer::ViewerPassword);
    TfmServices &list = showList(Target);
    selectIds({});
    QApplication::clipboard()->setText(QStringLiteral("Tamvero:svc:%1").arg(Oiling));
    list.UpdateActionList();
    EXPECT_FALSE(list.aPaste->isEnabled());
    QString refusal;
    // Calls the server without the list in between, so the refusal cannot come from the disabled
    // action.
    EXPECT_NE(SetNewSvcGroupParent(own(), Oiling, Target, &refusal), pcDone) << "the server checks the right too";
    EXPECT_EQ(groupOf(Oiling), Spare);
}

TEST_F(ServicesListTest, DeletingRefusesAServiceADocumentSellsAndGoesOnWithTheNext)
{
    TfmServices &list = showList(Bin);
    // Towing is the one that will be refused and is selected first, so the deletion of Wrapping
    // shows that a refusal does not end the run.
    selectIds({Towing, Wrapping});
    // Yes goes to the question only; answerQuestions() answers a message that has just an OK
    // button with OK, so the refusal is closed in the usual way.
    answerQuestions(mrYes);
    list.aDel->trigger();
    EXPECT_TRUE(exists(Towing)) << "an outgoing waybill sells it";
    EXPECT_FALSE(exists(Wrapping));
    // One question for both services, then one refusal. An assertion, because the lines below
    // index into the list.
    ASSERT_EQ(messages.size(), 2) << messageTexts().join(u'|').toStdString();
    // Several rows use the text with a count, here 2. A single row uses DelConfirm without one, as
    // the next test shows.
    EXPECT_EQ(messages[0].text,
              FinalDeleteQuestion(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirmEx")).arg(2)));
    // Only the beginning is compared, which leaves the text after the service's name open.
    EXPECT_TRUE(messages[1].text.startsWith(
        GetLangText(QStringLiteral("Common"), QStringLiteral("NoDeleteEx")).arg(QStringLiteral("Towing"))));
    // Wrapping is not put back, unlike the services moved by other tests, so a later test of this
    // suite must not count on it.
    EXPECT_EQ(list.ShownIds(), (QList<int>{Ironing, Towing}));
}

TEST_F(ServicesListTest, DeclinedDeleteKeepsEverything)
{
    TfmServices &list = showList(Bin);
    selectIds({Ironing});
    answerQuestions(mrNo);
    list.aDel->trigger();
    EXPECT_TRUE(exists(Ironing));
    EXPECT_EQ(messageTexts(),
              QStringList{FinalDeleteQuestion(GetLangText(QStringLiteral("Common"), QStringLiteral("DelConfirm")))});
}

TEST_F(ServicesListTest, PropertiesNeedExactlyOneSelectedRow)
{
    TfmServices &list = showList(Spare);
    selectIds({Oiling});
    EXPECT_TRUE(list.aProperties->isEnabled());
    // The same two rows switch Properties off and leave Delete on: the first needs exactly one
    // row, the second at least one.
    selectIds({Oiling, Sealing});
    EXPECT_FALSE(list.aProperties->isEnabled());
    EXPECT_TRUE(list.aDel->isEnabled());
    // The group shown now is empty, and Delete must go off through the refresh alone, with no call
    // of UpdateActionList() from the test.
    list.DoRefresh(Target, TfmServices::rcGroup);
    EXPECT_FALSE(list.aDel->isEnabled());
}

TEST_F(ServicesListTest, AServiceSavedInAnotherGroupTakesTheListThere)
{
    TfmServices &list = showList(Repairs);
    QSignalSpy treeItem(&list, &TdnBaseFrame::WMSetTreeItem);
    // One number carries both the kind of message and the group: the group's id is added to
    // GroupSavedBase, and the list takes it off again to get Delivery. The first argument is the
    // service to focus.
    list.WMRefresh(Courier, Delivery + TfmServices::GroupSavedBase);
    EXPECT_EQ(list.GrpID, Delivery);
    ASSERT_EQ(treeItem.size(), 1);
    EXPECT_EQ(treeItem[0][0].toInt(), Delivery);
    // For a group that already existed the tree gets -1 where a newly created group would name its
    // parent.
    EXPECT_EQ(treeItem[0][1].toInt(), -1);
    EXPECT_EQ(focusedId(), Courier);
    // Delivery is already shown, so the focus may move to Packing but no second signal may reach
    // the tree.
    list.WMRefresh(Packing, Delivery + TfmServices::GroupSavedBase);
    EXPECT_EQ(treeItem.size(), 1) << "the same group: the tree stays";
}

TEST_F(ServicesListTest, AGroupTheCardCreatedIsShownAndTheTreeToldItsParent)
{
    TfmServices &list = showList(Repairs);
    QSignalSpy treeItem(&list, &TdnBaseFrame::WMSetTreeItem);
    // With rcGroupCreated the first argument is the group and not a service. The parent is not
    // passed, so the list has to find out by itself that Pistons lies in Engines.
    list.WMRefresh(Pistons, TfmServices::rcGroupCreated);
    EXPECT_EQ(list.GrpID, Pistons);
    ASSERT_EQ(treeItem.size(), 1);
    EXPECT_EQ(treeItem[0][0].toInt(), Pistons);
    EXPECT_EQ(treeItem[0][1].toInt(), Engines);
    EXPECT_EQ(list.ShownIds(), QList<int>{Boring});
}
