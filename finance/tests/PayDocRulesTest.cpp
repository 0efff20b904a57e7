// The figures and the confirm rule of the payment dialog.

#include "finance/dialogs/PayDocRules.h"

#include <gtest/gtest.h>

namespace {

struct FiguresCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters and digits, as GoogleTest demands.
    const char *name;
    double amount;
    // Multiplies the amount to give the base sum: 10.01 at 27.555 is 275.82555, expected as
    // 275.83.
    double rate;
    bool withVat;
    double inBase;
    // The VAT contained in inBase, not added to it: at 20 percent, 120 holds 120 * 20 / 120 = 20.
    // Rows without VAT expect 0.
    double vat;
};

class PaymentFiguresTest : public ::testing::TestWithParam<FiguresCase>
{
};

TEST_P(PaymentFiguresTest, GiveTheBaseSumAndTheVatInIt)
{
    const FiguresCase &c = GetParam();
    const PaymentFigures figures = paymentFigures(c.amount, c.rate, c.withVat, 20);
    // Allows only a few units in the last place, so paymentFigures has to return a sum already
    // rounded to cents.
    EXPECT_DOUBLE_EQ(figures.inBaseCurrency, c.inBase);
    EXPECT_NEAR(figures.vat, c.vat, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Payments, PaymentFiguresTest,
    ::testing::Values(FiguresCase{"BaseCurrency", 120, 1, true, 120, 20},
                      FiguresCase{"ForeignRoundedToCents", 10.01, 27.555, false, 275.83, 0},
                      FiguresCase{"HalfCentAwayFromZero", 0.5, 0.01, false, 0.01, 0},
                      FiguresCase{"WithoutVat", 99.99, 1, false, 99.99, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PaidBalance, ARemainderBelowZeroIsAnOverpayment)
{
    // Of 100 due, 30 was paid before and 80 is paid now: 110 paid, and 100 - 110 = -10 remains.
    const PaidBalance over = balanceAfter(100, 30, 80);
    EXPECT_DOUBLE_EQ(over.paid, 110);
    EXPECT_DOUBLE_EQ(over.remaining, -10);
    // In decimals 100.1 - 0.05 - 100.05 is exactly 0, but binary doubles can leave a tiny
    // remainder. The comparison with 0 would fail even on 1e-14, so the balance must be rounded.
    const PaidBalance exact = balanceAfter(100.1, 0.05, 100.05);
    EXPECT_DOUBLE_EQ(exact.remaining, 0);
}

TEST(FinancePick, BelowAMillionIsACashDeskAboveAnOwnAccount)
{
    EXPECT_EQ(FinancePick::of(999999).payType, ptCash);
    EXPECT_EQ(FinancePick::of(999999).id, 999999);
    // Above a million the account's id is what exceeds it: 1000005 gives 5. Below, the number is
    // the cash desk's id unchanged.
    EXPECT_EQ(FinancePick::of(1000005).payType, ptCashless);
    EXPECT_EQ(FinancePick::of(1000005).id, 5);
}

TEST(PayDocDirection, NumbersAndSettingsFollowTheDirection)
{
    EXPECT_EQ(payDocNumKind(pddIncoming), 3);
    EXPECT_EQ(payDocNumKind(pddOutgoing), 4);
    EXPECT_EQ(payDocNumKind(pddCharge), 9);
    EXPECT_EQ(payDocSettingsType(pddIncoming), 6);
    EXPECT_EQ(payDocSettingsType(pddOutgoing), 7);
    EXPECT_EQ(payDocSettingsType(pddCharge), 10);
    EXPECT_FALSE(isPayDocDirection(2));
    EXPECT_FALSE(isPayDocDirection(0));
}

struct ConfirmCase
{
    const char *name;
    PayDocInput input;
    bool confirmable;
};

// The baseline of the confirm cases. It pays in cash and not by document, so it needs neither an
// account nor a document id.
PayDocInput ready(int direction = pddIncoming)
{
    PayDocInput input;
    input.direction = direction;
    input.number = QStringLiteral("P-1");
    input.partnerId = 20;
    input.hasPayType = true;
    input.payType = ptCash;
    input.hasCurrency = true;
    input.amount = 10;
    return input;
}

// Applies the change last, so it can override whatever ready filled in. Cases that expect false
// spoil a single requirement, which ties a failure to one rule.
template<typename Change>
PayDocInput readyBut(Change change, int direction = pddIncoming)
{
    PayDocInput input = ready(direction);
    change(input);
    return input;
}

class ConfirmTest : public ::testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmTest, NeedsEveryInputOfThePayment)
{
    EXPECT_EQ(isConfirmable(GetParam().input), GetParam().confirmable);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ConfirmTest,
    ::testing::Values(
        ConfirmCase{"Complete", ready(), true},
        ConfirmCase{"BlankNumber", readyBut([](PayDocInput &i) { i.number = QStringLiteral("  "); }), false},
        ConfirmCase{"PaymentWithoutPartner", readyBut([](PayDocInput &i) { i.partnerId = 0; }), false},
        ConfirmCase{"OutgoingWithoutPartner", readyBut([](PayDocInput &i) { i.partnerId = 0; }, pddOutgoing), false},
        ConfirmCase{"ChargeWithoutPartner", readyBut([](PayDocInput &i) { i.partnerId = 0; }, pddCharge), true},
        ConfirmCase{"ZeroAmount", readyBut([](PayDocInput &i) { i.amount = 0; }), false},
        ConfirmCase{"NoCurrency", readyBut([](PayDocInput &i) { i.hasCurrency = false; }), false},
        ConfirmCase{"NoPayType", readyBut([](PayDocInput &i) { i.hasPayType = false; }), false},
        ConfirmCase{"CashlessWithoutAccount", readyBut([](PayDocInput &i) { i.payType = ptCashless; }), false},
        ConfirmCase{"CashlessWithAccount", readyBut([](PayDocInput &i) {
                        // The same pay type without an account is refused in the case above; the
                        // id 3 alone turns the answer to true.
                        i.payType = ptCashless;
                        i.accountId = 3;
                    }),
                    true},
        ConfirmCase{"ByDocumentWithoutOne", readyBut([](PayDocInput &i) { i.byDocument = true; }), false},
        ConfirmCase{"ByDocumentWithOne", readyBut([](PayDocInput &i) {
                        // Paying by document adds a requirement of its own: the flag without a
                        // document id is refused, and with id 7 it passes.
                        i.byDocument = true;
                        i.documentId = 7;
                    }),
                    true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
