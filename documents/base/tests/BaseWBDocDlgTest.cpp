// The base document dialog on a real server, driven as a user would: the
// change flags, the rate of the document currency, the conversion of all
// prices when the currency changes, the footer totals and the price display.

#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "documents/base/tests/TestDocDlg.h"

#include "common/LangText.h"
#include "core/rules/Prices.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

#include <QAction>
#include <QTest>
#include <QTimeEdit>
#include <functional>

namespace {

constexpr int Hryvnia = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;  // has no rate at all
// March lies between the two dollar rates seeded below and July after both, so a March document
// takes 2 and a July one takes 4.
const QDate March = QDate(2024, 3, 1);
const QDate July = QDate(2024, 7, 1);

SeedBuilder currencies()
{
    SeedBuilder seed;
    seed.baseCurrency(Hryvnia, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.currency(Dollar, QStringLiteral("Dollar"), QStringLiteral("USD"));
    seed.currency(Euro, QStringLiteral("Euro"), QStringLiteral("EUR"));
    seed.rate(Dollar, QDate(2024, 1, 1), 2);
    seed.rate(Dollar, QDate(2024, 6, 1), 4);
    return seed;
}

// Holds the dialog under test and drives it through its named controls. The suites derived from it
// inherit the seeding, so their cases work with the same three currencies.
class BaseDocDialog : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(currencies()); }

    void SetUp() override
    {
        // A failed login ends SetUp here, before own() is used.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        // The rate dialog of a date without a rate is another window's test.
        Profile().CheckCurrency = false;
    }
    void TearDown() override
    {
        // The dialog works over the session's connection, so it goes before the base class takes
        // the session down.
        dialog.reset();
        AdminSessionTest::TearDown();
    }

    // Builds a dialog over `stored`; id 0 stands for a new document, another id for a stored one.
    // With `shown` false the state right after loading can be checked without a window. The
    // reference is good until the next open() or TearDown.
    TfrmTestDocDlg &open(int id, TfrmTestDocDlg::Stored stored, bool shown = true)
    {
        dialog = std::make_unique<TfrmTestDocDlg>(std::move(stored));
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->setid(id);
        if (shown) {
            dialog->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        }
        return *dialog;
    }

    // The type must match as well as the object name, otherwise the result is null.
    template<typename Widget>
    Widget *control(const char *name)
    {
        return dialog->findChild<Widget *>(QString::fromLatin1(name));
    }

    // Chooses the currency as the user does, from the list.
    void chooseCurrency(int currid)
    {
        auto *combo = control<TdnDBLookupCombo>("cbCurr");
        const int index = combo->findData(currid);
        // A currency missing from the list gives -1; stopping here keeps the combo from being
        // cleared instead.
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
    }

    void typeRate(const QString &rate)
    {
        // Selecting all first lets the first key replace the old rate. Real key presses are needed
        // because the tests depend on the rate counting as typed, which rateManual() reports.
        auto *edit = control<TdnCalcEdit>("edRate");
        edit->selectAll();
        QTest::keyClicks(edit, rate);
    }

    // Reads by row number, so the result does not depend on which record is current.
    double cell(int row, const char *field) const
    {
        return dialog->Doc.mdDet.valueAt(row, dialog->Doc.mdDet.fieldByName(QString::fromLatin1(field))->index()).toDouble();
    }

    // Gives the text as the grid displays it, after formatting, where cell() gives the stored
    // number.
    QString gridText(int row, const char *column)
    {
        auto *grid = control<TdnDBGrid>("dbgWaybillDet");
        return grid->model()->index(row, grid->sectionOf(QString::fromLatin1(column))).data().toString();
    }

    // A request that offers Yes is a question and gets `answer`; anything else is a notice and
    // gets OK. Both kinds are recorded in `messages`, so a test can count them.
    void answerQuestions(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbYes ? answer : int(mrOk);
        };
    }

    std::unique_ptr<TfrmTestDocDlg> dialog;
};

// 1 × 120 and 3 × 10 make 150 in the document's currency; at a rate of 2 that is 300 in the base
// currency.
TfrmTestDocDlg::Stored twoPositions(int currid = Hryvnia, double rate = 1)
{
    return {March, currid, rate, {testGoods(-1, QStringLiteral("Hex nut M8"), 1, 120), testGoods(-2, QStringLiteral("Washer"), 3, 10)}};
}

// An edit and the three flags expected after it, starting from a document whose flags are all
// clear.
struct FlagCase
{
    const char *name;
    std::function<void(TfrmTestDocDlg &)> edit;
    bool modified;
    bool posModified;
    bool needRecalc;
};

// Lets googletest name the case in its output instead of dumping the bytes of the structure.
void PrintTo(const FlagCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChangeFlags : public BaseDocDialog, public ::testing::WithParamInterface<FlagCase>
{
};

TEST_P(ChangeFlags, TellHeaderPositionsAndTotalsApart)
{
    TfrmTestDocDlg &doc = open(7, twoPositions());
    // Loading must leave all three flags clear, or the checks after the edit would prove nothing.
    ASSERT_FALSE(doc.State().headerChanged());
    ASSERT_FALSE(doc.State().positionsChanged());
    ASSERT_FALSE(doc.State().totalsStale());
    GetParam().edit(doc);
    EXPECT_EQ(doc.State().headerChanged(), GetParam().modified);
    EXPECT_EQ(doc.State().positionsChanged(), GetParam().posModified);
    EXPECT_EQ(doc.State().totalsStale(), GetParam().needRecalc);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangeFlags,
    ::testing::Values(
        FlagCase{"time", [](TfrmTestDocDlg &doc) { doc.edTime->setTime(QTime(15, 45)); }, true, false, false},
        // Positions carry the date.
        FlagCase{"date", [](TfrmTestDocDlg &doc) { doc.edDate->setDate(March.addDays(3)); }, true, true, true},
        FlagCase{"position_posted",
                 [](TfrmTestDocDlg &doc) {
                     // The edit is finished through UpdatePos, after which the totals are expected
                     // to be current. Deleting a record straight from the table, as the next case
                     // does, leaves them stale.
                     doc.Doc.mdDet.edit();
                     doc.Doc.mdDet.fieldByName(u"amount")->setAsFloat(5);
                     doc.UpdatePos();
                 },
                 false, true, false},
        FlagCase{"position_deleted", [](TfrmTestDocDlg &doc) { doc.Doc.mdDet.deleteRecord(); }, false, true, true},
        // A batch taken counts as a change of the positions.
        FlagCase{"batch_posted",
                 [](TfrmTestDocDlg &doc) {
                     doc.Doc.mdWMatTurn.append();
                     BatchTurnTable::write(doc.Doc.mdWMatTurn, {.posid = 101, .matid = 7, .wid = 1, .sourceid = -1,
                                                                .amount = 1, .SN = {}});
                     doc.Doc.mdWMatTurn.post();
                 },
                 false, true, false}));

TEST_F(BaseDocDialog, FooterShowsTheRoundedTotalsOfThePositions)
{
    TfrmTestDocDlg &doc = open(7, twoPositions());
    const QString format = CurrentDisplayFormats().PriceFormat;
    // 125 and 25 add up to the 150 in front of them. The last figure is the total in the base
    // currency, the same here because the rate is 1.
    EXPECT_EQ(doc.footer(), QStringList({formatNumber(150, format), formatNumber(125, format), formatNumber(25, format),
                                         formatNumber(150, format)}));
    EXPECT_DOUBLE_EQ(doc.State().summAll(), 150);
    EXPECT_DOUBLE_EQ(doc.State().summCurr(), 150);

    // A deleted position leaves the totals at the next update of the actions.
    doc.Doc.mdDet.first();
    // The position of 1 × 120 goes, which leaves 3 × 10 = 30.
    doc.Doc.mdDet.deleteRecord();
    doc.requestActionUpdate();
    // The recalculation runs with the update of the actions, so the test has to let events through
    // until the flag clears.
    EXPECT_TRUE(QTest::qWaitFor([&doc] { return !doc.State().totalsStale(); }));
    EXPECT_EQ(doc.footer().last(), formatNumber(30, format));
}

TEST_F(BaseDocDialog, TypedRateRecomputesEveryPositionAndTheFooter)
{
    // At rate 2 the 150 dollars are 300. Typing 3 makes the first position 120 × 3 = 360 and the
    // whole 150 × 3 = 450, while the sums in dollars stay 30 and 150.
    TfrmTestDocDlg &doc = open(7, twoPositions(Dollar, 2));
    EXPECT_DOUBLE_EQ(doc.State().summAll(), 300);
    typeRate(QStringLiteral("3"));
    EXPECT_TRUE(doc.State().rateManual());
    EXPECT_DOUBLE_EQ(doc.State().rate(), 3);
    EXPECT_DOUBLE_EQ(cell(0, "onvalue"), 3);
    EXPECT_DOUBLE_EQ(cell(1, "onvalue"), 3);
    EXPECT_DOUBLE_EQ(cell(0, "sumwithnds"), 360);
    EXPECT_DOUBLE_EQ(cell(1, "sumcurr"), 30);
    EXPECT_DOUBLE_EQ(doc.State().summAll(), 450);
    EXPECT_DOUBLE_EQ(doc.State().summCurr(), 150);
    EXPECT_EQ(doc.footer().last(), formatNumber(450, CurrentDisplayFormats().PriceFormat));
}

// The answer given to the question and the two prices expected after it.
struct ConversionCase
{
    const char *name;
    int answer;
    double firstPrice;
    double secondPrice;
};

void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

class CurrencyChange : public BaseDocDialog, public ::testing::WithParamInterface<ConversionCase>
{
};

// From hryvnias to dollars at 2 on the document's day: prices halve when the
// user agrees, and stay otherwise.
TEST_P(CurrencyChange, AsksOnceAndConvertsEveryPrice)
{
    TfrmTestDocDlg &doc = open(7, twoPositions());
    answerQuestions(GetParam().answer);
    chooseCurrency(Dollar);
    ASSERT_EQ(messageTexts(), QStringList({GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("RecalcDoc"))}));
    EXPECT_DOUBLE_EQ(cell(0, "price"), GetParam().firstPrice);
    EXPECT_DOUBLE_EQ(cell(1, "price"), GetParam().secondPrice);
    EXPECT_DOUBLE_EQ(doc.State().rate(), 2);
    // The first position has an amount of 1, so its sum is the price at rate 2: 60 × 2 = 120 after
    // Yes, 120 × 2 = 240 after No.
    EXPECT_DOUBLE_EQ(cell(0, "sumwithnds"), GetParam().firstPrice * 2);
    EXPECT_EQ(doc.State().previousCurrency(), Dollar);
    EXPECT_EQ(doc.Doc.Header.currId, Dollar);
    EXPECT_DOUBLE_EQ(doc.Doc.Header.rate, 2);
    // Both flags are raised even after No, since the currency and the rate on the positions change
    // with either answer.
    EXPECT_TRUE(doc.State().headerChanged());
    EXPECT_TRUE(doc.State().positionsChanged());
}

// Yes divides by the rate of 2: 120 becomes 60 and 10 becomes 5.
INSTANTIATE_TEST_SUITE_P(Answers, CurrencyChange,
                         ::testing::Values(ConversionCase{"yes", mrYes, 60, 5}, ConversionCase{"no", mrNo, 120, 10}));

// A currency without a rate gives no factor: the user is told, and no price
// turns negative or changes at all.
TEST_F(BaseDocDialog, CurrencyWithoutRateConvertsNothingAndSaysSo)
{
    TfrmTestDocDlg &doc = open(7, twoPositions());
    answerQuestions(mrYes);
    chooseCurrency(Euro);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().kind, mdkError);
    // Only the words before the first placeholder are compared, because the shown message has its
    // arguments filled in.
    EXPECT_TRUE(messages.first().text.startsWith(
        GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("NoRateToConvert")).section(u'%', 0, 0)));
    EXPECT_DOUBLE_EQ(cell(0, "price"), 120);
    EXPECT_DOUBLE_EQ(cell(1, "price"), 10);
    EXPECT_DOUBLE_EQ(doc.State().rate(), 1);
}

TEST_F(BaseDocDialog, CurrencySetWhileLoadingConvertsNothing)
{
    // Yes is prepared before the document opens, so a question asked during loading would be
    // recorded and would also change the price.
    answerQuestions(mrYes);
    TfrmTestDocDlg &doc = open(7, twoPositions(Dollar, 2), false);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_DOUBLE_EQ(cell(0, "price"), 120);
    EXPECT_DOUBLE_EQ(doc.State().summAll(), 300);
}

TEST_F(BaseDocDialog, RateIsEditableOnlyForAForeignCurrency)
{
    // A new document with no positions: the currency can be switched back and forth without any
    // price to convert.
    TfrmTestDocDlg &doc = open(0, {March, Dollar, 1, {}});
    EXPECT_TRUE(doc.edRate->isEnabled());
    chooseCurrency(Hryvnia);
    EXPECT_FALSE(doc.edRate->isEnabled());
    EXPECT_DOUBLE_EQ(doc.State().rate(), 1);
    chooseCurrency(Dollar);
    EXPECT_TRUE(doc.edRate->isEnabled());
}

// An empty typedRate means that the user leaves the rate alone.
struct DateRateCase
{
    const char *name;
    int id;
    QString typedRate;
    double rateAfterDateChange;
};

void PrintTo(const DateRateCase &c, std::ostream *os)
{
    *os << c.name;
}

class DateChange : public BaseDocDialog, public ::testing::WithParamInterface<DateRateCase>
{
};

TEST_P(DateChange, FetchesTheRateOnlyForANewDocumentWithoutATypedRate)
{
    // 2.5 is neither of the seeded dollar rates, so a result of 2.5 can only be the stored one.
    TfrmTestDocDlg &doc = open(GetParam().id, {March, Dollar, 2.5, {testGoods(-1, QStringLiteral("Bolt"), 1, 10)}});
    if (!GetParam().typedRate.isEmpty())
        typeRate(GetParam().typedRate);
    doc.edDate->setDate(July);
    EXPECT_EQ(doc.Doc.Header.date.date(), July);
    EXPECT_DOUBLE_EQ(doc.State().rate(), GetParam().rateAfterDateChange);
    // The rate must reach the positions as well as the header.
    EXPECT_DOUBLE_EQ(cell(0, "onvalue"), GetParam().rateAfterDateChange);
}

// From 1 June the seeded rate is 4, which the new document takes in July. The stored document
// keeps 2.5 and the typed 3 is left alone.
INSTANTIATE_TEST_SUITE_P(Documents, DateChange,
                         ::testing::Values(DateRateCase{"new_takes_the_new_dates_rate", 0, {}, 4},
                                           DateRateCase{"stored_keeps_its_rate", 7, {}, 2.5},
                                           DateRateCase{"typed_rate_survives", 0, QStringLiteral("3"), 3}));

TEST_F(BaseDocDialog, NewDocumentTakesTheRateOfItsDate)
{
    // The 1 handed in gives way to the seeded rate of 2. The rate's date is the day that rate was
    // set, 1 January, not the day of the document.
    TfrmTestDocDlg &doc = open(0, {March, Dollar, 1, {}});
    EXPECT_DOUBLE_EQ(doc.State().rate(), 2);
    EXPECT_EQ(doc.State().rateDate(), QDate(2024, 1, 1));
}

TEST_F(BaseDocDialog, RealPriceSwitchShowsEveryDecimal)
{
    TfrmTestDocDlg::Stored stored = twoPositions();
    // More decimals than either format shows: 12.3456789 appears as 12.35 in the price format and,
    // after the switch, as 12.345679 with up to six decimals.
    stored.positions[0].price = 12.3456789;
    TfrmTestDocDlg &doc = open(7, stored);
    EXPECT_EQ(gridText(0, "colPriceInCurr"), formatNumber(12.35, CurrentDisplayFormats().PriceFormat));
    doc.Positions->aShowRealPrice->trigger();
    EXPECT_EQ(gridText(0, "colPriceInCurr"), formatNumber(12.345679, QStringLiteral(",0.######")));
    // Row numbers are shown from 1, so the row with index 1 reads 2. Its sum, 3 × 10, keeps the
    // price format despite the switch.
    EXPECT_EQ(gridText(1, "colRecNo"), QStringLiteral("2"));
    EXPECT_EQ(gridText(1, "colSummDef"), formatNumber(30, CurrentDisplayFormats().PriceFormat));
}

} // namespace
