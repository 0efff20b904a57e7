// Every call that changes a document, through a real server, by a clerk to
// whom only the main warehouse is open: on documents whose goods lie in the far
// warehouse he is refused whatever rows the call writes, while a clerk to whom
// both are open may make the same call. A stock turn takes only from a batch
// at its own position's warehouse, whoever writes it.

#include "StoredHeader.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"

#include <QDateTime>
#include <memory>

namespace {

enum : int {
    Main = 1,
    Far = 2,
    Back = 3,
    Nut = 1,
    Supplier = 20,
    Buyer = 21,
    // Every right on the outgoing waybills; only the main warehouse is open to him.
    MainClerk = 40,
    // The same rights, the main and the far warehouse open to him.
    FarClerk = 41,
    // The same rights, the main and the back warehouse open to him.
    BackClerk = 42,
    InMain = 1,
    InFar = 2,
    // Posted: issued 2 nuts of the far batch.
    SoldFar = 11,
    // Not posted: reserves 1 nut of the far batch.
    DraftFar = 12,
    // The clerks' own draft, of the main warehouse, with no turns yet.
    DraftMain = 13,
    // Posted: 3 nuts of the main batch went to the back warehouse.
    MoveToBack = 31,
    BatchMain = 101,
    BatchFar = 201,
    SoldFarLine = 121,
    DraftFarLine = 131,
    DraftMainLine = 141,
    BatchBack = 311,
};

const QString ClerkPassword = QStringLiteral("clerk-secret");

void addClerk(SeedBuilder &seed, int userid, const QString &login, std::initializer_list<int> warehouses)
{
    seed.user(userid, login).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    const int all = SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete |
                    SeedBuilder::Post;
    seed.grant(userid, QStringLiteral("TfmWaybillOut"), all);
    seed.allowWarehouses(userid, warehouses);
}

SeedBuilder threeWarehouses()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(Far, QStringLiteral("Far store"));
    seed.warehouse(Back, QStringLiteral("Back store"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Buyer, QStringLiteral("Buyer"));
    addClerk(seed, MainClerk, QStringLiteral("mainclerk"), {Main});
    addClerk(seed, FarClerk, QStringLiteral("farclerk"), {Main, Far});
    addClerk(seed, BackClerk, QStringLiteral("backclerk"), {Main, Back});

    seed.waybill(InMain, SeedBuilder::Incoming, "2024-03-01 09:00", Supplier);
    seed.position(BatchMain, InMain, Nut, 10, 2);
    seed.arrive(InMain);
    seed.waybill(InFar, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(BatchFar, InFar, Nut, 10, 2).with("wid", Far);
    seed.arrive(InFar);

    seed.waybill(SoldFar, SeedBuilder::Outgoing, "2024-03-05 09:00", Buyer);
    seed.position(SoldFarLine, SoldFar, Nut, 2, 5).with("wid", Far);
    seed.issue(BatchFar, SoldFarLine, 2);
    seed.waybill(DraftFar, SeedBuilder::Outgoing, "2024-03-06 09:00", Buyer).with("checked", 0);
    seed.position(DraftFarLine, DraftFar, Nut, 1, 5).with("wid", Far);
    seed.reserve(BatchFar, DraftFarLine, 1);
    seed.waybill(DraftMain, SeedBuilder::Outgoing, "2024-03-07 09:00", Buyer).with("checked", 0);
    seed.position(DraftMainLine, DraftMain, Nut, 1, 5);

    seed.waybill(MoveToBack, SeedBuilder::Movement, "2024-03-02 09:00");
    seed.movementWarehouses(MoveToBack, Main, Back);
    seed.position(BatchBack, MoveToBack, Nut, 3, 2);
    seed.move(BatchMain, BatchBack, 3, MoveToBack);
    return seed;
}

const QDateTime March7(QDate(2024, 3, 7), QTime(9, 0));

ProviderParams turn(int batch, int sourceid, int turntype)
{
    return {{"posid", batch},       {"sourceid", sourceid}, {"matid", Nut}, {"wid", Main},
            {"turntype", turntype}, {"ondate", March7},     {"amount", 1}};
}

class DocumentWarehouses : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(threeWarehouses()); }

    static std::unique_ptr<TdnSocketConnection> clerk(const char *login)
    {
        return logIn(*server, QString::fromLatin1(login), ClerkPassword);
    }

    // What the server answered when it refused the call, made in a client
    // transaction that is rolled back either way; empty when it was done.
    static QString refusalOf(TdnSocketConnection &session, const QString &provider, const ProviderParams &params)
    {
        QString refusal;
        TrStart(session);
        try {
            ExecuteProvider(session, provider, params);
        } catch (const rpc::RemoteError &error) {
            refusal = error.message();
        }
        TrRollback(session);
        return refusal;
    }
};

// ---- calls on a document of the far warehouse -----------------------------------------

// A header call names only what it changes.
struct FarDocumentCall
{
    const char *name;
    const char *provider;
    ProviderParams params;
};

void PrintTo(const FarDocumentCall &c, std::ostream *os)
{
    *os << c.name;
}

class FarDocumentCalls : public DocumentWarehouses, public ::testing::WithParamInterface<FarDocumentCall>
{
protected:
    QString refusalTo(const char *login)
    {
        const QString provider = QString::fromLatin1(GetParam().provider);
        ProviderParams params = GetParam().params;
        if (provider == u"pWaybill_UpdEx")
            params = storedHeader(*logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword), DraftFar, params);
        return refusalOf(*clerk(login), provider, params);
    }
};

TEST_P(FarDocumentCalls, AreRefusedToAClerkOfAnotherWarehouse)
{
    const QString refusal = refusalTo("mainclerk");
    EXPECT_TRUE(refusal.contains(QStringLiteral("Warehouse %1 is not open").arg(Far))) << refusal.toStdString();
}

TEST_P(FarDocumentCalls, AreMadeForAClerkOfThatWarehouse)
{
    EXPECT_EQ(refusalTo("farclerk"), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FarDocumentCalls,
    ::testing::Values(
        FarDocumentCall{"Post", "pWaybillCheck_Set1", {{"wbillid", DraftFar}}},
        FarDocumentCall{"TakeIssues", "pWMatTurnType_Upd", {{"wbillid", DraftFar}, {"turntype", -1}}},
        FarDocumentCall{"Unpost", "pWaybillCheck_Set0", {{"wbillid", SoldFar}}},
        FarDocumentCall{"GiveIssuesBack", "pWMatTurnType_Upd", {{"wbillid", SoldFar}, {"turntype", 2}}},
        FarDocumentCall{"ChangeHeader", "pWaybill_UpdEx", {{"wbillid", DraftFar}, {"notes", QStringLiteral("changed")}}},
        FarDocumentCall{"TakePositionsOff", "pWaybillDet_Del", {{"wbillid", DraftFar}}},
        FarDocumentCall{"DropTurns", "pWMatTurn_Del", {{"wbillid", DraftFar}}},
        FarDocumentCall{"Delete", "pWaybill_Del", {{"wbillid", DraftFar}, {"wtype", -1}}},
        FarDocumentCall{"ReserveOnAFarBatch", "pWMatTurnOut_Ins", turn(BatchFar, DraftFarLine, 2)},
        FarDocumentCall{"ChangeAReservation", "pWMatTurn_UpdRsv",
                        {{"posid", BatchFar}, {"sourceid", DraftFarLine}, {"amount", -1}}}));

// ---- reservations of the session --------------------------------------------------------

TEST_F(DocumentWarehouses, ASessionReservesNoBatchOfAWarehouseNotOpenToItsUser)
{
    const auto mainClerk = clerk("mainclerk");
    EXPECT_LT(mainClerk->callServer(ServerMethods::Rsv_Add, {BatchFar, Nut, Far, 1, 1.0}).toInt(), 0);
    EXPECT_TRUE(mainClerk->callServer(ServerMethods::stat_lastError).toString().contains(QStringLiteral("not open")));
    EXPECT_GT(mainClerk->callServer(ServerMethods::Rsv_Add, {BatchMain, Nut, Main, 1, 1.0}).toInt(), 0);
    EXPECT_GT(clerk("farclerk")->callServer(ServerMethods::Rsv_Add, {BatchFar, Nut, Far, 1, 1.0}).toInt(), 0);
}

// ---- the warehouse of a turn ------------------------------------------------------------

struct ForeignBatchTurn
{
    const char *name;
    const char *login;
    int batch;
    int turntype;
};

void PrintTo(const ForeignBatchTurn &c, std::ostream *os)
{
    *os << c.name;
}

class ForeignBatchTurns : public DocumentWarehouses, public ::testing::WithParamInterface<ForeignBatchTurn>
{
};

// The line of the main warehouse takes from a batch of another, even one that
// a movement from the main warehouse brought there.
TEST_P(ForeignBatchTurns, AreRefused)
{
    const ForeignBatchTurn &c = GetParam();
    const QString refusal =
        refusalOf(*clerk(c.login), QStringLiteral("pWMatTurnOut_Ins"), turn(c.batch, DraftMainLine, c.turntype));
    EXPECT_TRUE(refusal.contains(QStringLiteral("cannot take from batch %1").arg(c.batch))) << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Turns, ForeignBatchTurns,
    ::testing::Values(ForeignBatchTurn{"ReservedFromAMovedBatchByAClerkOfTheSource", "mainclerk", BatchBack, 2},
                      ForeignBatchTurn{"IssuedFromAMovedBatchByAClerkOfTheSource", "mainclerk", BatchBack, -1},
                      ForeignBatchTurn{"ReservedFromAMovedBatchByAClerkOfBoth", "backclerk", BatchBack, 2},
                      ForeignBatchTurn{"ReservedFromAnotherWarehouseByAClerkOfBoth", "farclerk", BatchFar, 2}));

TEST_F(DocumentWarehouses, ALineTakesFromABatchOfItsOwnWarehouse)
{
    EXPECT_EQ(refusalOf(*clerk("mainclerk"), QStringLiteral("pWMatTurnOut_Ins"), turn(BatchMain, DraftMainLine, 2)),
              QString());
}

} // namespace
