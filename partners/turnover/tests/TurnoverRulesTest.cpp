// The turnover's rules without a window: what each kind of row does to the
// balance, the filters the document-type box sends (each one a condition the
// server takes, never glued to the text before it), the start balance's
// window and what a row prints.

#include "partners/turnover/TurnoverRules.h"

#include "core/rules/Rounding.h"
#include "core/session/DocumentPrint.h"
#include "db/format/MacroCondition.h"
#include "kit/search/dnPeriod.h"

#include <gtest/gtest.h>

namespace {

TEST(TurnoverRules, EachKindOfRowMovesTheBalanceByItsSign)
{
    struct Case
    {
        int wtype;
        double summall;
        double onvalue;
        double share;
    };
    // Outgoing rows count negative and incoming ones positive, after conversion at the rate:
    // 10.005 * 1.5 = 15.0075 gives -15.01 or 15.01. The two balance rows bring their own sign, so
    // a start balance of -150 stays -150.
    const Case cases[]{
        {tdWaybillIn, 500, 1, 500},       {tdWaybillOut, 200, 1, -200},     {tdPaymentIn, 100, 1, 100},
        {tdPaymentOut, 10.005, 1.5, -15.01}, {tdPaymentIn, 10.005, 1.5, 15.01}, {tdReturnIn, 30, 1, 30},
        {tdReturnOut, 20, 1, -20},        {tdStartBalance, -150, 1, -150},  {tdOpeningBalance, 350, 1, 350},
        {tdOpeningBalance, 0, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(balanceShare(c.wtype, c.summall, c.onvalue), c.share)
            << c.wtype << " " << c.summall << " at " << c.onvalue;
    }
}

TEST(TurnoverRules, AForeignSumIsRoundedToCentsInTheBaseCurrency)
{
    EXPECT_DOUBLE_EQ(nationalAmount(10.005, 1.5), 15.01);
    EXPECT_DOUBLE_EQ(nationalAmount(10.005, 1), 10.01);
    // A negative sum rounds to the mirror image of the positive one, so a debt and a credit of
    // equal size cancel out exactly.
    EXPECT_DOUBLE_EQ(nationalAmount(-10.005, 1.5), -15.01);
}

TEST(TurnoverRules, TheDocumentTypeBoxSendsOneServerConditionPerPart)
{
    struct Case
    {
        int item;
        TurnoverMacros macros;
    };
    // The first text narrows the waybills, the second the payments. Choosing a kind on one side
    // sets the other side's type to -100, so that it adds no rows; leaving its text empty would
    // let all its documents through. Only tfAll leaves both empty.
    const Case cases[]{
        {tfAll, {}},
        {tfWaybillsIn, {QStringLiteral(" and wbl.wtype=1"), QStringLiteral(" and pd.doctype=-100")}},
        {tfWaybillsOut, {QStringLiteral(" and wbl.wtype=-1"), QStringLiteral(" and pd.doctype=-100")}},
        {tfPaymentsIn, {QStringLiteral(" and wbl.wtype=-100"), QStringLiteral(" and pd.doctype=1")}},
        {tfPaymentsOut, {QStringLiteral(" and wbl.wtype=-100"), QStringLiteral(" and pd.doctype=-1")}},
        {tfReturnsIn, {QStringLiteral(" and wbl.wtype=6"), QStringLiteral(" and pd.doctype=-100")}},
    };
    for (const Case &c : cases) {
        const TurnoverMacros macros = turnoverMacros(c.item);
        EXPECT_EQ(macros, c.macros) << c.item;
        for (const QString &fragment : {macros.m, macros.p}) {
            if (fragment.isEmpty())
                continue;
            // An empty answer from checkMacroCondition() means that it accepts the fragment, so
            // any complaint shows up in the failure text.
            EXPECT_EQ(checkMacroCondition(fragment), QString()) << fragment.toStdString();
            EXPECT_TRUE(fragment.startsWith(u' ')) << fragment.toStdString();
        }
    }
}

TEST(TurnoverRules, TheStartBalanceHasARowWhenItOpensInsideThePeriod)
{
    const QDateTime from(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime to = DayEnd(QDate(2024, 3, 31));
    struct Case
    {
        const char *what;
        double startSaldo;
        QDateTime startDate;
        QDateTime fromBound;
        QDateTime toBound;
        bool shown;
    };
    // The date must lie after the lower bound and no later than the upper one. A balance dated
    // exactly 1 March at midnight is left to the opening row and would count twice if shown here
    // too. As the upper bound is the end of the day, 31 March at 15:00 is inside while 1 April at
    // midnight is not. A zero balance or an invalid date never gives a row.
    const Case cases[]{
        {"inside", -150, QDateTime(QDate(2024, 3, 10), QTime(0, 0)), from, to, true},
        {"zero", 0, QDateTime(QDate(2024, 3, 10), QTime(0, 0)), from, to, false},
        {"no date", -150, QDateTime(), from, to, false},
        {"at the from-date: in the opening balance", -150, from, from, to, false},
        {"before the period", -150, QDateTime(QDate(2024, 2, 10), QTime(0, 0)), from, to, false},
        {"on the last day at midnight", -150, QDateTime(QDate(2024, 3, 31), QTime(0, 0)), from, to, true},
        {"on the last day later", -150, QDateTime(QDate(2024, 3, 31), QTime(15, 0)), from, to, true},
        {"after the period", -150, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), from, to, false},
        {"no lower bound", -150, QDateTime(QDate(2024, 2, 10), QTime(0, 0)), TdnPeriod::smallestDate(), to, true},
        {"no end", -150, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), from, MaxDate(), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(showsStartBalance(c.startSaldo, c.startDate, c.fromBound, c.toBound), c.shown) << c.what;
}

TEST(TurnoverRules, OnlyWaybillTypeRowsPrintTheirDocument)
{
    struct Case
    {
        int wtype;
        std::optional<int> kind;
        QString typeKey;
    };
    // Payments have a type text but no report, and the balance rows have neither, so the missing
    // report kind alone does not tell a payment from a balance row.
    const Case cases[]{
        {tdWaybillIn, rkWaybillIn, QStringLiteral("DocWBIn")},
        {tdWaybillOut, rkWaybillOut, QStringLiteral("DocWBOut")},
        {tdReturnIn, rkReturnIn, QStringLiteral("DocWBRetIn")},
        {tdReturnOut, rkReturnOut, QStringLiteral("DocWBRetOut")},
        {tdPaymentIn, std::nullopt, QStringLiteral("DocPayDocIn")},
        {tdPaymentOut, std::nullopt, QStringLiteral("DocPayDocOut")},
        {tdStartBalance, std::nullopt, QString()},
        {tdOpeningBalance, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(turnoverReportKind(c.wtype), c.kind) << c.wtype;
        EXPECT_EQ(turnoverTypeKey(c.wtype), c.typeKey) << c.wtype;
        // A row has an image exactly when it has a type text, which ties the two lookups together:
        // a new document kind needs an entry in both.
        EXPECT_EQ(turnoverImage(c.wtype).has_value(), !c.typeKey.isEmpty()) << c.wtype;
    }
}

} // namespace
