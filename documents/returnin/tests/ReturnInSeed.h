#pragma once

#include "documents/model/DocModel.h"
#include "documents/returnin/ReturnShipments.h"
#include "testsupport/TestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/seed/SeedBuilder.h"

// The rows the return-from-customer tests start with.
namespace ReturnInSeed {

constexpr int Base = 1;
constexpr int Dollar = 2;
constexpr int Euro = 3;
constexpr int Nut = 1;
constexpr int Supplier = 20;
constexpr int Buyer = 21;
constexpr int Other = 22;
constexpr int Keeper = 40;
constexpr int Clerk = 50;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// Batch 101: 100 nuts arrived on 1 March 2024. On 9 March the buyer bought
// six times 5 nuts at 5 (positions 301 to 306, waybill 3) and the other
// partner 5 (401, waybill 4); on 10 March the buyer 2 nuts at 3 dollars at a
// rate of 40 (501, waybill 5). The euro has no rate at all.
//
// Return 60 (the buyer's, 12 March) gives back 2 nuts of sale 304, return 61
// (the other partner's, 12 March) 1 nut of sale 401, and so does return 63
// (12 March, later); all three unposted. Return
// 62 (the buyer's, 13 March) gave back 1 nut of sale 305 and is posted: the
// nut is in stock again as batch 622.
//
// The clerk, whose person is the storekeeper, may view, make and change
// returns but not post them.
inline SeedBuilder returnSeed()
{
    SeedBuilder seed;
    seed.baseCurrency(Base, "Hryvnia", "UAH");
    seed.currency(Dollar, "Dollar", "USD");
    seed.rate(Dollar, "2024-03-01", 40);
    seed.currency(Euro, "Euro", "EUR");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    seed.customer(Other, "Other buyer");
    seed.employee(Keeper, "Storekeeper").with("userid", Clerk);
    seed.cashDesk(1, "Front desk").with("def", 1);
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(101, 1, Nut, 100, 2);
    seed.arrive(1);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-09 10:00", Buyer).with("num", "S-3");
    for (int posid = 301; posid <= 306; ++posid) {
        seed.position(posid, 3, Nut, 5, 5).with("nds", 20);
        seed.issue(101, posid, 5);
    }
    seed.waybill(4, SeedBuilder::Outgoing, "2024-03-09 11:00", Other).with("num", "S-4");
    seed.position(401, 4, Nut, 5, 5).with("nds", 20);
    seed.issue(101, 401, 5);
    seed.waybill(5, SeedBuilder::Outgoing, "2024-03-10 10:00", Buyer).with({{"num", "S-5"}, {"currid", Dollar},
                                                                            {"onvalue", 40}});
    seed.position(501, 5, Nut, 2, 3).with("nds", 20);
    seed.issue(101, 501, 2);
    seed.waybill(60, SeedBuilder::CustomerReturn, "2024-03-12 10:00", Buyer).with({{"num", "R-60"}, {"checked", 0},
                                                                                   {"summall", 10}});
    seed.position(601, 60, Nut, 2, 5).with({{"nds", 20}, {"ondate", "2024-03-09 10:00"}});
    seed.row("retrel").with({{"posid", 601}, {"pposid", 101}, {"outposid", 304}});
    seed.waybill(61, SeedBuilder::CustomerReturn, "2024-03-12 11:00", Other).with({{"num", "R-61"}, {"checked", 0},
                                                                                   {"summall", 5}});
    seed.position(611, 61, Nut, 1, 5).with({{"nds", 20}, {"ondate", "2024-03-09 11:00"}});
    seed.row("retrel").with({{"posid", 611}, {"pposid", 101}, {"outposid", 401}});
    seed.waybill(63, SeedBuilder::CustomerReturn, "2024-03-12 12:00", Other).with({{"num", "R-63"}, {"checked", 0},
                                                                                   {"summall", 5}});
    seed.position(631, 63, Nut, 1, 5).with({{"nds", 20}, {"ondate", "2024-03-09 11:00"}});
    seed.row("retrel").with({{"posid", 631}, {"pposid", 101}, {"outposid", 401}});
    seed.waybill(62, SeedBuilder::CustomerReturn, "2024-03-13 10:00", Buyer).with({{"num", "R-62"}, {"summall", 5}});
    seed.position(621, 62, Nut, 1, 5).with("nds", 20);
    seed.position(622, 62, Nut, 1, 5).with("nds", 20);
    seed.arriveReturned(62, {{621, 622, 305, 101}});
    seed.user(Clerk, "clerk").with("pass", TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmWBReturnIn"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete);
    seed.grant(Clerk, QStringLiteral("TfmPayDoc"), SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify);
    seed.allowWarehouses(Clerk, {1});
    return seed;
}

// A position of `doc` giving back `amount` of sale `sale` (from batch 101),
// as the position editor writes it.
inline void AddReturnedPosition(DocModel &doc, int sale, double amount, double price = 5, int currid = Base,
                                double rate = 1, const QDateTime &soldOn = QDateTime(QDate(2024, 3, 9), QTime(10, 0)))
{
    DocPos pos;
    pos.posid = doc.NextPosID();
    pos.matid = Nut;
    pos.matname = QStringLiteral("Nut");
    pos.msrname = QStringLiteral("pc");
    pos.wid = 1;
    pos.amount = amount;
    pos.price = price;
    pos.nds = 20;
    pos.currid = currid;
    pos.onvalue = rate;
    pos.ondate = soldOn;
    doc.mdDet.append();
    DocPosTable::write(doc.mdDet, pos);
    ReturnPositions::setShipment(doc.mdDet, TPos{101, sale});
    doc.mdDet.post();
}

// The first value of a statement run as the administrator; null without rows.
inline QVariant FirstValue(TdnSocketConnection &admin, const QString &sql)
{
    const QList<QStringList> rows = adminRows(admin, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : QVariant(rows.first().first());
}

// What partner `kaid` owes or is owed now (negative: the partner owes).
inline double BalanceOf(TdnSocketConnection &admin, int kaid)
{
    return FirstValue(admin, QStringLiteral("select first 1 saldo from kagentsaldo where kaid = %1 order by ondate desc")
                                 .arg(kaid))
        .toDouble();
}

} // namespace ReturnInSeed
