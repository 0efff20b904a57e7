// The lines, taxes and batch rows of invoices and customer orders are read by
// those who may view their journal, and of an invoice or order that a waybill
// ships, by those who may view outgoing waybills: on a real server, as users
// with rights of their own.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"

#include <functional>
#include <memory>

namespace {

enum : int {
    MainWarehouse = 1,
    Nut = 1,
    Delivery = 1,
    Supplier = 10,
    Buyer = 11,
    Seller = 2,
    Shipper = 3,
    Arrival = 1,
    Batch = 101,
    Invoice = 5,
    InvoiceGoods = 501,
    InvoiceService = 502,
    Order = 6,
    OrderGoods = 601,
    OrderService = 602,
};

const QString SellerPassword = QStringLiteral("seller-secret");
const QString ShipperPassword = QStringLiteral("shipper-secret");

// An invoice and a customer order, each with a nut reserved from the batch,
// its eco tax and a delivery.
SeedBuilder salesDocuments()
{
    SeedBuilder seed;
    seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
    seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
    seed.goods(Nut, QStringLiteral("Nut"));
    seed.row(QStringLiteral("services"))
        .with({{"svcid", Delivery}, {"name", QStringLiteral("Delivery")}, {"mid", 1}, {"isgrp", 0}});
    seed.tax(1, QStringLiteral("Eco"), 5);
    seed.supplier(Supplier, QStringLiteral("Supplier"));
    seed.customer(Buyer, QStringLiteral("Buyer"));
    seed.waybill(Arrival, SeedBuilder::Incoming, "2024-03-01 09:00", Supplier);
    seed.position(Batch, Arrival, Nut, 10, 2);
    seed.arrive(Arrival);
    const std::tuple<int, int, int, int> documents[] = {{Invoice, SeedBuilder::Invoice, InvoiceGoods, InvoiceService},
                                                        {Order, SeedBuilder::CustomerOrder, OrderGoods, OrderService}};
    for (const auto &[wbillid, wtype, goods, service] : documents) {
        seed.waybill(wbillid, wtype, "2024-03-05 09:00", Buyer).with("checked", 0);
        seed.position(goods, wbillid, Nut, 2, 5);
        seed.reserve(Batch, goods, 2);
        seed.row(QStringLiteral("waybilldettaxes")).with({{"posid", goods}, {"taxid", 1}, {"onvalue", 5}});
        seed.row(QStringLiteral("waybillsvc"))
            .with({{"posid", service}, {"wbillid", wbillid}, {"svcid", Delivery}, {"amount", 1}, {"price", 10}});
    }
    seed.user(Seller, QStringLiteral("seller")).with(QStringLiteral("pass"), TestServer::passwordHash(SellerPassword));
    seed.grant(Seller, QStringLiteral("TfmAccOut"), SeedBuilder::View);
    seed.grant(Seller, QStringLiteral("TfmOrders"), SeedBuilder::View);
    seed.allowWarehouses(Seller, {MainWarehouse});
    seed.user(Shipper, QStringLiteral("shipper"))
        .with(QStringLiteral("pass"), TestServer::passwordHash(ShipperPassword));
    seed.grant(Shipper, QStringLiteral("TfmWaybillOut"), SeedBuilder::View);
    seed.allowWarehouses(Shipper, {MainWarehouse});
    return seed;
}

// A provider read for one document: the ids it names in `column`, for the
// user who may view the document's journal and for one who may view only
// outgoing waybills (nothing when he is refused): the waybill that ships an
// invoice or order takes over its batches and further taxes.
struct LinesCase
{
    const char *name;
    const char *provider;
    const char *column;
    int wbillid;
    QList<int> toSeller;
    QList<int> toShipper;
};

void PrintTo(const LinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class SalesLinesRights : public SharedTestServer, public ::testing::WithParamInterface<LinesCase>
{
protected:
    static void SetUpTestSuite() { startSharedServer(salesDocuments()); }

    QList<int> readBy(const QString &login, const QString &password)
    {
        const auto session = logIn(*server, login, password);
        QList<int> ids;
        try {
            const auto rows = OpenProvider(*session, QString::fromLatin1(GetParam().provider),
                                           {{QStringLiteral("wbillid"), GetParam().wbillid}});
            for (rows->first(); !rows->eof(); rows->next())
                ids.append(rows->fieldByName(QString::fromLatin1(GetParam().column))->asInteger());
        } catch (const rpc::RemoteError &) {
            // Refused: the user reads nothing.
        }
        return ids;
    }
};

TEST_P(SalesLinesRights, AreReadByThoseWhoMayViewTheDocumentsJournal)
{
    EXPECT_EQ(readBy(QStringLiteral("seller"), SellerPassword), GetParam().toSeller);
    EXPECT_EQ(readBy(QStringLiteral("shipper"), ShipperPassword), GetParam().toShipper);
}

INSTANTIATE_TEST_SUITE_P(
    Providers, SalesLinesRights,
    ::testing::Values(
        LinesCase{"InvoiceGoods", "pWaybillDet_GetOut", "posid", Invoice, {InvoiceGoods}, {}},
        LinesCase{"InvoiceServices", "pWaybillSvc_Get", "posid", Invoice, {InvoiceService}, {}},
        LinesCase{"InvoiceTaxes", "pWaybillDet_GetTaxes", "posid", Invoice, {InvoiceGoods}, {InvoiceGoods}},
        LinesCase{"InvoiceBatches", "pWMatTurnOut_Get", "sourceid", Invoice, {InvoiceGoods}, {InvoiceGoods}},
        LinesCase{"OrderGoods", "pWaybillDet_GetOut", "posid", Order, {OrderGoods}, {}},
        LinesCase{"OrderServices", "pWaybillSvc_Get", "posid", Order, {OrderService}, {}},
        LinesCase{"OrderTaxes", "pWaybillDet_GetTaxes", "posid", Order, {OrderGoods}, {OrderGoods}}),
    [](const ::testing::TestParamInfo<LinesCase> &info) { return std::string(info.param.name); });

} // namespace
