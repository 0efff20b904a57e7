// The card and card group dialog on a real server, driven as a user drives it:
// card numbers drawn from the group's own sequence and given back, copies that
// never keep a number, numbers the database keeps unique, the percent of
// accumulative cards, and groups with their numbering.

#include "partners/cards/tests/CardsFixture.h"

#include "common/LangText.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/search/OptionalDateEdit.h"
#include "kit/search/dnPopupTreeEdit.h"
#include "kit/search/vtKASearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace Cards;

TEST_F(CardsTest, ANewCardTakesTheNextNumberOfItsGroupAndCancelGivesItBack)
{
    // Puts the group's counter at a known value, so the draw when the dialog opens must give 42
    // between the prefix A- and the suffix /1.
    setNumber(Gold, 41);
    auto card = dialog(Gold, 0);
    EXPECT_EQ(card->edNum->text(), QStringLiteral("A-42/1"));
    EXPECT_EQ(lastNumber(Gold), 42);
    EXPECT_EQ(card->windowTitle(), GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("TitleAdd")));
    // 42 is still the last number drawn at this moment, so the counter can step back to 41 and no
    // gap is left.
    card->aCancel->trigger();
    EXPECT_EQ(lastNumber(Gold), 41) << "the number goes back while nobody drew another";
}

TEST_F(CardsTest, SavingANewCardKeepsItsNumberAndStoresItWithTheGroupDefaults)
{
    auto card = dialog(Silver, 0);
    const QString number = card->edNum->text();
    ASSERT_TRUE(number.startsWith(QStringLiteral("S-")));
    EXPECT_FALSE(card->aOK->isEnabled()) << "a card needs a holder";
    card->edKAgent->SetID(Anna);
    ASSERT_TRUE(card->aOK->isEnabled());
    QSignalSpy saved(card.get(), &TBaseDlg::RecordSaved);
    card->aOK->trigger();
    ASSERT_EQ(saved.size(), 1);
    // RecordSaved carries the id first and then a code for the place in the tree: group + 10 for a
    // card here, -1 and -2 for groups in the tests below.
    EXPECT_EQ(saved.first().at(1).toInt(), Silver + 10) << "a card is told with its group + 10";
    // mid(2) cuts off the prefix S-, so S-7 would leave 7 to compare with the counter.
    EXPECT_EQ(QString::number(lastNumber(Silver)), number.mid(2)) << "a stored number is not given back";
    const auto stored = this->card(saved.first().at(0).toInt());
    ASSERT_FALSE(stored->isEmpty());
    EXPECT_EQ(stored->fieldByName(u"num")->asString(), number);
    EXPECT_EQ(stored->fieldByName(u"kaid")->asInteger(), Anna);
    EXPECT_EQ(stored->fieldByName(u"poscount")->asInteger(), 0);
}

TEST_F(CardsTest, ACopyNeverKeepsTheNumberOfTheCardItCopies)
{
    setNumber(Gold, 60);
    // The third argument asks for a copy of GoldCard; its id stays 0, so the save inserts a card
    // instead of overwriting the source.
    auto copy = dialog(Gold, GoldCard, true);
    EXPECT_EQ(copy->ID, 0);
    EXPECT_EQ(copy->edNum->text(), QStringLiteral("A-61/1"));
    EXPECT_EQ(copy->edKAgent->KAID(), Anna) << "the rest is the source's";
    QSignalSpy saved(copy.get(), &TBaseDlg::RecordSaved);
    copy->aOK->trigger();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_NE(saved.first().at(0).toInt(), GoldCard);
    EXPECT_EQ(card(GoldCard)->fieldByName(u"num")->asString(), QStringLiteral("A-5/1"));
    EXPECT_TRUE(numbersOf(Gold).contains(QStringLiteral("A-61/1")));
}

TEST_F(CardsTest, ACopyInAGroupNumberedByHandStartsWithoutANumber)
{
    // There is no counter to draw from here, and taking over the source's number would run into
    // the database's uniqueness, so the field must start empty and hold OK back.
    auto copy = dialog(Plain, PlainCard, true);
    EXPECT_TRUE(copy->edNum->text().isEmpty());
    EXPECT_FALSE(copy->aOK->isEnabled());
}

TEST_F(CardsTest, TheDatabaseRefusesASecondCardOfOneNumber)
{
    // The id is freshly taken from GetMaxID, so a refusal comes from the repeated number P-1 and
    // not from a repeated id.
    const ProviderParams duplicate{{QStringLiteral("cardid"), GetMaxID(own(), QStringLiteral("disccards"), QStringLiteral("cardid"))},
                                   {QStringLiteral("num"), QStringLiteral("P-1")},
                                   {QStringLiteral("kaid"), Anna},
                                   {QStringLiteral("grpid"), Plain},
                                   {QStringLiteral("startsaldo"), 0},
                                   {QStringLiteral("notes"), QString()},
                                   {QStringLiteral("expiredate"), QVariant(QMetaType(QMetaType::QDateTime))},
                                   {QStringLiteral("disctype"), 0},
                                   {QStringLiteral("onvalue"), 1}};
    EXPECT_ANY_THROW(ExecuteProvider(own(), QStringLiteral("pDiscCards_Ins"), duplicate));
    ProviderParams renamed = duplicate;
    // cardid must stay the first entry of the list: overwriting it turns the same values into a
    // renaming of an existing card to the taken number.
    renamed[0].second = GoldCard;
    EXPECT_ANY_THROW(ExecuteProvider(own(), QStringLiteral("pDiscCards_Upd"), renamed));

    // Typed into the dialog, the save fails, is told, and the dialog keeps its input.
    auto card = dialog(Plain, 0);
    card->edNum->setText(QStringLiteral("P-1"));
    card->edKAgent->SetID(Anna);
    // A disabled action ignores trigger(), so the one message counted below also shows that OK was
    // enabled and the save was really tried.
    card->aOK->trigger();
    EXPECT_EQ(card->ID, 0);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(numbersOf(Plain).count(QStringLiteral("P-1")), 1);
}

TEST_F(CardsTest, TheGroupSequenceIsNamedByTheServerAndNeverSetBack)
{
    EXPECT_ANY_THROW(OpenProvider(own(), QStringLiteral("pDCG_NumNext"), {{QStringLiteral("grpid"), 999}}))
        << "there is no group 999";
    setNumber(Copper, 10);
    // Going back from 10 to 9 would let 10 be drawn a second time; the refusal must also leave the
    // counter where it was.
    EXPECT_ANY_THROW(setNumber(Copper, 9)) << "numbers up to 10 may be on cards";
    EXPECT_EQ(lastNumber(Copper), 10);
    // A number that a card carries is not given back.
    auto card = dialog(Copper, 0);
    ASSERT_EQ(card->edNum->text(), QStringLiteral("C11"));
    card->edKAgent->SetID(Boris);
    card->aOK->trigger();
    // 11 is the last number drawn, so its place in the sequence would allow giving it back; the
    // answer 0 therefore comes from the stored card C11.
    const auto given = OpenProvider(own(), QStringLiteral("pDCG_NumGiveBack"),
                                    {{QStringLiteral("grpid"), Copper}, {QStringLiteral("num"), 11}});
    EXPECT_EQ(given->field(0)->asInteger(), 0);
    EXPECT_EQ(lastNumber(Copper), 11);
}

TEST_F(CardsTest, ChoosingAnotherGroupGivesTheNumberBackAndTakesTheNewGroupsOnYes)
{
    setNumber(Gold, 70);
    auto card = dialog(Gold, 0);
    card->show();
    ASSERT_EQ(card->edNum->text(), QStringLiteral("A-71/1"));
    // Installed before the group changes, because the question is asked inside SetKeyValue and
    // needs its answer there.
    shell.onMessage = [this](const MessageDlgRequest &request) {
        messages.append(request);
        return int(mrYes);
    };
    card->lcbParent->SetKeyValue(Accumulating);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().text.contains(QStringLiteral("Accumulating")));
    EXPECT_EQ(lastNumber(Gold), 70) << "the Gold number went back";
    EXPECT_EQ(card->cbDiscType->currentIndex(), 1) << "the new group's discount";
    EXPECT_EQ(card->Thresholds(), (QList<AccumThreshold>{{0, 3}, {1000, 5}}));
    EXPECT_EQ(card->edNum->text(), QStringLiteral("A-71/1")) << "a group numbered by hand leaves the number as it is";
    // The text A-71/1 stays, but the dialog no longer counts it as drawn, so it has no number left
    // to give back later.
    EXPECT_FALSE(card->DrawnNumber().has_value());
}

// One card with the percent it must get; name becomes the ending of the test's name.
struct PercentCase
{
    const char *name;
    int cardid;
    double expected;
};

// Joins the card fixture with a parameter, so that each case runs the same body against its own
// fixture object.
class StoredPercent : public CardsTest, public ::testing::WithParamInterface<PercentCase>
{
};

// What the documents apply (pDiscCards_GetEx) and what the dialog stores agree.
TEST_P(StoredPercent, FollowsTheThresholdsAndBelowTheFirstTheCardsOwn)
{
    const PercentCase &c = GetParam();
    const auto applied = OpenProvider(own(), QStringLiteral("pDiscCards_GetEx"), {{QStringLiteral("cardid"), c.cardid}});
    EXPECT_DOUBLE_EQ(applied->fieldByName(u"onvalue")->asFloat(), c.expected);
    auto card = dialog(Accumulating, c.cardid);
    EXPECT_EQ(card->cbDiscType->currentIndex(), 1);
    EXPECT_EQ(card->Thresholds(), (QList<AccumThreshold>{{100, 2}, {1000, 5}}));
    // Saved without any change, the dialog must store the percent the server worked out above.
    // With 100 -> 2 and 1000 -> 5, a card past the first threshold only gets 2, and one below it
    // keeps its own percent, 4 for Newcomer.
    card->aOK->trigger();
    EXPECT_DOUBLE_EQ(this->card(c.cardid)->fieldByName(u"onvalue")->asFloat(), c.expected);
}

// The last argument makes the test names from PercentCase::name, which therefore has to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cards, StoredPercent,
                         ::testing::Values(PercentCase{"BoughtAboveTheFirstThreshold", Climber, 2},
                                           PercentCase{"NothingBoughtYet", Newcomer, 4}),
                         [](const ::testing::TestParamInfo<PercentCase> &info) { return std::string(info.param.name); });

TEST_F(CardsTest, AnAccumulativeCardNeedsItsThresholdsFilledIn)
{
    auto card = dialog(Plain, 0);
    card->show();
    // Index 1 is the accumulative type: the threshold grid takes the place of the single percent
    // edit.
    card->cbDiscType->setCurrentIndex(1);
    EXPECT_TRUE(card->grdAccum->isVisible());
    EXPECT_FALSE(card->edOnValue->isVisible());
    EXPECT_EQ(card->Thresholds(), (QList<AccumThreshold>{{0, 5}})) << "a new card starts with 0 -> 5 %";
    card->edNum->setText(QStringLiteral("P-ACC"));
    card->edKAgent->SetID(Anna);
    // Adding a row also opens its threshold cell for typing, which is why the keys go to whatever
    // widget has the focus.
    card->aAdd->trigger();
    EXPECT_EQ(card->mdAccum->recordCount(), 2);
    // The new row's threshold is being typed: Escape leaves it empty.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    card->aOK->trigger();
    EXPECT_EQ(card->ID, 0) << "the empty row stops the save";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().text, GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("DefineValue"))
                                        .arg(card->grdAccum->columnCaption(QStringLiteral("colTreshold"))));
    // The save opened the empty cell; the user types a threshold there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    card->aOK->trigger();
    EXPECT_EQ(card->ID, 0) << "its percent is still empty";
    ASSERT_EQ(messages.size(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    card->aDel->trigger();
    EXPECT_EQ(card->Thresholds(), (QList<AccumThreshold>{{0, 5}}));
    card->mdAccum->first();
    card->mdAccum->edit();
    card->mdAccum->fieldByName(u"onvalue")->setValue(-1);
    EXPECT_ANY_THROW(card->mdAccum->post()) << "a negative percent is refused";
    // The refused post leaves the row in edit mode; cancel brings back its 5 percent before the
    // save reads the thresholds.
    card->mdAccum->cancel();
    card->aOK->trigger();
    ASSERT_NE(card->ID, 0);
    EXPECT_DOUBLE_EQ(this->card(card->ID)->fieldByName(u"onvalue")->asFloat(), 5) << "the percent of threshold 0";
}

TEST_F(CardsTest, ValidityUnlimitedIsStoredAsNoDateAndABadDateKeepsOkOff)
{
    auto card = dialog(Plain, 0);
    card->edNum->setText(QStringLiteral("P-VALID"));
    card->edKAgent->SetID(Boris);
    // Index 0 limits the card to a date; index 1 makes it unlimited, and the date text no longer
    // matters.
    card->cbLimit->setCurrentIndex(0);
    card->edExpireDate->setText(QStringLiteral("not a date"));
    // setText does not emit textEdited, so the signal is sent by hand to make the dialog check its
    // input again.
    card->edNum->textEdited(card->edNum->text());
    EXPECT_FALSE(card->aOK->isEnabled());
    card->cbLimit->setCurrentIndex(1);
    EXPECT_TRUE(card->aOK->isEnabled());
    card->aOK->trigger();
    ASSERT_NE(card->ID, 0);
    EXPECT_TRUE(this->card(card->ID)->fieldByName(u"expiredate")->isNull());
}

TEST_F(CardsTest, ANewTopLevelGroupNamesItselfItsParentAndSetsItsSequence)
{
    // The last argument opens the dialog for a group instead of a card; both ids 0 mean a new
    // group without a parent.
    auto group = dialog(0, 0, false, true);
    EXPECT_EQ(group->windowTitle(), GetLangText(QStringLiteral("fmDiscCards"), QStringLiteral("GrpTitleAdd")));
    EXPECT_TRUE(group->rbtNoParent->isChecked());
    group->edGrpName->setText(QStringLiteral("Platinum"));
    group->edGrpName->textEdited(QStringLiteral("Platinum"));
    group->edPrefix->setText(QStringLiteral("PL-"));
    // The counter holds the last number used, so 500 makes the first card PL-501.
    group->edCurrNum->setValue(500);
    QSignalSpy saved(group.get(), &TBaseDlg::RecordSaved);
    group->aOK->trigger();
    ASSERT_EQ(saved.size(), 1);
    const int grpid = saved.first().at(0).toInt();
    EXPECT_EQ(saved.first().at(1).toInt(), -1);
    const auto stored = OpenProvider(own(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), grpid}});
    // A top-level group is marked by a parent id equal to its own id.
    EXPECT_EQ(stored->fieldByName(u"pid")->asInteger(), grpid);
    EXPECT_EQ(stored->fieldByName(u"prefix")->asString(), QStringLiteral("PL-"));
    EXPECT_EQ(lastNumber(grpid), 500);
    EXPECT_EQ(dialog(grpid, 0)->edNum->text(), QStringLiteral("PL-501"));
}

TEST_F(CardsTest, SavingAGroupKeepsTheNumbersDrawnWhileItWasOpen)
{
    setNumber(Bronze, 41);
    auto group = dialog(0, Bronze, false, true);
    EXPECT_EQ(group->edCurrNum->Value(), 41);
    // The temporary dialog draws 42 and is destroyed without aCancel, so the number stays drawn
    // while the group dialog still shows 41.
    EXPECT_EQ(dialog(Bronze, 0)->edNum->text(), QStringLiteral("B42")) << "drawn meanwhile, and kept";
    group->rbtParent->setChecked(true);
    group->lcbGrpParent->SetKeyValue(Gold);
    QSignalSpy saved(group.get(), &TBaseDlg::RecordSaved);
    // Only the parent was changed by hand; writing back the 41 from load would let 42 be drawn
    // twice.
    group->aOK->trigger();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().at(1).toInt(), -2);
    EXPECT_EQ(lastNumber(Bronze), 42) << "the value shown at load is not written back";
    const auto stored = OpenProvider(own(), QStringLiteral("pDCG_Get"), {{QStringLiteral("grpid"), Bronze}});
    EXPECT_EQ(stored->fieldByName(u"pid")->asInteger(), Gold);
}

} // namespace
