// Purchase prices through every provider of a real server: a user who may
// work in every journal and list but the incoming ones, and may not see
// prices, reads none.

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr int Nut = 1;
constexpr int Supplier = 20;
constexpr double PurchasePrice = 4321.77;

// Batch 101 came in at the purchase price; movement 2, write-off 3, inventory
// 4 and return 5 carry that price on their positions, sale 6 its own.
SeedBuilder pricedRows()
{
    constexpr int Buyer = 22;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.warehouse(2, "Second");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 10, PurchasePrice);
    seed.arrive(1);
    seed.waybill(2, SeedBuilder::Movement, "2024-03-02 10:00");
    seed.movementWarehouses(2, 1, 2);
    seed.position(201, 2, Nut, 2, PurchasePrice);
    seed.move(101, 201, 2, 2);
    seed.waybill(3, -5, "2024-03-03 10:00");
    seed.position(301, 3, Nut, 1, PurchasePrice);
    seed.issue(101, 301, 1);
    seed.waybill(4, 7, "2024-03-04 10:00").with("checked", 0);
    seed.movementWarehouses(4, 1, 1);
    seed.position(401, 4, Nut, 7, PurchasePrice).with({{"discount", 7}, {"nds", PurchasePrice}});
    seed.waybill(5, SeedBuilder::ReturnToSupplier, "2024-03-05 10:00", Supplier);
    seed.position(501, 5, Nut, 1, PurchasePrice);
    seed.issue(101, 501, 1);
    seed.waybill(6, SeedBuilder::Outgoing, "2024-03-06 10:00", Buyer);
    seed.position(601, 6, Nut, 1, 5555.55);
    seed.issue(101, 601, 1);
    seed.allowWarehouses(TestServer::ViewerId, {1, 2});
    return seed;
}

// The viewer may view, add and change in every function but the prices and
// the incoming journals.
const QString viewerSeesAllButPrices = QStringLiteral(
    "merge into useraccess ua using (select funid from functions "
    "where classname not in ('f_ShowPrices', 'TfmWaybill', 'TfmWBRest')) f "
    "on ua.userid = %1 and ua.funid = f.funid "
    "when matched then update set canview = 1, caninsert = 1, canmodify = 1 "
    "when not matched then insert (userid, funid, canview, caninsert, canmodify) values (%1, f.funid, 1, 1, 1);")
                                           .arg(TestServer::ViewerId);

// What a parameter is given, by its name, in each round a provider is run:
// the documents, positions and places of the seed in turn; dates around them.
QVariant valueFor(const QString &name, int round)
{
    const QString n = name.toLower();
    const auto pick = [round](const QVariantList &values) { return values.at(round % values.size()); };
    if (n == u"wbillid")
        return pick({2, 3, 4, 5, 6});
    if (n == u"posid" || n == u"sourceid")
        return pick({201, 301, 401, 501, 101});
    if (n == u"matid")
        return Nut;
    if (n.endsWith(u"wid"))
        return pick({1, 2});
    if (n == u"kaid")
        return Supplier;
    if (n == u"currid")
        return 1;
    if (n.contains(u"date"))
        return n.contains(u"from") || n.contains(u"start") || n.contains(u"beg")
                   ? QDateTime(QDate(2000, 1, 1), QTime(0, 0))
                   : QDateTime(QDate(2030, 12, 31), QTime(23, 59));
    return {};
}

constexpr int Rounds = 5;

std::optional<double> numberIn(const QVariant &cell)
{
    if (cell.metaType() == QMetaType::fromType<Decimal>())
        return cell.value<Decimal>().toDouble();
    if (cell.metaType().id() == QMetaType::Double)
        return cell.toDouble();
    return std::nullopt;
}

class PurchasePrices : public SharedTestServer
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->runScript(pricedRows().script());
        server->runScript(viewerSeesAllButPrices);
        server->start();
    }

    static std::unique_ptr<rpc::Client> logIn(const QString &login, const QString &password)
    {
        return wire::logIn(*server, login, password, -1, QStringLiteral("prices-test"));
    }

    // The rows of the provider for the round's values; none when it is refused.
    static DataPacket rowsOf(rpc::Client &client, const QString &provider, const TParams &described, int round)
    {
        TParams params;
        for (const TParam &param : described)
            params.createParam(param.dataType, param.name).setValue(valueFor(param.name, round));
        try {
            return client
                .call(QStringLiteral("AS_GetRecords"),
                      {provider, -1, 0, QString(), QVariant::fromValue(params), QVariant()})
                .result.value<DataPacket>();
        } catch (const rpc::RemoteError &) {
            return {};
        }
    }

    // "provider.column" for each column of the provider's rows that holds the
    // purchase price, in any round, in a transaction rolled back.
    static QStringList purchasePricesIn(rpc::Client &client, const QString &provider)
    {
        TParams described;
        try {
            described = client.call(QStringLiteral("AS_GetParams"), {provider, QVariant()}).result.value<TParams>();
        } catch (const rpc::RemoteError &) {
            return {};
        }
        QStringList found;
        client.call(QStringLiteral("Start"));
        for (int round = 0; round < Rounds; ++round) {
            const DataPacket rows = rowsOf(client, provider, described, round);
            for (const DataRow &row : rows.rows) {
                for (qsizetype column = 0; column < row.size() && column < rows.fields.size(); ++column) {
                    const std::optional<double> number = numberIn(row.at(column));
                    const QString name = provider + u'.' + rows.fields.at(column).name;
                    if (number && std::abs(*number - PurchasePrice) < 0.005 && !found.contains(name))
                        found.append(name);
                }
            }
        }
        client.call(QStringLiteral("Rollback"));
        return found;
    }
};

TEST_F(PurchasePrices, NoProviderShowsThemToAUserWhoMayNotSeePrices)
{
    auto viewer = logIn(TestServer::ViewerLogin, TestServer::ViewerPassword);
    const QVariantList providers = viewer->call(QStringLiteral("AS_GetProviderNames")).result.toList();
    ASSERT_GT(providers.size(), 100);
    QStringList leaks;
    for (const QVariant &provider : providers)
        leaks += purchasePricesIn(*viewer, provider.toString());
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(u' ').toStdString();
}

TEST_F(PurchasePrices, TheAdministratorReadsThemOnTheSamePositions)
{
    auto admin = logIn(TestServer::AdminLogin, TestServer::AdminPassword);
    for (const char *provider : {"pWaybillDet_Get", "pWaybillDet_GetNull", "pWaybillDet_GetInv", "pInv_GetMatRemain"})
        EXPECT_FALSE(purchasePricesIn(*admin, QString::fromLatin1(provider)).isEmpty()) << provider;
}

} // namespace
