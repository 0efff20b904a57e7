// Every journal list and every provider of a document's positions, through a
// real server, to a user to whom one of two warehouses is open: he sees only
// the documents whose every warehouse is open to him (their goods, and the
// warehouses a movement, write-off or inventory names), and a user without
// the view right on a journal is refused.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"

#include <QDateTime>
#include <memory>

namespace {

enum : int {
    Main = 1,
    Far = 2,
    Nut = 1,
    Repair = 1,
    Supplier = 20,
    Buyer = 21,
    // May view every journal; only the main warehouse is open to him.
    Keeper = 40,
    // Every warehouse is open to him, and he holds no right.
    Outsider = 41,
    // Documents of March 2024, in date order within each kind. The "far" ones
    // lie in the far warehouse, or name it.
    InMain = 1,
    InBoth = 3,
    InFar = 2,
    InServices = 4,
    OutMain = 11,
    OutFar = 12,
    RestMain = 21,
    RestFar = 22,
    MoveToFar = 31,
    WriteOffMain = 41,
    WriteOffFar = 42,
    InventoryMain = 51,
    InventoryFar = 52,
    ReturnMain = 61,
    ReturnFar = 62,
    ReturnOutMain = 71,
    ReturnOutFar = 72,
};

const QString KeeperPassword = QStringLiteral("keeper-secret");
const QString OutsiderPassword = QStringLiteral("outsider-secret");

const char *const Journals[] = {"TfmWaybill",      "TfmWaybillOut", "TfmWBRest",      "TfmWaybillMov",
                                "TfmWriteOff",     "TfmInventory",  "TfmWBReturnIn", "TfmWBReturnOut"};

void addUsers(SeedBuilder &seed)
{
    seed.user(Keeper, QStringLiteral("keeper")).with(QStringLiteral("pass"), TestServer::passwordHash(KeeperPassword));
    for (const char *journal : Journals)
        seed.grant(Keeper, QString::fromLatin1(journal), SeedBuilder::View);
    seed.allowWarehouses(Keeper, {Main});
    seed.user(Outsider, QStringLiteral("outsider"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(OutsiderPassword));
    seed.allowWarehouses(Outsider, {Main, Far});
}

// Incoming waybills and opening balances that bring nuts into both
// warehouses, and the sales and returns of some of them.
void addTradeDocuments(SeedBuilder &seed)
{
    seed.waybill(InMain, SeedBuilder::Incoming, "2024-03-01 09:00", Supplier);
    seed.position(101, InMain, Nut, 10, 2);
    seed.arrive(InMain);
    seed.waybill(InBoth, SeedBuilder::Incoming, "2024-03-02 09:00", Supplier).with("checked", 0);
    seed.position(301, InBoth, Nut, 1, 2);
    seed.position(302, InBoth, Nut, 1, 2).with("wid", Far);
    seed.waybill(InFar, SeedBuilder::Incoming, "2024-03-03 09:00", Supplier);
    seed.position(201, InFar, Nut, 10, 2).with("wid", Far);
    seed.arrive(InFar);
    seed.waybill(InServices, SeedBuilder::Incoming, "2024-03-04 09:00", Supplier).with("checked", 0);
    seed.row(QStringLiteral("waybillsvc"))
        .with({{"posid", 401}, {"wbillid", InServices}, {"svcid", Repair}, {"amount", 1}, {"price", 10}});

    seed.waybill(OutMain, SeedBuilder::Outgoing, "2024-03-05 09:00", Buyer);
    seed.position(111, OutMain, Nut, 2, 5);
    seed.issue(101, 111, 2);
    seed.waybill(OutFar, SeedBuilder::Outgoing, "2024-03-06 09:00", Buyer);
    seed.position(121, OutFar, Nut, 2, 5).with("wid", Far);
    seed.issue(201, 121, 2);

    seed.waybill(ReturnMain, SeedBuilder::CustomerReturn, "2024-03-20 09:00", Buyer).with("checked", 0);
    seed.position(611, ReturnMain, Nut, 1, 5);
    seed.row(QStringLiteral("retrel")).with({{"posid", 611}, {"pposid", 101}, {"outposid", 111}});
    seed.waybill(ReturnFar, SeedBuilder::CustomerReturn, "2024-03-21 09:00", Buyer).with("checked", 0);
    seed.position(621, ReturnFar, Nut, 1, 5).with("wid", Far);
    seed.row(QStringLiteral("retrel")).with({{"posid", 621}, {"pposid", 201}, {"outposid", 121}});

    seed.waybill(ReturnOutMain, SeedBuilder::ReturnToSupplier, "2024-03-22 09:00", Supplier).with("checked", 0);
    seed.position(711, ReturnOutMain, Nut, 1, 2);
    seed.waybill(ReturnOutFar, SeedBuilder::ReturnToSupplier, "2024-03-23 09:00", Supplier).with("checked", 0);
    seed.position(721, ReturnOutFar, Nut, 1, 2).with("wid", Far);
}

// The warehouse documents: opening balances, a movement from the main
// warehouse to the far one, write-offs (the far one without goods yet) and
// inventories.
void addWarehouseDocuments(SeedBuilder &seed)
{
    seed.waybill(RestMain, SeedBuilder::OpeningBalance, "2024-03-01 08:00");
    seed.position(211, RestMain, Nut, 3, 2);
    seed.arrive(RestMain);
    seed.waybill(RestFar, SeedBuilder::OpeningBalance, "2024-03-01 08:30");
    seed.position(221, RestFar, Nut, 3, 2).with("wid", Far);
    seed.arrive(RestFar);

    seed.waybill(MoveToFar, SeedBuilder::Movement, "2024-03-10 09:00").with("checked", 0);
    seed.movementWarehouses(MoveToFar, Main, Far);
    seed.position(311, MoveToFar, Nut, 1, 2);

    seed.waybill(WriteOffMain, -5, "2024-03-11 09:00").with("checked", 0);
    seed.movementWarehouses(WriteOffMain, Main, 0).with("destwid", QVariant());
    seed.position(411, WriteOffMain, Nut, 1, 2);
    seed.waybill(WriteOffFar, -5, "2024-03-12 09:00").with("checked", 0);
    seed.movementWarehouses(WriteOffFar, Far, 0).with("destwid", QVariant());

    seed.waybill(InventoryMain, 7, "2024-03-13 09:00").with("checked", 0);
    seed.movementWarehouses(InventoryMain, Main, 0).with("destwid", QVariant());
    seed.position(511, InventoryMain, Nut, 8, 2).with("discount", 8);
    seed.waybill(InventoryFar, 7, "2024-03-14 09:00").with("checked", 0);
    seed.movementWarehouses(InventoryFar, Far, 0).with("destwid", QVariant());
    seed.position(521, InventoryFar, Nut, 8, 2).with({{"wid", Far}, {"discount", 7}});
}

SeedBuilder twoWarehouses()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.warehouse(Far, QStringLiteral("Far store"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Repair}, {"name", QStringLiteral("Repair")}, {"mid", 1}, {"isgrp", 0}});
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Buyer, QStringLiteral("Buyer"));
    addUsers(seed);
    addTradeDocuments(seed);
    addWarehouseDocuments(seed);
    return seed;
}

QList<int> column(TDataSet &rows, const char *name)
{
    QList<int> values;
    for (rows.first(); !rows.eof(); rows.next())
        values.append(rows.fieldByName(QString::fromLatin1(name))->asInteger());
    return values;
}

class WarehouseLimit : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(twoWarehouses()); }
    void SetUp() override
    {
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        keeper = logIn(*server, QStringLiteral("keeper"), KeeperPassword);
        outsider = logIn(*server, QStringLiteral("outsider"), OutsiderPassword);
    }

    // What the server answered when it refused the call; empty when it answered rows.
    static QString refusalOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const rpc::RemoteError &error) {
            return error.message();
        }
        return {};
    }

    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TdnSocketConnection> keeper;
    std::unique_ptr<TdnSocketConnection> outsider;
};

// ---- the journals ---------------------------------------------------------------------

const QDateTime MarchStart(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime MarchEnd(QDate(2024, 3, 31), QTime(23, 59, 59));

// A journal of the trade kinds, of one kind or (0) of every kind.
ProviderParams tradeJournal(int wtype)
{
    return {{"in_wtype", wtype}, {"in_fromdate", MarchStart}, {"in_todate", MarchEnd}, {"in_kaid", 0},
            {"in_checked", -1},  {"in_entid", 0},             {"shownullbalance", 1}};
}

ProviderParams registerOf(int wtype)
{
    return {{"in_wtype", wtype}, {"fromdate", MarchStart}, {"todate", MarchEnd}, {"in_kaid", 0}, {"in_checked", -1}};
}

ProviderParams warehouseJournal()
{
    return {{"fromdate", MarchStart}, {"todate", MarchEnd}, {"in_checked", -1}, {"wid", 0}};
}

struct JournalCase
{
    const char *name;
    const char *provider;
    ProviderParams params;
    QList<int> listed;          // to the administrator, in the journal's order
    QList<int> listedToKeeper;  // the documents of the main warehouse only
    const char *journal;        // whose view right the list needs; none: it lists nothing without one
};

void PrintTo(const JournalCase &c, std::ostream *os)
{
    *os << c.name;
}

class JournalWarehouseLimit : public WarehouseLimit, public ::testing::WithParamInterface<JournalCase>
{
protected:
    QList<int> listedTo(TdnSocketConnection &session)
    {
        return column(*OpenProvider(session, QString::fromLatin1(GetParam().provider), GetParam().params), "wbillid");
    }
};

TEST_P(JournalWarehouseLimit, ListsOnlyDocumentsWhoseEveryWarehouseIsOpen)
{
    EXPECT_EQ(listedTo(*admin), GetParam().listed);
    EXPECT_EQ(listedTo(*keeper), GetParam().listedToKeeper);
}

TEST_P(JournalWarehouseLimit, IsRefusedWithoutTheViewRight)
{
    if (!GetParam().journal) {
        EXPECT_EQ(listedTo(*outsider), QList<int>{});
        return;
    }
    const QString refusal = refusalOf([this] { listedTo(*outsider); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("view right on %1").arg(QLatin1StringView(GetParam().journal)),
                                 Qt::CaseInsensitive))
        << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Journals, JournalWarehouseLimit,
    ::testing::Values(
        // Goods in both warehouses hide a waybill; one of services only lies in none.
        JournalCase{"Incoming", "pWaybill_List", tradeJournal(1), {InMain, InBoth, InFar, InServices},
                    {InMain, InServices}, "TfmWaybill"},
        JournalCase{"Outgoing", "pWaybill_List", tradeJournal(-1), {OutMain, OutFar}, {OutMain}, "TfmWaybillOut"},
        JournalCase{"ReturnsIn", "pWaybill_List", tradeJournal(6), {ReturnMain, ReturnFar}, {ReturnMain},
                    "TfmWBReturnIn"},
        JournalCase{"ReturnsOut", "pWaybill_List", tradeJournal(-6), {ReturnOutMain, ReturnOutFar}, {ReturnOutMain},
                    "TfmWBReturnOut"},
        JournalCase{"OpeningBalances", "pWBRest_List", warehouseJournal(), {RestMain, RestFar}, {RestMain},
                    "TfmWBRest"},
        // Its goods lie in the main warehouse; it takes them to the far one.
        JournalCase{"Movements", "pWayBillMov_List", warehouseJournal(), {MoveToFar}, {}, "TfmWaybillMov"},
        // The far write-off names its warehouse but holds no goods yet.
        JournalCase{"WriteOffs", "pWayBillWO_List", warehouseJournal(), {WriteOffMain, WriteOffFar}, {WriteOffMain},
                    "TfmWriteOff"},
        JournalCase{"Inventories", "pInv_List", warehouseJournal(), {InventoryMain, InventoryFar}, {InventoryMain},
                    "TfmInventory"},
        JournalCase{"RegisterOfOneKind", "pWaybill_Reestr", registerOf(1), {InMain, InBoth, InFar, InServices},
                    {InMain, InServices}, "TfmWaybill"},
        // Of every kind whose journal the user may view, in date order.
        JournalCase{"RegisterOfEveryKind", "pWaybill_Reestr", registerOf(0),
                    {InMain, InBoth, InFar, InServices, OutMain, OutFar, ReturnMain, ReturnFar, ReturnOutMain,
                     ReturnOutFar},
                    {InMain, InServices, OutMain, ReturnMain, ReturnOutMain}, nullptr}));

// ---- the positions --------------------------------------------------------------------

struct PositionsCase
{
    const char *name;
    const char *provider;
    int open;               // a document of the main warehouse
    QList<int> openPositions;
    int closed;             // a document that lies in or names the far warehouse
    QList<int> closedPositions;
    const char *journal;    // of both documents
};

void PrintTo(const PositionsCase &c, std::ostream *os)
{
    *os << c.name;
}

class PositionsWarehouseLimit : public WarehouseLimit, public ::testing::WithParamInterface<PositionsCase>
{
protected:
    QList<int> positionsTo(TdnSocketConnection &session, int wbillid)
    {
        return column(*OpenProvider(session, QString::fromLatin1(GetParam().provider), {{"wbillid", wbillid}}),
                      "posid");
    }
};

TEST_P(PositionsWarehouseLimit, AnswersOnlyThePositionsOfDocumentsWhoseEveryWarehouseIsOpen)
{
    EXPECT_EQ(positionsTo(*admin, GetParam().open), GetParam().openPositions);
    EXPECT_EQ(positionsTo(*admin, GetParam().closed), GetParam().closedPositions);
    EXPECT_EQ(positionsTo(*keeper, GetParam().open), GetParam().openPositions);
    EXPECT_EQ(positionsTo(*keeper, GetParam().closed), QList<int>{});
}

TEST_P(PositionsWarehouseLimit, IsRefusedWithoutTheViewRight)
{
    const QString refusal = refusalOf([this] { positionsTo(*outsider, GetParam().open); });
    EXPECT_TRUE(refusal.contains(QStringLiteral("view right on %1").arg(QLatin1StringView(GetParam().journal)),
                                 Qt::CaseInsensitive))
        << refusal.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionsWarehouseLimit,
    ::testing::Values(
        PositionsCase{"Journal", "pWaybillDet_Get", InMain, {101}, InBoth, {301, 302}, "TfmWaybill"},
        PositionsCase{"JournalOfServices", "pWaybillDet_Get", InServices, {401}, InFar, {201}, "TfmWaybill"},
        PositionsCase{"Incoming", "pWaybillDet_GetIn", InMain, {101}, InFar, {201}, "TfmWaybill"},
        PositionsCase{"OpeningBalance", "pWaybillDet_GetIn", RestMain, {211}, RestFar, {221}, "TfmWBRest"},
        PositionsCase{"Outgoing", "pWaybillDet_GetOut", OutMain, {111}, OutFar, {121}, "TfmWaybillOut"},
        PositionsCase{"OutgoingJournal", "pWaybillDet_GetOutEx", OutMain, {111}, OutFar, {121}, "TfmWaybillOut"},
        PositionsCase{"OutgoingShipping", "pWaybillDet_GetWBAcc", OutMain, {111}, OutFar, {121}, "TfmWaybillOut"},
        PositionsCase{"WriteOffAndMovement", "pWaybillDet_GetNull", WriteOffMain, {411}, MoveToFar, {311},
                      "TfmWriteOff"},
        PositionsCase{"ReturnOut", "pWaybillDet_GetNull", ReturnOutMain, {711}, ReturnOutFar, {721},
                      "TfmWBReturnOut"},
        PositionsCase{"Inventory", "pWaybillDet_GetInv", InventoryMain, {511}, InventoryFar, {521}, "TfmInventory"},
        PositionsCase{"ReturnIn", "pRetOutDet_Get", ReturnMain, {611}, ReturnFar, {621}, "TfmWBReturnIn"}));

} // namespace
