// Measures the one save plan of every document kind against a real server:
// a new document of 1,000 goods lines of each kind (outgoing and incoming
// waybills, opening balance, returns both ways, movement, write-off,
// inventory, contract) saved through its save, on a catalogue of 100,000
// goods that each arrived once at the main warehouse; and the goods waybill
// form of the 1,000-line outgoing waybill, whose save writes the form's
// values (target: median under 2 s each). The stock documents are posted,
// each run on goods of its own.
// Exits with 1 when a figure misses its target.
//
// Run by hand: bench_document_save [runs]. VT_BENCH_DB names a file that
// keeps the generated database for later runs.

#include "bench/BenchDatabase.h"
#include "bench/ClientBench.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "documents/inventory/InventorySave.h"
#include "documents/model/BatchTurnTable.h"
#include "documents/model/DocModel.h"
#include "documents/movement/save/MovementSave.h"
#include "documents/returnin/ReturnInSave.h"
#include "documents/returnin/ReturnShipments.h"
#include "documents/returnout/ReturnOutSave.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "documents/torg12/Torg12Save.h"
#include "documents/waybillin/save/WaybillInSave.h"
#include "documents/waybillout/save/WaybillOutSave.h"
#include "documents/wbrest/WBRestSave.h"
#include "documents/writeoff/WriteOffSave.h"
#include "partners/contracts/ContractSave.h"
#include "platform/fb/FbStatement.h"
#include "testsupport/TestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <map>

namespace {

constexpr int GoodsCount = 100000;
constexpr int LineCount = 1000;
constexpr int MainWarehouse = 1;
constexpr int Shop = 2;
constexpr int Supplier = 1;
constexpr int Customer = 2;
constexpr int AmountDigits = -4;
constexpr double TargetMs = 2000;

// The trading catalogue with a second warehouse, for the movements.
void fillDatabase(const QString &path)
{
    // The catalogue has to be complete first: the attachment below opens the same file and only
    // adds the shop to it.
    fillTradingDatabase(path, GoodsCount);
    fb::ConnectParams params;
    params.database = path;
    fb::Attachment db = fb::Attachment::attach(params);
    SeedBuilder seed;
    seed.warehouse(Shop, QStringLiteral("Shop"));
    fb::runScript(db, seed.script());
    db.detach();
}

// One run's documents on one connection, each over goods of its own: the
// stock documents take one unit of each of their 1,000 goods.
class DocumentSaves
{
public:
    // Keeps a reference to the connection, which therefore has to outlive this object. The ledger
    // works through the port, and the port through the connection, so the three are built in that
    // order.
    explicit DocumentSaves(TdnSocketConnection &connection)
        : m_connection(connection), m_port(connection), m_ledger(m_port, AmountDigits)
    {
        // One document model serves every save, so the shipment fields are added once here, before
        // customerReturn() writes to them.
        ReturnPositions::addFields(m_doc);
    }

    // The median of each kind over `runs` runs, after one run that warms the server up.
    std::map<QString, double> measure(int runs)
    {
        std::map<QString, std::vector<double>> times;
        // Counts from 0 to `runs` inclusive: with 3 runs every kind is saved four times, and the
        // times of run 0 are dropped.
        for (int run = 0; run <= runs; ++run) {
            for (const auto &[kind, ms] : saveEveryKind()) {
                if (run > 0)
                    times[kind].push_back(ms);
            }
        }
        std::map<QString, double> medians;
        for (const auto &[kind, measured] : times)
            medians[kind] = medianOf(measured);
        return medians;
    }

private:
    // Saves in a fixed order, because some kinds build on an earlier one: the goods waybill form
    // and the customer's return both use the sale in m_sale, and the return also reads the sale's
    // lines from m_doc, so it has to come before the incoming waybill refills them. One round
    // takes eight blocks of goods, 8,000 items, since the form and the return take none of their
    // own; a warm-up and three runs use 32,000 of the 100,000.
    std::map<QString, double> saveEveryKind()
    {
        std::map<QString, double> ms;
        ms[QStringLiteral("outgoing waybill, posted")] = outgoingWaybill();
        ms[QStringLiteral("goods waybill form of it")] = goodsWaybillForm();
        ms[QStringLiteral("return from the customer of it, posted")] = customerReturn();
        ms[QStringLiteral("incoming waybill, posted")] = incomingWaybill();
        ms[QStringLiteral("opening balance, posted")] = openingBalance();
        ms[QStringLiteral("return to the supplier, posted")] = supplierReturn();
        ms[QStringLiteral("movement, posted")] = movement();
        ms[QStringLiteral("write-off, posted")] = writeOff();
        ms[QStringLiteral("inventory")] = inventory();
        ms[QStringLiteral("contract")] = contract();
        return ms;
    }

    // The next 1,000 goods; every goods item is taken from again once all were.
    int nextGoods()
    {
        const int first = m_nextGoods;
        // Moves on to the next block, or back to 1 when that block would pass the end of the
        // catalogue. After block 98001 comes 99001, which ends exactly at 100000; the one after
        // that starts at 1 again.
        m_nextGoods = m_nextGoods + LineCount > GoodsCount ? 1 : m_nextGoods + LineCount;
        return first;
    }
    // Header fields shared by the stock documents: posted (`checked`), with totals of 3,000 for
    // 1,000 units at 3. Both totals are equal because the rate is 1. Documents without a partner
    // pass an empty `kaid`. The id `wbillid` is not set here.
    static WaybillHeader header(DocKind kind, const QString &num, std::optional<int> kaid)
    {
        return {.kind = kind,
                .num = num,
                .ondate = QDateTime::currentDateTime(),
                .kaid = kaid,
                .currid = 1,
                .onvalue = 1,
                .checked = true,
                .summall = 3.0 * LineCount,
                .summincurr = 3.0 * LineCount};
    }
    // A new position of one unit at 3 of each of 1,000 goods; with `batches`,
    // each taken from the batch of its goods item.
    void fillPositions(int firstGoods, bool batches)
    {
        m_doc.mdDet.emptyDataSet();
        m_doc.mdWMatTurn.emptyDataSet();
        m_doc.mdWMatTurnOld.emptyDataSet();
        for (int goods = firstGoods; goods < firstGoods + LineCount; ++goods) {
            // The position's id is taken before the batch row is written, as that row refers to
            // it.
            const DocPos pos{.posid = m_doc.NextPosID(),
                             .matid = goods,
                             .wid = MainWarehouse,
                             .amount = 1,
                             .price = 3,
                             .currid = 1,
                             .onvalue = 1,
                             .fullprice = 3};
            m_doc.mdDet.append();
            DocPosTable::write(m_doc.mdDet, pos);
            m_doc.mdDet.post();
            if (!batches)
                continue;
            m_doc.mdWMatTurn.append();
            // Ties the batch to the position: `posid` names the batch, which has the same number
            // as its goods item, and `sourceid` the new position that takes one unit from it.
            // Goods item 5 is thus taken from batch 5.
            BatchTurnTable::write(m_doc.mdWMatTurn, {.posid = goods,
                                                     .matid = goods,
                                                     .wid = MainWarehouse,
                                                     .turntype = 2,
                                                     .sourceid = pos.posid,
                                                     .amount = 1});
            m_doc.mdWMatTurn.post();
        }
    }
    // Times run() alone. The save object is an argument, so it is built, and its positions filled,
    // before the timer starts.
    static double msOf(DocumentSave &&save)
    {
        QElapsedTimer timer;
        timer.start();
        save.run();
        return double(timer.nsecsElapsed()) / 1e6;
    }

    double outgoingWaybill()
    {
        const int first = nextGoods();
        fillPositions(first, true);
        // Kept in a member because the goods waybill form and the customer's return read it after
        // this save. The number carries the first goods item of the block, such as B-1 and, in the
        // next round, B-8001.
        m_sale = {.header = header(DocKind::WaybillOut, QStringLiteral("B-%1").arg(first), Customer),
                  .PosModified = true};
        return msOf(WaybillOutSave(m_connection, m_sale, m_doc, m_ledger, AmountDigits));
    }
    // Belongs to the waybill that outgoingWaybill() saved last and finds it by `wbillid`, so it
    // can't run before that save.
    double goodsWaybillForm()
    {
        ProviderParams values{{QStringLiteral("docnum"), m_sale.header.num},
                              {QStringLiteral("docdate"), m_sale.header.ondate},
                              {QStringLiteral("netto"), QStringLiteral("1000 kg")}};
        // The remaining form values are passed by name with a null value instead of being left
        // out.
        for (const char *empty : {"okud", "okdp", "appx", "appx2", "brutto", "att", "placecount", "shipkaid",
                                  "shipentid", "shipid", "dirid", "buhid", "shipkaaddrid", "shipkaaccid", "kaaddrid",
                                  "kaaccid"})
            values.append({QString::fromLatin1(empty), QVariant()});
        const Torg12Values form{.wbillid = m_sale.header.wbillid,
                                .form = values,
                                .keepsDefaults = true,
                                .okud = QStringLiteral("0330212")};
        return msOf(Torg12Save(m_connection, form));
    }
    // Every line of the sale just saved comes back.
    double customerReturn()
    {
        // The sold lines are copied out first, because the same table is then emptied and filled
        // with the returned ones.
        QList<DocPos> sold;
        for (m_doc.mdDet.first(); !m_doc.mdDet.eof(); m_doc.mdDet.next())
            sold.append(DocPosTable::read(m_doc.mdDet));
        m_doc.mdDet.emptyDataSet();
        for (const DocPos &sale : std::as_const(sold)) {
            DocPos back = sale;
            // The returned line gets an id of its own, while setShipment() below still points to
            // the sold line by the old `posid`.
            back.posid = m_doc.NextPosID();
            back.ondate = m_sale.header.ondate;
            m_doc.mdDet.append();
            DocPosTable::write(m_doc.mdDet, back);
            ReturnPositions::setShipment(m_doc.mdDet, TPos{sale.matid, sale.posid});
            m_doc.mdDet.post();
        }
        ReturnInValues values{.header = header(DocKind::ReturnIn, m_sale.header.num + u'R', Customer),
                              .PosModified = true};
        // Replaces the current time set by header() with one minute after the sale, so that the
        // return is dated later than the shipment it refers to.
        values.header.ondate = m_sale.header.ondate.addSecs(60);
        return msOf(ReturnInSave(m_connection, values, m_doc, AmountDigits));
    }
    double incomingWaybill()
    {
        // Goods come in here, so no batches are taken. nextGoods() has already moved on when the
        // number below is made: in the first round the goods are 1001 to 2000 and the number is
        // I-2001.
        fillPositions(nextGoods(), false);
        WaybillInValues values{.header = header(DocKind::WaybillIn, QStringLiteral("I-%1").arg(m_nextGoods), Supplier),
                               .PosModified = true};
        // The warehouse goes into the header as text, in `attnum`; openingBalance() does the same.
        values.header.attnum = QString::number(MainWarehouse);
        return msOf(WaybillInSave(m_connection, values, m_doc, AmountDigits));
    }
    double openingBalance()
    {
        fillPositions(nextGoods(), false);
        WBRestValues values{.header = header(DocKind::OpeningBalance, QStringLiteral("OB-%1").arg(m_nextGoods), {}),
                            .PosModified = true};
        values.header.attnum = QString::number(MainWarehouse);
        return msOf(WBRestSave(m_connection, values, m_doc, AmountDigits));
    }
    double supplierReturn()
    {
        // Goods leave the warehouse, so each position needs the batch it is taken from.
        fillPositions(nextGoods(), true);
        ReturnOutValues values{.header = header(DocKind::ReturnOut, QStringLiteral("RO-%1").arg(m_nextGoods), Supplier)};
        return msOf(ReturnOutSave(m_connection, values, true, m_doc, m_ledger, AmountDigits));
    }
    double movement()
    {
        // Takes the units from batches at the main warehouse and sends them to the shop, which
        // exists only because fillDatabase() added it.
        fillPositions(nextGoods(), true);
        MovementValues values{.header = header(DocKind::Movement, QStringLiteral("M-%1").arg(m_nextGoods), {}),
                              .sourceWid = MainWarehouse,
                              .destWid = Shop};
        return msOf(MovementSave(m_connection, values, true, m_doc, m_ledger, AmountDigits));
    }
    double writeOff()
    {
        fillPositions(nextGoods(), true);
        WriteOffValues values{.header = header(DocKind::WriteOff, QStringLiteral("WO-%1").arg(m_nextGoods), {}),
                              .sourceWid = MainWarehouse};
        return msOf(WriteOffSave(m_connection, values, true, m_doc, m_ledger, AmountDigits));
    }
    // Each goods item counted at nine of its ten.
    double inventory()
    {
        const int first = nextGoods();
        // The counted quantity is held in `discount`: 9 against the 10 in `amount`. Lines are
        // numbered from 1 to 1,000 whatever the first goods item is. The rows go straight into the
        // values, so m_doc is not touched.
        QList<GoodsRow> rows;
        for (int goods = first; goods < first + LineCount; ++goods)
            rows.append({.matid = goods,
                         .wid = MainWarehouse,
                         .amount = 10,
                         .price = 3,
                         .discount = 9,
                         .currid = 1,
                         .ondate = QDateTime::currentDateTime(),
                         .num = goods - first + 1});
        InventoryValues values{.header = header(DocKind::Inventory, QStringLiteral("INV-%1").arg(first), {}),
                               .wid = MainWarehouse,
                               .positions = rows};
        // header() marks documents as posted; the inventory is the one that is saved unposted.
        values.header.checked = false;
        return msOf(InventorySave(m_connection, values));
    }
    double contract()
    {
        const int first = nextGoods();
        QList<ContractLineRow> lines;
        for (int goods = first; goods < first + LineCount; ++goods)
            lines.append({.matid = goods, .amount = 5.0, .price = 3.0, .currid = 1});
        // A contract is described by named parameters instead of a WaybillHeader. This local
        // `header` hides the member function of the same name for the rest of the method.
        ProviderParams header{{QStringLiteral("doctype"), wtypeOf(DocKind::ContractIn)},
                              {QStringLiteral("kaid"), Supplier},
                              {QStringLiteral("ondate"), QDateTime::currentDateTime()},
                              {QStringLiteral("num"), QStringLiteral("C-%1").arg(first)},
                              {QStringLiteral("checked"), 1},
                              {QStringLiteral("deleted"), 0},
                              {QStringLiteral("currid"), 1},
                              {QStringLiteral("ismanualsumm"), 0},
                              {QStringLiteral("ismanualamount"), 0},
                              {QStringLiteral("isexternal"), 0}};
        // Fields with no value for this contract are still sent, as nulls.
        for (const char *empty : {"pdocid", "fpath", "notes", "personid", "todate", "summ", "amount"})
            header.append({QString::fromLatin1(empty), QVariant()});
        ContractValues values{.header = header, .lines = lines};
        return msOf(ContractSave(m_connection, values));
    }

    TdnSocketConnection &m_connection;
    ServerReservationPort m_port;
    // Used by the saves that take goods from batches: outgoing waybill, return to the supplier,
    // movement and write-off. Declared after m_port, since members are initialised in this order.
    ReservationLedger m_ledger;
    DocModel m_doc;
    WaybillOutValues m_sale;
    int m_nextGoods = 1;
};

int runBench(int runs)
{
    // Declared before `saves`, so it is destroyed after it and the connection that `saves` refers
    // to stays valid.
    BenchClient client(fillDatabase);
    TdmData &data = client.data();
    DocumentSaves saves(data.SConnection());
    const std::map<QString, double> medians = saves.measure(runs);
    std::printf("new documents of %d lines saved among %d goods, median of %d runs:\n", LineCount, GoodsCount, runs);
    bool met = true;
    // The map is ordered by name, so the contract is printed first, not the outgoing waybill that
    // was saved first.
    for (const auto &[kind, ms] : medians) {
        printFigure(kind, ms, TargetMs);
        // A miss does not stop the loop, so every figure is printed. Exactly 2,000 ms counts as a
        // miss.
        met = met && ms < TargetMs;
    }
    std::fflush(stdout);
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    return clientBenchMain(argc, argv, 3, runBench);
}
