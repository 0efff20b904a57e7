// The terms the check reads from a contract loaded from a real server: a line
// without a price or quantity, or with 0, fixes none.

#include "core/objects/vtContract.h"
#include "core/objects/vtKAgent.h"
#include "documents/rules/ContractCheck.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include <gtest/gtest.h>

namespace {

SeedBuilder contractRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pcs"));
    seed.goods(1, QStringLiteral("Bolt M8"));
    seed.goods(2, QStringLiteral("Nut M8"));
    seed.goods(3, QStringLiteral("Washer 8"));
    seed.customer(21, QStringLiteral("Mill Lane Workshop"));
    seed.contract(QStringLiteral("K-9"), SeedBuilder::CustomerContract, QStringLiteral("2024-03-01 08:00:00"), 21)
        .with({{"todate", QStringLiteral("2024-03-31 23:59:59")}, {"summ", 1000}, {"amount", 50}});
    seed.contractLine(1, QStringLiteral("K-9"), 1, 30, 10);
    seed.contractLine(2, QStringLiteral("K-9"), 2, 0, 0).with({{"amount", QVariant()}, {"price", QVariant()}});
    seed.contractLine(3, QStringLiteral("K-9"), 3, 0, 0);
    return seed;
}

// The server is started once for the suite with these rows, not for each test.
class ContractTerms_ : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(contractRows()); }
};

TEST_F(ContractTerms_, ComeFromTheContractAndItsLines)
{
    const auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // The seed knows the contract by its number only, so its docid is read from the customer's
    // contract list, where it is the only seeded one.
    TvtKAgent customer;
    customer.SetRemoteServer(connection.get());
    customer.Load(21);
    const int docid = customer.Contracts()->fieldByName(u"docid")->asInteger();
    TvtContract contract;
    // The connection has to be set before Load, which reads through it.
    contract.SetRemoteServer(connection.get());
    contract.Load(docid);
    ASSERT_EQ(contract.values().num, QStringLiteral("K-9"));

    const ContractTerms terms = ContractTermsOf(contract);
    EXPECT_EQ(terms.num, QStringLiteral("K-9"));
    EXPECT_EQ(terms.ondate, QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    EXPECT_EQ(terms.todate, QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)));
    EXPECT_EQ(terms.currid, 1);
    EXPECT_DOUBLE_EQ(terms.remainingSumm, 1000);
    EXPECT_DOUBLE_EQ(terms.remainingAmount, 50);
    // Ends the test on a wrong count, since the lines are indexed below.
    ASSERT_EQ(terms.lines.size(), 3);
    EXPECT_EQ(terms.lines[0].matid, 1);
    EXPECT_EQ(terms.lines[0].price, 10.0);
    EXPECT_EQ(terms.lines[0].amount, 30.0);
    // Nothing has been shipped in the seed, so the remainder equals the contracted 30, just as the
    // totals are still 1000 and 50.
    EXPECT_DOUBLE_EQ(terms.lines[0].remain, 30);
    // Index 1 is the line with nulls, index 2 the one with zeros.
    for (const int fixesNothing : {1, 2}) {
        EXPECT_EQ(terms.lines[fixesNothing].price, std::nullopt);
        EXPECT_EQ(terms.lines[fixesNothing].amount, std::nullopt);
    }

    // The end date carries 23:59:59, so 23:00 that day is still inside. Washers pass at a price of
    // 1 because their line fixes none. The bolts reach 16 + 15 = 31 of 30 at row 3. The whole
    // quantity, 51 of 50, is over as well, but the row is reported, so rows are checked before
    // totals.
    const ContractedDocument lateOnTheLastDay{.currid = 1,
                                              .date = QDateTime(QDate(2024, 3, 31), QTime(23, 0)),
                                              .summCurr = 420,
                                              .positions = {{.matid = 1, .matname = {}, .price = 10, .amount = 16},
                                                            {.matid = 3, .matname = {}, .price = 1, .amount = 20},
                                                            {.matid = 1, .matname = {}, .price = 10, .amount = 15}}};
    const ContractCheck check = CheckByContr(terms, lateOnTheLastDay);
    EXPECT_EQ(check.mismatch, ContractMismatch::AmountOverRemain);
    EXPECT_EQ(check.row, 3);
}

} // namespace
