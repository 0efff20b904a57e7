// The document dialog with payment on a real server, driven as a user would:
// what paying at once enables, the payment sum converted at the dialog's own
// rate, a typed sum kept, the payment's change flag, the active lookup of the
// payment group, the check of the document against a stored contract, and the
// lists read from the server of the dialog's own connection.

#include "PaymentRows.h"
#include "documents/base/tests/TestPayDocDlg.h"

#include "common/LangText.h"
#include "core/objects/vtKAgent.h"
#include "core/rules/Partners.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/widgets/StandInFormScope.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <functional>

namespace {

// The day the dialogs open on, inside the period of contract K-9.
const QDate March = QDate(2024, 3, 15);

// The ids of the seeded goods, shared by the contract lines and the positions made by goods().
enum Goods { Bolt = 1, Nut = 2, Washer = 3, Rivet = 4 };

// The payment rows, goods, and two customer contracts in hryvnias: K-9 from
// 1 March 08:00 to 31 March (no time part) for 1000.00 and 50 units, its
// bolts at 10.00 and at most 30, its nuts and washers at any price and
// quantity; K-10 from 1 January with no end.
SeedBuilder documentRows()
{
    SeedBuilder seed = paymentRows();
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(Bolt, QStringLiteral("Bolt M8"));
    seed.goods(Nut, QStringLiteral("Nut M8"));
    seed.goods(Washer, QStringLiteral("Washer 8"));
    seed.goods(Rivet, QStringLiteral("Rivet 4"));
    seed.customer(22, QStringLiteral("Quay Street Garage"));
    seed.contract(QStringLiteral("K-9"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-01 08:00:00"), 21)
        .with({{"todate", QStringLiteral("2024-03-31")}, {"summ", 1000}, {"amount", 50}});
    // The last two arguments are the amount and the price. Nuts have both set to null and washers
    // both to 0, so the two ways to leave a line without limits are covered.
    seed.contractLine(1, QStringLiteral("K-9"), Bolt, 30, 10);
    seed.contractLine(2, QStringLiteral("K-9"), Nut, 0, 0).with({{"amount", QVariant()}, {"price", QVariant()}});
    seed.contractLine(3, QStringLiteral("K-9"), Washer, 0, 0);
    seed.contract(QStringLiteral("K-10"), SeedBuilder::CustomerContract, QStringLiteral("2024-01-01"), 22)
        .with({{"summ", 1000}, {"amount", 50}});
    seed.contractLine(4, QStringLiteral("K-10"), Bolt, 0, 0);
    return seed;
}

// Sets matid to the seeded goods' id, which is how a position and a contract line come to name the
// same goods. Two calls for the same goods give two rows with one matid, as the case of the shared
// remainder needs.
DocPos goods(int matid, const QString &name, double amount, double price)
{
    DocPos pos = testGoods(-matid, name, amount, price);
    pos.matid = matid;
    return pos;
}

// A stored dollar document at the dialog's rate 2 (the server holds 2.5):
// 1 × 120.00 and 3 × 10.00, 150.00 in all.
StoredTestDoc dollarDocument()
{
    return {March, Dollar, 2, {goods(Bolt, QStringLiteral("Bolt M8"), 1, 120), goods(Nut, QStringLiteral("Nut M8"), 3, 10)}};
}

// Opens a payment dialog over the seeded server and offers the helpers that work its controls. The
// parameterised suites below build on it.
class PaymentDialog : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(documentRows()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        // With this on, a date without a rate would bring up the rate dialog in the middle of a
        // test.
        Profile().CheckCurrency = false;
    }
    void TearDown() override
    {
        // The dialog uses the session's connection and so has to go before the session does.
        dialog.reset();
        AdminSessionTest::TearDown();
    }

    // A build with the finances list, which the pay type's button opens.
    StandInFormScope finances{FinancesListClass()};

    // The name, the date and time come before setid, so the document loads with them in place. The
    // window has to be active, not just visible, because the focus tests rely on setFocus taking
    // effect at once.
    TfrmTestPayDocDlg &open(int id, StoredTestDoc stored)
    {
        dialog = std::make_unique<TfrmTestPayDocDlg>(std::move(stored));
        dialog->SetParentName(QStringLiteral("fmWaybill"));
        dialog->SetOnDate(QDateTime(March, QTime(9, 0)));
        dialog->setid(id);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // The customer's contract, loaded as the contract edit of a document does.
    std::unique_ptr<TvtContractSearchEdit> contractOf(int kaid)
    {
        // The customer is loaded just to find the contract's id. The edit gets its server and
        // contract type before SetID, so that the id is looked up in the right place. Customers 21
        // and 22 have one seeded contract apiece, so the current row of the list is the wanted
        // one.
        TvtKAgent customer;
        customer.SetRemoteServer(&own());
        customer.Load(kaid);
        auto edit = std::make_unique<TvtContractSearchEdit>();
        edit->SetRemoteServer(&own());
        edit->setContractType(ctOut);
        edit->SetID(customer.Contracts()->fieldByName(u"docid")->asInteger());
        return edit;
    }

public:
    // Public, like type() below, because the lambdas of PayFlagCase call it from outside the
    // class.
    template<typename Widget>
    Widget *control(const char *name)
    {
        Widget *widget = dialog->findChild<Widget *>(QString::fromLatin1(name));
        // Names the control that was not found; the check does not stop the test, and null is
        // still returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Types over the old content with real key presses, so the dialog sees input from the user
    // rather than a value set by code.
    void type(const char *edit, const QString &text)
    {
        auto *input = control<TdnCalcEdit>(edit);
        input->selectAll();
        QTest::keyClicks(input, text);
    }

    // The totals go stale, as after an edit of the positions, and the
    // actions' update recomputes them.
    void recalculate()
    {
        // The flag is set by hand so that a recalculation happens even when nothing was edited.
        // The update runs from the event loop, hence the wait until the flag is clear again.
        dialog->State().setTotalsStale(true);
        dialog->requestActionUpdate();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog->State().totalsStale(); }));
    }

    // The sum as a number, independent of how the edit formats it.
    double paySumm() { return control<TdnCalcEdit>("edPaySumm")->Value(); }

protected:
    std::unique_ptr<TfrmTestPayDocDlg> dialog;
};

TEST_F(PaymentDialog, PayingAtOnceEnablesThePaymentInputs)
{
    open(7, dollarDocument());
    auto *pay = control<QCheckBox>("chbPay");
    EXPECT_EQ(pay->text(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("ExecPayment")));
    // The default desk is already chosen while the payment box is still unticked.
    EXPECT_EQ(control<TdnDBLookupCombo>("lcbCashDesks")->KeyValue(), 2) << "the default cash desk";
    // The labels are listed with their inputs, since they are greyed and enabled together.
    const char *inputs[] = {"edPayNum",      "lcbPayType",    "edPaySumm", "cbPayCurr", "lcbPayMPerson",
                            "btnPayMPerson", "lcbCashDesks",  "lcbAccount", "btnCashDesks", "btnFinPay",
                            "lPayType",      "lPaySumm",      "lPayCurr",  "lPayMPerson", "lCashDesks", "lAcc"};
    // Three passes: the state after opening, after ticking and after unticking again, so that
    // switching off is tested as well as the initial state.
    for (const bool paying : {false, true, false}) {
        SCOPED_TRACE(paying);
        // The first pass finds the box as it should be and does not click. The click is aimed near
        // the left edge, where the tick is drawn; the default, the middle of the widget, may lie
        // beyond the end of the text.
        if (paying != pay->isChecked())
            QTest::mouseClick(pay, Qt::LeftButton, {}, QPoint(8, pay->height() / 2));
        // The box itself stays usable in both states, otherwise the choice could not be taken
        // back.
        EXPECT_TRUE(pay->isEnabled());
        for (const char *input : inputs)
            EXPECT_EQ(control<QWidget>(input)->isEnabled(), paying) << input;
    }
}

// 100.00 dollars at the dialog's rate 2 make 200.00 hryvnias and back; the
// euro converts at its stored rate 4.
TEST_F(PaymentDialog, ThePaySumConvertsAtTheRateTheDialogShows)
{
    open(7, dollarDocument());
    control<QCheckBox>("chbPay")->setChecked(true);
    auto *currency = control<TdnDBLookupCombo>("cbPayCurr");
    // The currency is chosen before the sum is typed, so that the 100 are dollars from the start.
    currency->SetKeyValue(Dollar);
    type("edPaySumm", QStringLiteral("100"));
    // Every step starts from the result of the one before: 100 × 2 = 200 hryvnias, 200 / 2 = 100
    // dollars, 100 × 2 / 4 = 50 euros. The server's dollar rate of 2.5 would give 250 in the first
    // step and so be noticed.
    const struct
    {
        int currid;
        double summ;
    } steps[] = {{Hryvnia, 200}, {Dollar, 100}, {Euro, 50}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.currid);
        currency->SetKeyValue(step.currid);
        EXPECT_DOUBLE_EQ(paySumm(), step.summ);
    }
    // Converting the payment sum asks nothing and reports nothing.
    EXPECT_TRUE(messages.isEmpty());
}

// What the user types as the sum, what the edit holds once the positions have shrunk, and the same
// sum turned into hryvnias.
struct TypedSummCase
{
    const char *name;
    QString typed; // empty: the sum is left as the dialog offered it
    double afterRecalc;
    double inHryvnias; // at the rate typed after it
};

void PrintTo(const TypedSummCase &c, std::ostream *os)
{
    *os << c.name;
}

class PaySummAcrossRateChange : public PaymentDialog, public ::testing::WithParamInterface<TypedSummCase>
{
};

// The dialog offers its total, 150.00 dollars. A new rate of 3 marks the
// payment changed and converts the sum at that rate; after the positions
// shrink to 30.00 a typed sum stays and an offered one follows the total.
TEST_P(PaySummAcrossRateChange, KeepsATypedSumAndConvertsAtTheNewRate)
{
    TfrmTestPayDocDlg &doc = open(7, dollarDocument());
    control<QCheckBox>("chbPay")->setChecked(true);
    control<TdnDBLookupCombo>("cbPayCurr")->SetKeyValue(Dollar);
    // Makes the dialog offer its total as the payment sum before anything is typed.
    recalculate();
    ASSERT_DOUBLE_EQ(paySumm(), 150);
    if (!GetParam().typed.isEmpty())
        type("edPaySumm", GetParam().typed);
    // The steps so far may have raised the flag; clearing it ties the next check to the typed rate
    // alone.
    doc.gbPayment->PayModified = false;

    type("edRate", QStringLiteral("3"));
    EXPECT_TRUE(doc.gbPayment->PayModified);
    // Removes the position of 1 × 120, which leaves 3 × 10 = 30 dollars.
    doc.Doc.mdDet.first();
    doc.Doc.mdDet.deleteRecord();
    recalculate();
    EXPECT_DOUBLE_EQ(paySumm(), GetParam().afterRecalc);
    // The currency is switched last, so the conversion has to use the rate of 3 typed above; the
    // old rate of 2 would turn 120 into 240.
    control<TdnDBLookupCombo>("cbPayCurr")->SetKeyValue(Hryvnia);
    EXPECT_DOUBLE_EQ(paySumm(), GetParam().inHryvnias);
}

// Typed: 120 survives the new total and makes 120 × 3 = 360. Offered: 150 falls to the new total
// of 30 and makes 30 × 3 = 90.
INSTANTIATE_TEST_SUITE_P(Sums, PaySummAcrossRateChange,
                         ::testing::Values(TypedSummCase{"typed", QStringLiteral("120"), 120, 360},
                                           TypedSummCase{"offered", {}, 30, 90}));

// The edit receives the fixture for its typing helpers and the dialog for its direct members; a
// case uses whichever it needs.
struct PayFlagCase
{
    const char *name;
    std::function<void(PaymentDialog &, TfrmTestPayDocDlg &)> edit;
    bool payModified;
};

void PrintTo(const PayFlagCase &c, std::ostream *os)
{
    *os << c.name;
}

class PayModifiedFlag : public PaymentDialog, public ::testing::WithParamInterface<PayFlagCase>
{
};

TEST_P(PayModifiedFlag, FollowsThePaymentAndTheRateOnly)
{
    TfrmTestPayDocDlg &doc = open(7, dollarDocument());
    control<QCheckBox>("chbPay")->setChecked(true);
    // Called after the box is ticked, so the flag is clear when the edit begins; the date and time
    // cases depend on that.
    doc.gbPayment->PaymentLoaded();
    GetParam().edit(*this, doc);
    EXPECT_EQ(doc.gbPayment->PayModified, GetParam().payModified);
}

// A typed rate counts as a change of the payment although it is entered outside the payment group,
// because the sum is converted at it. The time of the document has no such effect.
INSTANTIATE_TEST_SUITE_P(
    Edits, PayModifiedFlag,
    ::testing::Values(
        PayFlagCase{"typed_rate", [](PaymentDialog &t, TfrmTestPayDocDlg &) { t.type("edRate", QStringLiteral("3")); },
                    true},
        PayFlagCase{"typed_sum",
                    [](PaymentDialog &t, TfrmTestPayDocDlg &) { t.type("edPaySumm", QStringLiteral("12")); }, true},
        PayFlagCase{"cash_desk",
                    [](PaymentDialog &t, TfrmTestPayDocDlg &) {
                        t.control<TdnDBLookupCombo>("lcbCashDesks")->SetKeyValue(1);
                    },
                    true},
        PayFlagCase{"pay_type",
                    [](PaymentDialog &t, TfrmTestPayDocDlg &) {
                        t.control<TdnDBLookupCombo>("lcbPayType")->SetKeyValue(PaymentGroup::Cashless);
                    },
                    true},
        // A stored document keeps its rate when its date changes.
        PayFlagCase{"date", [](PaymentDialog &, TfrmTestPayDocDlg &doc) { doc.edDate->setDate(March.addDays(1)); },
                    false},
        PayFlagCase{"time", [](PaymentDialog &, TfrmTestPayDocDlg &doc) { doc.edTime->setTime(QTime(17, 5)); },
                    false}));

TEST_F(PaymentDialog, APaymentLookupIsActiveWhileFocusedOrItsButtonHeld)
{
    TfrmTestPayDocDlg &doc = open(7, dollarDocument());
    control<QCheckBox>("chbPay")->setChecked(true);
    // Each lookup with the button that belongs to it.
    const struct
    {
        const char *lookup;
        const char *button;
    } pairs[] = {{"lcbPayType", "btnFinPay"}, {"lcbPayMPerson", "btnPayMPerson"}, {"lcbCashDesks", "btnCashDesks"}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.lookup);
        auto *lookup = control<QWidget>(pair.lookup);
        lookup->setFocus();
        EXPECT_EQ(doc.ActiveLookup, lookup);
        // The sum edit is part of the payment group but not a lookup, so moving the focus there
        // must clear ActiveLookup.
        control<QWidget>("edPaySumm")->setFocus();
        EXPECT_EQ(doc.ActiveLookup, nullptr);

        auto *button = control<QToolButton>(pair.button);
        // Press and release are sent apart so that the state in between can be checked: the focus
        // is still on the sum edit, and the held button alone makes its lookup active. Together
        // they make a full click, which for btnFinPay opens the finances list that the fixture
        // provides.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(doc.ActiveLookup, lookup);
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(doc.ActiveLookup, nullptr);
    }
}

TEST_F(PaymentDialog, EnterOnTheUntickedPayBoxGoesToConfirm)
{
    // With this profile setting Enter moves on to the next control. The payment inputs are
    // disabled while the box is unticked, so the next stop is the OK button.
    Profile().NextCtrlOnEnter = true;
    open(7, dollarDocument());
    auto *pay = control<QCheckBox>("chbPay");
    pay->setFocus();
    QTest::keyClick(pay, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->btnOK);
    // Enter must move the focus without also confirming, which would close the dialog.
    EXPECT_TRUE(dialog->isVisible());
}

// ---- the contract

struct ContractCase
{
    const char *name;
    int kaid; // whose contract
    QDateTime date;
    int currid;
    QList<DocPos> positions;
    // May be false without a message: an empty document is refused silently, so `key` is null in
    // that case too.
    bool fits;
    const char *key; // the message; none for nullptr
    QVariantList args; // dates are shown in the short format
};

void PrintTo(const ContractCase &c, std::ostream *os)
{
    *os << c.name;
}

// Formats a date in the default locale's short form, the one expected inside the messages.
QString shortDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

class ContractCheckOfTheDialog : public PaymentDialog, public ::testing::WithParamInterface<ContractCase>
{
};

TEST_P(ContractCheckOfTheDialog, NamesTheFirstMismatch)
{
    const ContractCase &c = GetParam();
    // The dialog gets the day alone; the time of day reaches the check through the date passed to
    // CheckByContr, which the cases at the edges of the period rely on.
    TfrmTestPayDocDlg &doc = open(7, {c.date.date(), c.currid, 1, c.positions});
    const auto contract = contractOf(c.kaid);
    // Without a contract found the check below would say nothing about the case.
    ASSERT_GT(contract->GetID(), 0);
    EXPECT_EQ(doc.CheckByContr(*contract, c.currid, c.date), c.fits);
    if (!c.key) {
        EXPECT_TRUE(messages.isEmpty());
        return;
    }
    QString expected = GetLangText(QStringLiteral("fmContr"), QString::fromLatin1(c.key));
    // arg() fills the lowest placeholder still open, so the arguments have to be listed in the
    // order of the placeholders' numbers. That order differs between messages: some name the
    // contract first, others the position.
    for (const QVariant &arg : c.args)
        expected = expected.arg(arg.typeId() == QMetaType::QDate ? shortDate(arg.toDate()) : arg.toString());
    // One message, even if later positions would fail as well: the check stops at the first
    // mismatch.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].kind, mdkError);
    EXPECT_EQ(messages[0].text, expected);
}

const QDateTime MidMarch = QDateTime(March, QTime(12, 0));
// The arguments of CheckErr7: the contract and the first and last day of its period, without
// times.
const QVariantList K9Period = {QStringLiteral("K-9"), QDate(2024, 3, 1), QDate(2024, 3, 31)};

// K-9 allows 1000.00 and 50 units, and each refusal isolates one limit. 11 × 100 = 1100 breaks the
// sum with 11 units; 30 + 25 = 55 breaks the quantity with a sum of 55; 16 + 15 = 31 bolts break
// the line's 30 and are reported at the second row, where the limit is passed. 40 × 20 + 2 × 7 =
// 814 for 42 units still fits. An end date without a time means midnight, so 10:00 on 31 March is
// already too late.
INSTANTIATE_TEST_SUITE_P(
    Contracts, ContractCheckOfTheDialog,
    ::testing::Values(
        ContractCase{"fits", 21, MidMarch, Hryvnia, {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10)}, true, nullptr, {}},
        ContractCase{"end_date_with_a_later_time",
                     21,
                     QDateTime(QDate(2024, 3, 31), QTime(10, 0)),
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10)},
                     false,
                     "CheckErr7",
                     K9Period},
        ContractCase{"before_the_start_time",
                     21,
                     QDateTime(QDate(2024, 3, 1), QTime(7, 59)),
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10)},
                     false,
                     "CheckErr7",
                     K9Period},
        ContractCase{"open_contract_limits_only_the_start",
                     22,
                     QDateTime(QDate(2025, 6, 1), QTime(12, 0)),
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10)},
                     true,
                     nullptr,
                     {}},
        ContractCase{"other_currency",
                     21,
                     MidMarch,
                     Dollar,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10)},
                     false,
                     "CheckErrCurr",
                     {QStringLiteral("K-9")}},
        ContractCase{"goods_not_in_the_contract",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 10), goods(Rivet, QStringLiteral("Rivet 4"), 1, 1)},
                     false,
                     "CheckErr1",
                     {QStringLiteral("K-9"), QStringLiteral("2. Rivet 4")}},
        ContractCase{"other_price",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 5, 11)},
                     false,
                     "CheckErr2",
                     {QStringLiteral("1. Bolt M8"), QStringLiteral("K-9")}},
        ContractCase{"line_without_price_or_amount_takes_any",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Nut, QStringLiteral("Nut M8"), 40, 20), goods(Washer, QStringLiteral("Washer 8"), 2, 7)},
                     true,
                     nullptr,
                     {}},
        // 16 + 15 bolts against the 30 left: each row alone would pass.
        ContractCase{"same_goods_over_the_remainder_together",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Bolt, QStringLiteral("Bolt M8"), 16, 10), goods(Bolt, QStringLiteral("Bolt M8"), 15, 10)},
                     false,
                     "CheckErr3",
                     {QStringLiteral("2. Bolt M8"), QStringLiteral("K-9")}},
        ContractCase{"sum_over_the_remainder",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Nut, QStringLiteral("Nut M8"), 11, 100)},
                     false,
                     "CheckErr4",
                     {QStringLiteral("K-9")}},
        ContractCase{"quantity_over_the_remainder",
                     21,
                     MidMarch,
                     Hryvnia,
                     {goods(Nut, QStringLiteral("Nut M8"), 30, 1), goods(Washer, QStringLiteral("Washer 8"), 25, 1)},
                     false,
                     "CheckErr5",
                     {QStringLiteral("K-9")}},
        ContractCase{"empty_document", 21, MidMarch, Hryvnia, {}, false, nullptr, {}}));

// A price raised after the totals were last computed still counts: 40 nuts
// at 30.00 are over the 1000.00 left although the footer shows 800.00.
TEST_F(PaymentDialog, TheContractCheckTakesTheTotalAsThePositionsStandNow)
{
    // 40 nuts stay under the 50 units, and their contract line has no price, so the sum is the one
    // limit that the new price can break.
    TfrmTestPayDocDlg &doc = open(7, {March, Hryvnia, 1, {goods(Nut, QStringLiteral("Nut M8"), 40, 20)}});
    ASSERT_DOUBLE_EQ(doc.State().summCurr(), 800);
    doc.Doc.mdDet.first();
    doc.Doc.mdDet.edit();
    doc.Doc.mdDet.fieldByName(u"price")->setAsFloat(30);
    // Posted straight to the table, with no update of the actions awaited, so the total of 800
    // from before is what the dialog last computed.
    doc.Doc.mdDet.post();
    const auto contract = contractOf(21);
    EXPECT_FALSE(doc.CheckByContr(*contract, Hryvnia, MidMarch));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, GetLangText(QStringLiteral("fmContr"), QStringLiteral("CheckErr4")).arg(u"K-9"));
    // The check has itself brought the total up to date: 40 × 30 = 1200.
    EXPECT_DOUBLE_EQ(doc.State().summCurr(), 1200);
}

// The session's database holds the payment rows; its twin another company's
// currencies and cash desks.
constexpr int Zloty = 7;
constexpr int Krone = 8;
// Differs from the session's desks 1 and 2, so a list read from the wrong database cannot pass.
constexpr int TwinTill = 9;

// The krone is added before the zloty, yet the zloty is the base currency. A dialog that simply
// took the first currency added would therefore show the wrong default.
SeedBuilder twinRows()
{
    SeedBuilder seed;
    seed.currency(Krone, QStringLiteral("Krone"), QStringLiteral("DKK"));
    seed.baseCurrency(Zloty, QStringLiteral("Zloty"), QStringLiteral("PLN"));
    seed.rate(Zloty, QStringLiteral("2024-01-01"), 1);
    seed.cashDesk(TwinTill, QStringLiteral("Twin till")).with("def", 1);
    return seed;
}

// The expected ids have to be in ascending order, since idsOf() sorts what it reads.
struct ListsCase
{
    const char *name;
    bool onTheTwin;
    QList<int> currencies;
    int currency;
    QList<int> cashDesks;
    int cashDesk;
};

void PrintTo(const ListsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs the dialog against two databases on one server: the session's own and a twin with other
// currencies and desks.
class DialogLists : public PaymentDialog, public ::testing::WithParamInterface<ListsCase>
{
protected:
    // Replaces the fixture's usual start, because the second database and both scripts have to be
    // in place before the server starts.
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(documentRows().script());
        twinDatabase = server->addDatabase(QStringLiteral("twin.gdb"), QStringLiteral("Twin"));
        // The path sends this script to the twin; the call above, without one, fills the session's
        // database.
        server->runScript(twinRows().script(), server->userDbPath(QStringLiteral("twin.gdb")));
        server->start();
    }

    void TearDown() override
    {
        // The dialog may be working over the twin connection, so it is destroyed first. The base
        // class resets the dialog again, which does nothing on an empty pointer.
        dialog.reset();
        twin.reset();
        PaymentDialog::TearDown();
    }

    // Collects the key of every row through a reader set to that row. Sorting makes the comparison
    // independent of the order in which the list arrives.
    static QList<int> idsOf(TDataSet &list, const char16_t *key)
    {
        QList<int> ids;
        for (int row = 0; row < list.recordCount(); ++row) {
            const TDataSet::RowReader reader(list, row);
            ids.append(list.fieldByName(key)->asInteger());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Held by the fixture so that the connection outlives the dialog using it; empty in the case
    // that runs on the session's connection.
    std::unique_ptr<TdnSocketConnection> twin;
};

TEST_P(DialogLists, AreReadFromTheServerOfTheDialogsConnection)
{
    const ListsCase &c = GetParam();
    // Built here rather than through open(), which leaves no room to set another connection before
    // setid. The currency of 0 names none, so the dialog has to find the default itself.
    dialog = std::make_unique<TfrmTestPayDocDlg>(StoredTestDoc{March, 0, 1, {}});
    if (c.onTheTwin) {
        twin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, twinDatabase);
        // Has to come before setid, which loads the lists over whatever connection the dialog has
        // by then.
        dialog->setConnection(twin.get());
    }
    dialog->SetOnDate(QDateTime(March, QTime(9, 0)));

    dialog->setid(0);

    EXPECT_EQ(idsOf(*dialog->cdsCurr, u"CURRID"), c.currencies);
    EXPECT_EQ(dialog->cbCurr->KeyValue(), c.currency) << "the default currency of that database";
    EXPECT_EQ(idsOf(*dialog->gbPayment->cdsCashDesks, u"cashid"), c.cashDesks);
    EXPECT_EQ(dialog->gbPayment->lcbCashDesks->KeyValue(), c.cashDesk);
    EXPECT_TRUE(messages.isEmpty());
}

// The same steps with and without the twin. Without it the dialog falls back on the session's
// connection; with it neither list may hold anything of the session's database.
INSTANTIATE_TEST_SUITE_P(Cases, DialogLists,
                         ::testing::Values(ListsCase{"the_sessions", false, {Hryvnia, Dollar, Euro, Pound}, Hryvnia,
                                                     {1, 2}, 2},
                                           ListsCase{"another_given_before_loading", true, {Zloty, Krone}, Zloty,
                                                     {TwinTill}, TwinTill}));

} // namespace
