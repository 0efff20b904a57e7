// Movements on a real server: what their save stores unposted and posted,
// posting and unposting them as their journal does, deleting them, a save
// the database refuses and its retry, the sort number, and a user to whom
// only one of the two warehouses is open.

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "docs/journal/posting/WaybillPosting.h"
#include "docs/model/DocModel.h"
#include "docs/movement/save/MovementSave.h"
#include "docs/rules/ReservationLedger.h"
#include "docs/rules/ServerReservationPort.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <gtest/gtest.h>

namespace {

// Handed to both the ledger and the save, so the two work with the same rounding.
constexpr int AmountDigits = -4;
// Not added by stockRows, which creates only the other two warehouses.
constexpr int Main = 1;
constexpr int FarStore = 2;
constexpr int ColdStore = 3;
constexpr int Keeper = 30;
constexpr int Driver = 31;
constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int Screw = 3;
constexpr int Gear = 4;
constexpr int Washer = 5;
// Batches that arrived at the main warehouse on 1 March: ten nuts (two
// batches, 6 and 4), five bolts, ten screws, eight gears, six washers.
constexpr int NutBatchA = 101;
constexpr int NutBatchB = 102;
constexpr int BoltBatch = 103;
constexpr int ScrewBatch = 104;
constexpr int GearBatch = 105;
constexpr int WasherBatch = 106;
// A posted movement of two washers from the main warehouse to the far store.
constexpr int WasherMovement = 50;
// The position of that movement, and at the same time the batch the two washers form at the far
// store.
constexpr int WasherMoved = 501;
// A storekeeper with every right on movements, to whom only the main warehouse is open.
constexpr int Clerk = 60;
const QString ClerkPassword = QStringLiteral("clerk-secret");

// The rows are loaded once for the whole suite, so what one test takes from stock is gone for the
// others. For that reason each test draws on goods of its own: nuts, bolts, screws, gears or
// washers. A new test needs its own goods too, or its remainders will depend on the order of the
// tests.
SeedBuilder stockRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(FarStore, "Far store");
    seed.warehouse(ColdStore, "Cold store");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.goods(Screw, "Screw");
    seed.goods(Gear, "Gear");
    seed.goods(Washer, "Washer");
    seed.employee(Keeper, "Keeper");
    seed.employee(Driver, "Driver");
    seed.supplier(20, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    seed.position(NutBatchA, 1, Nut, 6, 2);
    seed.position(NutBatchB, 1, Nut, 4, 2);
    seed.position(BoltBatch, 1, Bolt, 5, 3);
    seed.position(ScrewBatch, 1, Screw, 10, 1);
    seed.position(GearBatch, 1, Gear, 8, 4);
    seed.position(WasherBatch, 1, Washer, 6, 1);
    seed.arrive(1);
    // Leaves four of the six washers at the main warehouse and two at the far store from 5 March
    // on.
    seed.waybill(WasherMovement, SeedBuilder::Movement, "2024-03-05 10:00");
    seed.movementWarehouses(WasherMovement, Main, FarStore);
    seed.position(WasherMoved, WasherMovement, Washer, 2, 1);
    seed.move(WasherBatch, WasherMoved, 2, WasherMovement);
    seed.user(Clerk, "clerk").with("pass", TestServer::passwordHash(ClerkPassword));
    // All these rights are granted so that a refusal in the clerk's test comes from the closed
    // warehouse and not from a missing right.
    seed.grant(Clerk, QStringLiteral("TfmWaybillMov"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete
                   | SeedBuilder::Post);
    seed.allowWarehouses(Clerk, {Main});
    return seed;
}

// One movement dialog's data on its own connection.
struct Dialog
{
    // The ledger is built on the port, so port has to stay declared before ledger: members are
    // initialised in the order of their declaration.
    explicit Dialog(TdnSocketConnection &conn) : connection(conn), port(conn), ledger(port, AmountDigits)
    {
        // The same moment as the default of remain(), so the remainders read there include this
        // movement.
        values.ondate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
        values.sourceWid = Main;
        values.destWid = FarStore;
        values.personOut = Keeper;
        values.middlePerson = Driver;
        // add() does not set the flag, so it is set here. The save clears it, and a second save of
        // the same dialog then leaves the positions alone.
        values.PosModified = true;
        model.Header = {values.ondate, 1, 1, 1};
    }

    // A position of `amount` taken from the batches as given.
    void add(int matid, std::initializer_list<std::pair<int, double>> batches)
    {
        DocPos pos;
        // A number of the dialog only, replaced by the stored id when the save succeeds.
        pos.posid = model.NextPosID();
        pos.matid = matid;
        // Positions and turns are taken from the main warehouse whatever sourceWid a test sets
        // later.
        pos.wid = Main;
        pos.price = 2;
        pos.onvalue = 1;
        pos.currid = 1;
        // The amount is the sum of its batches, so the two cannot disagree: 6 from one batch and 1
        // from another make a position of 7.
        for (const auto &[batch, amount] : batches)
            pos.amount += amount;
        model.mdDet.append();
        DocPosTable::write(model.mdDet, pos);
        model.mdDet.post();
        // Seven pieces at the price of 2 add 14 to the total.
        values.SummAll += pos.amount * pos.price;
        for (const auto &[batch, amount] : batches) {
            model.mdWMatTurn.append();
            // The batch is the turn's posid and the position its sourceid. The 2 is the kind of a
            // reservation, and the save sends the kind afresh from isPosted.
            BatchTurnTable::write(model.mdWMatTurn, {batch, matid, Main, 2, pos.posid, amount});
            model.mdWMatTurn.post();
        }
    }
    // The save object lives for one call. What carries over to the next save is in the dialog's
    // values, tables and ledger, so calling this again saves the same movement once more.
    void save() { MovementSave(connection, values, model, ledger, AmountDigits).save(); }

    TdnSocketConnection &connection;
    ServerReservationPort port;
    ReservationLedger ledger;
    DocModel model;
    MovementValues values;
};

// Leaves the cursor behind the last row, so a caller that goes on reading the same rows has to
// call first() again.
QList<int> column(TDataSet &rows, QStringView name)
{
    QList<int> values;
    for (rows.first(); !rows.eof(); rows.next())
        values.append(rows.fieldByName(name)->asInteger());
    return values;
}

// Says yes to every question.
class YesPrompts : public PostingPrompts
{
public:
    bool confirm(const QString &) override { return true; }
    // Offers are noted but declined, unlike the confirmations above.
    bool offer(const QString &message, bool) override
    {
        told.append(message);
        return false;
    }
    void tell(const QString &message) override { told.append(message); }
    void showDependents(const QString &, const QList<DocsListRow> &rows) override { dependents = rows; }

    // Gathers the messages over the whole test, to be printed when a posting does not end as
    // expected.
    QStringList told;
    QList<DocsListRow> dependents;
};

class MovementStock : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // Runs once before the first test of the suite, and the database then keeps what each test
    // stores.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        // A failed assertion in SetUp keeps the test body from running, so no test starts without
        // a login.
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(own());
        // A second session for the checks, so that they read through another connection than the
        // one that saved.
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // Both connections are closed before the base class takes down its part, in the reverse
        // order of SetUp.
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    QString value(const QString &sql) { return adminRows(*admin, sql).value(0).value(0); }
    // Goods `matid` on hand at warehouse `wid` at the moment `when`.
    double remain(int matid, int wid, const char *when = "2024-03-10 12:00")
    {
        return value(QStringLiteral("select remain from sp_wmat_rest('%1', %2, %3)")
                         .arg(QLatin1StringView(when))
                         .arg(matid)
                         .arg(wid))
            .toDouble();
    }
    // The turns of movement `wbillid`: kind, batch, position, warehouse, amount,
    // date; each row's position is the movement's own.
    QList<QStringList> turnsOf(int wbillid)
    {
        // The cast makes whole amounts come back as "6" without decimals, so they can be compared
        // as text. Sorting by kind puts issues (-1) first, then arrivals (1), then reservations
        // (2), and within a kind the lower batch id first.
        return adminRows(*admin, QStringLiteral("select t.turntype, t.posid, t.sourceid, t.wid, cast(t.amount as integer), t.ondate "
                                                "from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                                "where d.wbillid = %1 order by t.turntype, t.posid, t.turnid")
                                     .arg(wbillid));
    }
    QList<int> positionsOf(int wbillid)
    {
        return column(*OpenProvider(*admin, QStringLiteral("pWaybillDet_Get"), {{QStringLiteral("wbillid"), wbillid}}),
                      u"posid");
    }
    WaybillPosting::Outcome toggle(int wbillid)
    {
        // The row is read anew on each call, so the posting sees the current state: the first call
        // posts the movement and the second unposts it.
        const auto row = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), wbillid}});
        const PostedWaybill movement = PostedWaybillOfRow(
            PostedWaybill::Movement, [&row](QStringView field) { return row->fieldByName(field)->value(); });
        return WaybillPosting(own(), prompts).DoCheck(movement);
    }
    QList<int> listed(TdnSocketConnection &connection)
    {
        // The range spans 2024 and so takes in the seeded movement of 5 March.
        return column(*OpenProvider(connection, QStringLiteral("pWayBillMov_List"),
                                    {{QStringLiteral("wtype"), 4},
                                     {QStringLiteral("fromdate"), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                     {QStringLiteral("todate"), QDateTime(QDate(2024, 12, 31), QTime(23, 59))},
                                     {QStringLiteral("in_checked"), -1}}),
                      u"wbillid");
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    YesPrompts prompts;
};

TEST_F(MovementStock, ASavedMovementIsPostedUnpostedAndDeletedMovingItsGoodsBetweenTheWarehouses)
{
    Dialog dialog(own());
    dialog.values.num = QStringLiteral("M-1");
    // Seven nuts: the whole first batch and one of the four in the second, so that one position
    // has two turns.
    dialog.add(Nut, {{NutBatchA, 6}, {NutBatchB, 1}});
    ASSERT_NO_THROW(dialog.save());
    const int id = dialog.values.ID;
    const QList<int> positions = positionsOf(id);
    ASSERT_EQ(positions.size(), 1);
    const QString pos = QString::number(positions[0]);
    const QString stamp = QStringLiteral("2024-03-10T12:00:00.000");
    EXPECT_EQ(turnsOf(id), (QList<QStringList>{{"2", QString::number(NutBatchA), pos, "1", "6", stamp},
                                               {"2", QString::number(NutBatchB), pos, "1", "1", stamp}}))
        << "unposted, only reservations at the source";
    // A reservation does not lower the remainder, so all ten nuts still count at the source.
    EXPECT_EQ(remain(Nut, Main), 10);
    EXPECT_EQ(value(QStringLiteral("select sourcewid || ' ' || destwid || ' ' || personid from waybillmove "
                                   "where wbillid = %1").arg(id)),
              QStringLiteral("1 2 %1").arg(Driver));

    EXPECT_EQ(toggle(id), WaybillPosting::Outcome::Posted) << prompts.told.join(u'\n').toStdString();
    // The two reservations have become issues, and one arrival of 6 + 1 = 7 has joined them. The
    // arrival names the position as its own batch, since the goods form a new batch at the
    // destination.
    EXPECT_EQ(turnsOf(id), (QList<QStringList>{{"-1", QString::number(NutBatchA), pos, "1", "6", stamp},
                                               {"-1", QString::number(NutBatchB), pos, "1", "1", stamp},
                                               {"1", pos, pos, "2", "7", stamp}}));
    // 10 - 7 = 3 stay at the source.
    EXPECT_EQ(remain(Nut, Main), 3);
    EXPECT_EQ(remain(Nut, FarStore), 7);
    EXPECT_EQ(remain(Nut, FarStore, "2024-03-10 11:59"), 0) << "the goods arrive when they leave";

    EXPECT_EQ(toggle(id), WaybillPosting::Outcome::Unposted) << prompts.told.join(u'\n').toStdString();
    // The arrival is gone and the issues are reservations again, with the same batches, amounts
    // and date as before posting.
    EXPECT_EQ(turnsOf(id), (QList<QStringList>{{"2", QString::number(NutBatchA), pos, "1", "6", stamp},
                                               {"2", QString::number(NutBatchB), pos, "1", "1", stamp}}));
    EXPECT_EQ(remain(Nut, Main), 10);
    EXPECT_EQ(remain(Nut, FarStore), 0);

    ASSERT_NO_THROW(RunInTransaction(own(), [&] {
        ExecuteProvider(own(), QStringLiteral("pWaybill_Del"), {{QStringLiteral("wbillid"), id}, {QStringLiteral("wtype"), 4}});
    }));
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(id)), "0");
    EXPECT_EQ(value(QStringLiteral("select count(*) from wmatturn where sourceid = %1").arg(pos)), "0");
    // With the movement deleted, nothing may stay reserved for nuts at the main warehouse, where
    // seven were held.
    EXPECT_EQ(value(QStringLiteral("select rsv from sp_wmat_rest('2024-03-10 12:00', %1, 1)").arg(Nut)).toDouble(), 0);
}

TEST_F(MovementStock, AMovementSavedPostedTakesFromTheSourceAndArrivesAtTheDestinationOnItsDate)
{
    Dialog dialog(own());
    dialog.values.num = QStringLiteral("M-2");
    dialog.values.isPosted = true;
    dialog.add(Bolt, {{BoltBatch, 3}});
    ASSERT_NO_THROW(dialog.save());
    // Five bolts less three. Here the save itself writes the issue and the arrival, with no
    // posting step from the journal.
    EXPECT_EQ(remain(Bolt, Main), 2);
    EXPECT_EQ(remain(Bolt, FarStore), 3);
    EXPECT_EQ(remain(Bolt, FarStore, "2024-03-10 11:59"), 0);
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(dialog.values.ID)), "1");

    // After the save the dialog holds the position under its stored id.
    dialog.model.mdWMatTurn.first();
    // The id comes from the database and is compared with the batch row and the position in
    // memory, which shows that both were renumbered alike.
    const int stored = positionsOf(dialog.values.ID).value(0);
    EXPECT_EQ(BatchTurnTable::read(dialog.model.mdWMatTurn).sourceid, stored);
    dialog.model.mdDet.first();
    EXPECT_EQ(DocPosTable::read(dialog.model.mdDet).posid, stored);
}

TEST_F(MovementStock, ASaveTheDatabaseRefusesLeavesTheDialogAsBeforeAndTheRetryStoresEverythingOnce)
{
    Dialog dialog(own());
    dialog.values.num = QStringLiteral("M-3");
    dialog.values.isPosted = true;
    // The first position asks for more than the batch holds. The second would be possible by
    // itself, and it too must be absent after the refusal.
    dialog.add(Screw, {{ScrewBatch, 50}});
    dialog.add(Screw, {{ScrewBatch, 2}});
    const MovementValues valuesBefore = dialog.values;
    const auto rowsOf = [](TDataSet &table) {
        QList<BatchTurn> rows;
        for (table.first(); !table.eof(); table.next())
            rows.append(BatchTurnTable::read(table));
        return rows;
    };
    // Taken after both positions were added and compared below row by row, which includes the
    // sourceid still holding the dialog's own number.
    const QList<BatchTurn> turnsBefore = rowsOf(dialog.model.mdWMatTurn);

    EXPECT_ANY_THROW(dialog.save()) << "fifty screws of a batch of ten";
    // Covers the ID and the sort number as well: both were 0 before the save and have to be 0
    // again.
    EXPECT_EQ(dialog.values, valuesBefore);
    EXPECT_EQ(rowsOf(dialog.model.mdWMatTurn), turnsBefore);
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-3'")), "0");

    // The position and its batch row are corrected together, because the stored amount of a
    // position has to match the turns it is made of.
    dialog.model.mdDet.first();
    dialog.model.mdDet.edit();
    dialog.model.mdDet.fieldByName(u"amount")->setAsFloat(5);
    dialog.model.mdDet.post();
    dialog.model.mdWMatTurn.first();
    dialog.model.mdWMatTurn.edit();
    dialog.model.mdWMatTurn.fieldByName(u"amount")->setAsFloat(5);
    dialog.model.mdWMatTurn.post();
    ASSERT_NO_THROW(dialog.save());
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-3'")), "1");
    const QList<int> positions = positionsOf(dialog.values.ID);
    ASSERT_EQ(positions.size(), 2);
    // Every turn points at a position of the movement: two issues and two arrivals.
    EXPECT_EQ(value(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                   "where d.wbillid = %1").arg(dialog.values.ID)),
              "4");
    // 10 - 5 - 2 = 3 are left, and 5 + 2 = 7 have arrived.
    EXPECT_EQ(remain(Screw, Main), 3);
    EXPECT_EQ(remain(Screw, FarStore), 7);
}

TEST_F(MovementStock, SavingAgainKeepsTheSortNumberAndUntouchedPositions)
{
    Dialog dialog(own());
    dialog.values.num = QStringLiteral("M-4");
    dialog.add(Gear, {{GearBatch, 2}});
    ASSERT_NO_THROW(dialog.save());
    // The text is built after the first save, when the ID is known, and serves again after the
    // second one.
    const QString sortNumberOf = QStringLiteral("select defnum from waybilllist where wbillid = %1").arg(dialog.values.ID);
    const QString first = value(sortNumberOf);
    const QList<int> positions = positionsOf(dialog.values.ID);

    // Another movement takes the next sort number in between. If the second save of the first
    // movement drew a new number, it would differ from the one noted above.
    Dialog later(own());
    later.values.num = QStringLiteral("M-5");
    later.add(Gear, {{GearBatch, 1}});
    ASSERT_NO_THROW(later.save());
    EXPECT_GT(value(QStringLiteral("select defnum from waybilllist where wbillid = %1").arg(later.values.ID)).toInt(),
              first.toInt());

    // Only header values change from here on. PosModified is still false from the first save, so
    // the turns are rewritten for the new warehouse while the positions keep their ids.
    dialog.values.reason = QStringLiteral("Restock");
    dialog.values.destWid = ColdStore;
    dialog.values.isPosted = true;
    dialog.values.Modified = true;
    ASSERT_NO_THROW(dialog.save());
    EXPECT_EQ(value(sortNumberOf), first);
    EXPECT_EQ(positionsOf(dialog.values.ID), positions) << "positions not touched stay as stored";
    EXPECT_EQ(value(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(dialog.values.ID)),
              "Restock");
    EXPECT_EQ(remain(Gear, ColdStore), 2);
    // 8 - 2 = 6: the gear reserved by the other movement still counts as on hand.
    EXPECT_EQ(remain(Gear, Main), 6) << "M-5 only reserves its gear";
}

// The clerk may work with the main warehouse only: a movement to or from
// another is neither listed, nor read, stored, posted, unposted nor deleted.
TEST_F(MovementStock, AUserToWhomOnlyOneWarehouseIsOpenIsRefusedEverywhere)
{
    auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // The administrator does see the movement, so its absence from the clerk's list is due to the
    // clerk's warehouses and not to the dates or the filter.
    EXPECT_TRUE(listed(*admin).contains(WasherMovement));
    EXPECT_FALSE(listed(*clerk).contains(WasherMovement));
    EXPECT_TRUE(OpenProvider(*clerk, QStringLiteral("pWayBillMove_Get"), {{QStringLiteral("wbillid"), WasherMovement}})
                    ->isEmpty());

    const ProviderParams movement{{QStringLiteral("wbillid"), WasherMovement}};
    const ProviderParams unposting{{QStringLiteral("wbillid"), WasherMovement}, {QStringLiteral("turntype"), 2}};
    const ProviderParams deleting{{QStringLiteral("wbillid"), WasherMovement}, {QStringLiteral("wtype"), 4}};
    const std::pair<const char *, ProviderParams> calls[] = {
        {"pWMatTurnType_Upd", unposting}, {"pWaybillCheck_Set0", movement}, {"pWaybill_Del", deleting},
        {"pWayBillMove_Del", movement},   {"pWMatTurn_Del", movement},      {"pWayBillMove_Arrive", movement},
    };
    // Each provider runs in a transaction of its own, so one refusal does not decide the outcome
    // of the next call.
    for (const auto &[provider, params] : calls) {
        EXPECT_ANY_THROW(RunInTransaction(*clerk, [&] { ExecuteProvider(*clerk, QLatin1StringView(provider), params); }))
            << provider;
    }
    // None of the six calls left a trace: the two washers are still at the far store and the
    // movement is still posted.
    EXPECT_EQ(remain(Washer, FarStore), 2);
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(WasherMovement)), "1");

    // The dialog works on the clerk's connection, so its save runs under the clerk's rights.
    Dialog dialog(*clerk);
    dialog.values.num = QStringLiteral("M-6");
    dialog.add(Washer, {{WasherBatch, 1}});
    EXPECT_ANY_THROW(dialog.save()) << "to the far store";
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-6'")), "0");

    // The same dialog can be used again because the refused save put its values back. Now the
    // closed warehouse is the source, so both directions are covered.
    dialog.values.destWid = Main;
    dialog.values.sourceWid = FarStore;
    EXPECT_ANY_THROW(dialog.save()) << "from the far store";
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-6'")), "0");
}

} // namespace
