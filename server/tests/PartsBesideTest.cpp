// Long lists whose providers declare parts are read in ranges of their ids
// side by side, through a real server: every row comes once, in one packet,
// with the figures the whole list has when it is read in one.

#include "platform/data/DataPacket.h"
#include "platform/data/FieldType.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcServer.h"
#include "testsupport/SharedTestServer.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <gtest/gtest.h>

namespace {

// Ids far apart, so that a range of all of them is wide enough to be split.
const QList<int> GoodsIds{1, 2, 3, 1999, 2000, 2001, 4500, 7998, 7999, 8000};
constexpr int LastId = 8000;
// Not in the stock view's list, which leaves out what is not in stock.
const QList<int> Unstocked{1, 7998};
constexpr int Supplier = 20;

SeedBuilder spreadGoods()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.supplier(Supplier, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    for (const int matid : GoodsIds) {
        seed.goods(matid, QStringLiteral("Goods %1").arg(matid));
        if (!Unstocked.contains(matid))
            seed.position(100000 + matid, 1, matid, matid % 7 + 1, matid % 5 + 0.5);
    }
    seed.arrive(1);
    return seed;
}

struct Range
{
    const char *what;
    QVariant from;
    QVariant to;
};

void PrintTo(const Range &range, std::ostream *os) { *os << range.what; }

struct ListCall
{
    const char *provider;
    QList<std::pair<QString, QVariant>> params;
};

const ListCall goodsList{"pMaterials_ListEx",
                         {{"grpid", 0}, {"drilldown", 0}, {"getprices", 1}, {"getarchived", 0}}};
// What the goods list reads after its first rows, when it shows no prices.
const ListCall goodsListRest{"pMaterials_ListAll", {{"getarchived", 0}}};
const ListCall goodsListWithoutPrices{"pMaterials_ListEx",
                                      {{"grpid", 0}, {"drilldown", 0}, {"getprices", 0}, {"getarchived", 0}}};
const ListCall stockView{"pWMat_ListNew",
                         {{"grpid", 0},
                          {"wid", 1},
                          {"kaid", 0},
                          {"ondate", QDateTime(QDate(2024, 3, 31), QTime(23, 59))},
                          {"getempty", 0},
                          {"showallmats", 0},
                          {"grp", QString()}}};

class PartsBeside : public SharedTestServer
{
protected:
    static void SetUpTestSuite() { startSharedServer(spreadGoods()); }

    void SetUp() override
    {
        c = std::make_unique<rpc::Client>();
        c->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        c->call(QStringLiteral("SetClientInfo"), {QStringLiteral("10.9.8.7"), QStringLiteral("parts-test"), QVariant()});
        c->call(QStringLiteral("CheckLogin"), {TestServer::AdminLogin, TestServer::AdminPassword, -1, 0});
    }

    DataPacket records(const ListCall &call, const QVariant &from, const QVariant &to)
    {
        TParams params;
        for (const auto &[name, value] : call.params)
            params.createParam(fieldTypeOfValue(value), name).setValue(value);
        params.createParam(TFieldType::Integer, QStringLiteral("frommatid")).setValue(from);
        params.createParam(TFieldType::Integer, QStringLiteral("tomatid")).setValue(to);
        return c->call(QStringLiteral("AS_GetRecords"), {QString::fromLatin1(call.provider), -1, 0, QString(),
                                                          QVariant::fromValue(params), QVariant()})
            .result.value<DataPacket>();
    }

    // In the client's transaction the list is read in one, on the session's connection.
    DataPacket recordsInOne(const ListCall &call, const QVariant &from, const QVariant &to)
    {
        c->call(QStringLiteral("Start"));
        DataPacket rows = records(call, from, to);
        c->call(QStringLiteral("Rollback"));
        return rows;
    }

    static QList<DataRow> byId(DataPacket packet)
    {
        const qsizetype id = packet.fieldIndex(QStringLiteral("matid"));
        std::sort(packet.rows.begin(), packet.rows.end(),
                  [id](const DataRow &a, const DataRow &b) { return a.value(id).toInt() < b.value(id).toInt(); });
        return packet.rows;
    }

    static QList<int> ids(const DataPacket &packet)
    {
        QList<int> found;
        for (const DataRow &row : packet.rows)
            found.append(row.value(packet.fieldIndex(QStringLiteral("matid"))).toInt());
        return found;
    }

    std::unique_ptr<rpc::Client> c;
};

class PartsBesideRanges : public PartsBeside, public ::testing::WithParamInterface<Range>
{
};

TEST_P(PartsBesideRanges, GiveEveryRowOfTheRangeOnceWithTheFiguresOfOneRead)
{
    const Range &range = GetParam();
    QList<int> expected;
    for (const int matid : GoodsIds) {
        if ((range.from.isNull() || matid >= range.from.toInt()) && (range.to.isNull() || matid <= range.to.toInt()))
            expected.append(matid);
    }
    for (const ListCall &call : {goodsList, goodsListRest, stockView}) {
        SCOPED_TRACE(call.provider);
        const DataPacket read = records(call, range.from, range.to);
        QList<int> found = ids(read);
        std::sort(found.begin(), found.end());
        QList<int> listed = expected;
        if (call.provider == stockView.provider)
            listed.removeIf([](int matid) { return Unstocked.contains(matid); });
        EXPECT_EQ(found, listed);
        EXPECT_EQ(byId(read), byId(recordsInOne(call, range.from, range.to)));
    }
}

// The list's rest takes the place of its first rows: it has their columns and
// the rows the whole list has.
TEST_P(PartsBesideRanges, TheGoodsListsRestIsTheWholeListWithTheColumnsOfItsFirstRows)
{
    const Range &range = GetParam();
    const DataPacket rest = records(goodsListRest, range.from, range.to);
    EXPECT_EQ(byId(rest), byId(records(goodsListWithoutPrices, range.from, range.to)));
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("getarchived")).setValue(0);
    const DataPacket first = c->call(QStringLiteral("AS_GetRecords"), {QStringLiteral("pMaterials_ListFirst"), 3, 0,
                                                                       QString(), QVariant::fromValue(params), QVariant()})
                                 .result.value<DataPacket>();
    EXPECT_EQ(rest.fields, first.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PartsBesideRanges,
    ::testing::Values(Range{"AllOfItOpenBelow", QVariant(), LastId},
                      Range{"AllOfItOpenAbove", 1, QVariant()},
                      Range{"BoundsOnTheEdgesOfParts", 2, 7999},
                      Range{"BoundsGivenAndWider", -5000, 20000},
                      Range{"AboveTheGreatestId", LastId + 1, QVariant()},
                      Range{"FromTheLeastNumberOpenAbove", std::numeric_limits<int>::min(), QVariant()},
                      Range{"NoBoundAtAll", QVariant(), QVariant()}),
    [](const auto &info) { return std::string(info.param.what); });

// Its own changes only the client's transaction sees: there the list is read
// on its connection alone, to its last range.
TEST_F(PartsBeside, InTheClientsTransactionTheListShowsItsOwnChanges)
{
    c->call(QStringLiteral("Start"));
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("matid")).setValue(7998);
    params.createParam(TFieldType::Integer, QStringLiteral("archived")).setValue(1);
    c->call(QStringLiteral("AS_Execute"),
            {QStringLiteral("pMat_Archive"), QString(), QVariant::fromValue(params), QVariant()});
    const QList<int> found = ids(records(goodsList, QVariant(), LastId));
    c->call(QStringLiteral("Rollback"));
    EXPECT_FALSE(found.contains(7998)) << "archived in the transaction";
    EXPECT_EQ(found.size(), GoodsIds.size() - 1);
}

} // namespace
