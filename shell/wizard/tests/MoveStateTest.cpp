// The data-move page's rules and the plan of a move, without a server.

#include "shell/wizard/DataMove.h"
#include "shell/wizard/MoveState.h"

#include <gtest/gtest.h>

namespace {

// A fresh set of boxes with the master box ticked. UpdateMoveState disables the choices while that
// box is clear, so a test of what one box does to another has to start from here.
MoveBoxes copying()
{
    MoveBoxes boxes;
    boxes.copy.checked = true;
    return boxes;
}

// UpdateMoveState works on the boxes in place, so each step changes one input, calls it again and
// reads the result from the same object.
TEST(MoveState, GoodsCheckAndLockTheirReferenceBooksAndAllowRemains)
{
    MoveBoxes b = copying();
    b.goods.checked = true;
    UpdateMoveState(b);
    for (const MoveBoxState *box : {&b.warehouses, &b.countries, &b.priceTypes, &b.taxes, &b.measures, &b.currencies}) {
        EXPECT_TRUE(box->checked);
        EXPECT_FALSE(box->enabled);
    }
    EXPECT_TRUE(b.stockRemains.enabled);
    EXPECT_FALSE(b.remainsDateEnabled) << "until remains are chosen";

    // Ticking remains opens their date and kind, and also ticks and locks partners, although this
    // test never ticks partners itself.
    b.stockRemains.checked = true;
    UpdateMoveState(b);
    EXPECT_TRUE(b.remainsDateEnabled);
    EXPECT_TRUE(b.remainsKindEnabled);
    EXPECT_TRUE(b.partners.checked) << "incoming waybills need their partners";
    EXPECT_FALSE(b.partners.enabled);

    // This flag is not set earlier in the test, so the lock on partners above rests on its default
    // being true. Clearing it must release the lock while remains stay ticked.
    b.incomingWaybillsChosen = false;
    UpdateMoveState(b);
    EXPECT_TRUE(b.partners.enabled) << "opening balances need no partners";
}

TEST(MoveState, RemainsGoWhenGoodsGo)
{
    MoveBoxes b = copying();
    b.goods.checked = true;
    b.stockRemains.checked = true;
    UpdateMoveState(b);
    // The first update saw goods and remains ticked together. This one must clear a tick that has
    // lost its ground, not just disable the box, and must unlock the books that goods had locked.
    b.goods.checked = false;
    UpdateMoveState(b);
    EXPECT_FALSE(b.stockRemains.checked);
    EXPECT_FALSE(b.stockRemains.enabled);
    EXPECT_TRUE(b.warehouses.enabled);
}

TEST(MoveState, WhatEachBoxForces)
{
    struct Case
    {
        const char *name;
        // A lambda without captures converts to this plain function pointer, which lets each table
        // row carry its own action.
        void (*choose)(MoveBoxes &);
        bool measures, currencies, banks, balancesEnabled, moneyEnabled;
    };
    const Case cases[] = {
        {"services", [](MoveBoxes &b) { b.services.checked = true; }, true, true, true, false, false},
        {"cash desks", [](MoveBoxes &b) { b.cashDesks.checked = true; }, false, true, true, false, true},
        {"partners", [](MoveBoxes &b) { b.partners.checked = true; }, false, false, true, true, false},
        {"nothing", [](MoveBoxes &) {}, false, false, true, false, false},
    };
    for (const Case &c : cases) {
        // The boxes are made anew for each case, because ticks forced by the case before would
        // otherwise be carried into this one.
        MoveBoxes b = copying();
        c.choose(b);
        UpdateMoveState(b);
        EXPECT_EQ(b.measures.checked, c.measures) << c.name;
        EXPECT_EQ(b.currencies.checked, c.currencies) << c.name;
        EXPECT_EQ(b.banks.checked, c.banks) << c.name;
        // Banks and account types are ticked and locked in all four cases, even when nothing is
        // chosen. The master box alone is enough to force them.
        EXPECT_FALSE(b.banks.enabled) << c.name;
        EXPECT_TRUE(b.accountTypes.checked && !b.accountTypes.enabled) << c.name;
        EXPECT_EQ(b.partnerBalances.enabled, c.balancesEnabled) << c.name;
        EXPECT_EQ(b.moneyRemains.enabled, c.moneyEnabled) << c.name;
    }
}

TEST(MoveState, WithoutTheMasterBoxNothingCanBeChosen)
{
    MoveBoxes b;
    // With the master box ticked, a ticked partners box enables the partner balances, as the
    // "partners" case above shows. The same tick must have no such effect here.
    b.partners.checked = true;
    b.partnerBalances.checked = true;
    UpdateMoveState(b);
    for (const MoveBoxState *box : {&b.goods, &b.services, &b.chargeTypes, &b.partners, &b.cashDesks, &b.webShops,
                                    &b.warehouses, &b.currencies, &b.partnerBalances})
        EXPECT_FALSE(box->enabled);
    EXPECT_FALSE(b.sourceListEnabled);
    EXPECT_FALSE(b.banks.checked);
}

// Builds one remainder row. A kaid of 0 becomes a null QVariant, which stands for no partner. The
// rate is passed as text so that its digits reach Decimal exactly, and it has to be parseable
// because the result is dereferenced unchecked.
RemainRow row(int kaid, int currid, const char *rate, int matid)
{
    RemainRow r;
    r.kaid = kaid ? QVariant(kaid) : QVariant();
    r.currid = currid;
    r.onvalue = *Decimal::fromString(QString::fromLatin1(rate));
    r.matid = matid;
    return r;
}

// Reduces each document to the matid values of its rows. Comparing the nested lists then checks
// the grouping, the order of the documents and the order of the rows inside them at once.
QList<QList<int>> goodsByDocument(const QList<RemainDocument> &documents)
{
    QList<QList<int>> goods;
    for (const RemainDocument &document : documents) {
        goods.append(QList<int>());
        for (const RemainRow &r : document.rows)
            goods.last().append(r.matid);
    }
    return goods;
}

TEST(RemainDocuments, GroupByPartnerCurrencyAndExactRate)
{
    struct Case
    {
        const char *name;
        QList<RemainRow> rows;
        bool byPartner;
        QList<QList<int>> documents;
    };
    // Rows with equal keys join even when they are not neighbours: 10 and 12 share a document
    // although 11 stands between them. Documents need not keep the input order: the row at 27.5
    // comes out before the one at 27.50000001, which was given first. Rates compare by value, so
    // 27.50 and 27.5 share a document.
    const Case cases[] = {
        {"two partners, one currency and rate, as incoming waybills",
         {row(1, 1, "1", 10), row(2, 1, "1", 11)}, true, {{10}, {11}}},
        {"the same as opening balances", {row(1, 1, "1", 10), row(2, 1, "1", 11)}, false, {{10, 11}}},
        {"one partner's rows apart from each other by another currency",
         {row(1, 1, "1", 10), row(1, 2, "27.5", 11), row(1, 1, "1", 12)}, true, {{10, 12}, {11}}},
        {"rates that differ in the last digit",
         {row(1, 2, "27.50000001", 10), row(1, 2, "27.5", 11)}, true, {{11}, {10}}},
        {"the same rate written with other digits", {row(1, 2, "27.50", 10), row(1, 2, "27.5", 11)}, true, {{10, 11}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(goodsByDocument(GroupRemains(c.rows, c.byPartner)), c.documents) << c.name;
}

TEST(RemainDocuments, OpeningBalancesCarryNoPartner)
{
    const QList<RemainDocument> documents = GroupRemains({row(7, 1, "1", 10)}, false);
    ASSERT_EQ(documents.size(), 1);
    EXPECT_TRUE(documents.first().kaid.isNull());
    // The same row grouped by partner keeps its kaid of 7, so the null above comes from the second
    // argument and not from the row.
    EXPECT_EQ(GroupRemains({row(7, 1, "1", 10)}, true).first().kaid.toInt(), 7);
}

TEST(RemainDocuments, APositionTotalIsTheGrossSumInCents)
{
    // 3 × 10.005 is 30.015, and the half cent goes up to 30.02. The 20 adds nothing on top, or the
    // sum would be near 36.
    EXPECT_DOUBLE_EQ(RemainTotal(3, 10.005, 20), 30.02);
    EXPECT_DOUBLE_EQ(RemainTotal(2, 12, 0), 24);
}

// One entry per step, in plan order. An entry may itself be a comma-separated list of tables, as
// in the own enterprises step below.
QStringList tablesOf(const QList<CopyStep> &steps)
{
    QStringList tables;
    for (const CopyStep &step : steps)
        tables.append(step.tables);
    return tables;
}

TEST(MovePlan, OwnEnterprisesOfAMoveWithoutPartnersComeBeforeTheRemains)
{
    MoveChoices choices;
    choices.cashDesks = true;
    const QList<CopyStep> before = CopyStepsBeforeRemains(choices);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.last().tables, QStringLiteral("kagent,kaaddr,agentpersons,agentaccount,agentdoc,kadiscount"));
    EXPECT_EQ(before.last().copyType, 2);
    // The names are joined and searched as one text, so kagent is found even inside a longer list.
    EXPECT_FALSE(tablesOf(CopyStepsAfterRemains(choices)).join(u',').contains(QStringLiteral("kagent")));

    choices.partners = true;
    choices.partnerBalances = true;
    choices.partnerBalanceDate = QDate(2026, 3, 31);
    const QList<CopyStep> withPartners = CopyStepsBeforeRemains(choices);
    // The match is on the whole text "kagent", so it finds the partners' own step and not the
    // combined list used for own enterprises.
    const auto partners = std::find_if(withPartners.begin(), withPartners.end(),
                                       [](const CopyStep &s) { return s.tables == QStringLiteral("kagent"); });
    ASSERT_NE(partners, withPartners.end());
    EXPECT_EQ(partners->copyType, 1);
    EXPECT_EQ(partners->onDate, QDate(2026, 3, 31));
    // Once partners are moved, the step of copy type 2 must be gone, not merely followed by the
    // partners' step.
    EXPECT_EQ(std::count_if(withPartners.begin(), withPartners.end(),
                            [](const CopyStep &s) { return s.copyType == 2; }),
              0);
}

TEST(MovePlan, TheProgressBarCountsTheStepsThatCount)
{
    MoveChoices choices;
    EXPECT_EQ(MoveStepCount(choices), 3) << "own enterprises, settings and trees";
    // Five choices raise the count from 3 to 7, not to 8, because the partners' step takes the
    // place of the one for own enterprises: 3 + 5 - 1.
    choices.goods = choices.warehouses = choices.stockRemains = choices.partners = choices.webShops = true;
    // goods, warehouses, partners, remains, settings, trees, web shops
    EXPECT_EQ(MoveStepCount(choices), 7);
}

} // namespace
