// Movements on a real server, made in their editor: what their save stores
// unposted and posted, posting and unposting them as their journal does,
// deleting them, a save the database refuses and its retry, the sort number,
// equal warehouses, and a user to whom only one of the two warehouses is open.

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/posting/WaybillPosting.h"
#include "common/LangText.h"
#include "documents/movement/EditWaybillMov.h"
#include "documents/rules/ServerReservationPort.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// stockRows() adds warehouses 2 to 4 only, so the database must hold warehouse 1 without it.
constexpr int Main = 1;
constexpr int FarStore = 2;
constexpr int ColdStore = 3;
// Another warehouse named as the far store.
constexpr int NamesakeStore = 4;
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
// The movement's single position. Its two washers leave four of the six at the main warehouse.
constexpr int WasherMoved = 501;
// A storekeeper with every right on movements, to whom only the main warehouse is open.
constexpr int Clerk = 60;
// The seed stores only the hash of this password; the clerk's test logs in with the plain text.
const QString ClerkPassword = QStringLiteral("clerk-secret");

// The stock every test starts from. With the washer movement applied, the main warehouse has 10
// nuts, 5 bolts, 10 screws, 8 gears and 4 washers, and the far store has 2 washers. Tests check
// absolute amounts against these numbers, so changing a quantity here means recalculating them
// there.
SeedBuilder stockRows()
{
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.warehouse(FarStore, "Far store");
    seed.warehouse(ColdStore, "Cold store");
    seed.warehouse(NamesakeStore, "Far store");
    seed.goods(Nut, "Nut");
    seed.goods(Bolt, "Bolt");
    seed.goods(Screw, "Screw");
    seed.goods(Gear, "Gear");
    seed.goods(Washer, "Washer");
    seed.employee(Keeper, "Keeper");
    seed.employee(Driver, "Driver");
    seed.supplier(20, "Supplier");
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-01 10:00", 20);
    // The nuts come in two batches so that one movement can take from both: 6 and 4 make the 10
    // the tests expect.
    seed.position(NutBatchA, 1, Nut, 6, 2);
    seed.position(NutBatchB, 1, Nut, 4, 2);
    seed.position(BoltBatch, 1, Bolt, 5, 3);
    seed.position(ScrewBatch, 1, Screw, 10, 1);
    seed.position(GearBatch, 1, Gear, 8, 4);
    seed.position(WasherBatch, 1, Washer, 6, 1);
    seed.arrive(1);
    seed.waybill(WasherMovement, SeedBuilder::Movement, "2024-03-05 10:00");
    seed.movementWarehouses(WasherMovement, Main, FarStore);
    seed.position(WasherMoved, WasherMovement, Washer, 2, 1);
    seed.move(WasherBatch, WasherMoved, 2, WasherMovement);
    seed.user(Clerk, "clerk").with("pass", TestServer::passwordHash(ClerkPassword));
    // The clerk gets the full set of rights on movements, so a refusal in the clerk's test comes
    // from the closed warehouse and not from a missing right.
    seed.grant(Clerk, QStringLiteral("TfmWaybillMov"),
               SeedBuilder::View | SeedBuilder::Insert | SeedBuilder::Modify | SeedBuilder::Delete
                   | SeedBuilder::Post);
    seed.allowWarehouses(Clerk, {Main});
    return seed;
}

// The movement editor as a user fills it, on its own connection.
class Editor : public TfrmEditWaybillMov
{
public:
    // Opens a new movement (id 0) that needs only a number and goods to be saved. A test that
    // wants a stored movement calls setid() again with its id.
    explicit Editor(TdnSocketConnection &connection)
    {
        setConnection(&connection);
        SetParentName(QStringLiteral("fmWaybill"));
        SetOnDate(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        setid(0);
        // Noon matters to the checks: remain() looks at 12:00 by default, and at 11:59 the goods
        // must not have arrived yet.
        edTime->setTime(QTime(12, 0));
        lcbWHouseOut->SetKeyValue(Main);
        lcbWHouseIn->SetKeyValue(FarStore);
        lcbPersonNameOut->SetKeyValue(Keeper);
        lcbMiddlePerson->SetKeyValue(Driver);
        // Movements are saved unposted unless the test ticks this box before press().
        chbPosting->setChecked(false);
        ActionListUpdate();
    }

    // A position taking the amounts given of the batches given, as the
    // position editor writes one.
    void add(int matid, std::initializer_list<std::pair<int, double>> batches)
    {
        // Writes one position and one turn per batch, linked by the position's id. For example,
        // add(Bolt, {{BoltBatch, 3}}) gives a position of 3 and a single turn of 3 from that
        // batch. Nothing here compares the amount with the stock, which lets a test ask for more
        // than a batch has.
        DocPos pos;
        // A working id only: after a save the dialog holds the stored id instead, in the position
        // and in its turns.
        pos.posid = Doc.NextPosID();
        pos.matid = matid;
        pos.wid = Main;
        pos.price = 2;
        pos.onvalue = 1;
        pos.currid = 1;
        // The amounts are summed before the row is written, so the position equals the total of
        // its turns.
        for (const auto &[batch, amount] : batches)
            pos.amount += amount;
        Doc.mdDet.append();
        DocPosTable::write(Doc.mdDet, pos);
        Doc.mdDet.post();
        for (const auto &[batch, amount] : batches) {
            Doc.mdWMatTurn.append();
            // In a turn, the first id is the batch taken from and pos.posid is the position taking
            // it; they come back as posid and sourceid.
            BatchTurnTable::write(Doc.mdWMatTurn, {batch, matid, Main, 2, pos.posid, amount});
            Doc.mdWMatTurn.post();
        }
        // The document's total is worked out again once the new rows are in.
        GetSummAll();
    }
    // Confirm (mrOk) or Apply (mrYes); whether the dialog would close.
    bool press(int modalResult)
    {
        // The actions are brought up to date first, so that closing is judged on the rows and
        // fields as the test has just left them. False does not always mean a refused save: Apply
        // stores the movement and keeps the dialog open, so it returns false as well.
        ActionListUpdate();
        return FormCloseQuery(modalResult);
    }
    using TfrmEditWaybillMov::ActionListUpdate;
};

// Reads the whole table in its own order and leaves the cursor at the end. Code that edits a row
// afterwards must move to it first.
QList<BatchTurn> rowsOf(TDataSet &table)
{
    QList<BatchTurn> rows;
    for (table.first(); !table.eof(); table.next())
        rows.append(BatchTurnTable::read(table));
    return rows;
}

// Works on the dialog's position table, so it gives working ids before a save and stored ids after
// it. It also leaves the cursor at the end.
QList<int> posidsOf(TDataSet &table)
{
    QList<int> ids;
    for (table.first(); !table.eof(); table.next())
        ids.append(table.fieldByName(u"posid")->asInteger());
    return ids;
}

// Collects one integer field of every row, in the order the provider returned them; an empty set
// gives an empty list.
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
    // Unlike confirm(), an offer is answered with no. Its text joins the told messages, which the
    // tests print when an outcome is not the expected one.
    bool offer(const QString &message, bool) override
    {
        told.append(message);
        return false;
    }
    void tell(const QString &message) override { told.append(message); }
    // Keeps the rows instead of opening a list, since no user is there to close it.
    void showDependents(const QString &, const QList<DocsListRow> &rows) override { dependents = rows; }

    QStringList told;
    QList<DocsListRow> dependents;
};

// Each test works through two logins: own() is the session whose editor and posting are tested,
// while admin reads the results from the database as a separate session. Results are therefore
// checked as stored, not as the dialog shows them.
class MovementStock : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // The rows are seeded once, when the suite starts. SetUp() below opens new sessions but puts
    // no stock back, so a new test should use its own goods or read the stock before it acts.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        // An assertion and not an expectation, because the profile and every later step need a
        // session that is logged in.
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(own());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        // Both connections are let go before the base class takes down what they were set up on.
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    QString value(const QString &sql) { return adminRows(*admin, sql).value(0).value(0); }
    // Goods `matid` on hand at warehouse `wid` at the moment `when`.
    double remain(int matid, int wid, const char *when = "2024-03-10 12:00")
    {
        // No row for the goods at that warehouse reads as 0. Reserved goods still count as on hand
        // here: ten nuts with all ten reserved give 10.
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
        return adminRows(*admin, QStringLiteral("select t.turntype, t.posid, t.sourceid, t.wid, cast(t.amount as integer), t.ondate "
                                                "from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                                "where d.wbillid = %1 order by t.turntype, t.posid, t.turnid")
                                     .arg(wbillid));
    }
    QList<int> positionsOf(int wbillid)
    {
        // Asks the provider and not the dialog, so these are the ids the database gave the
        // positions.
        return column(*OpenProvider(*admin, QStringLiteral("pWaybillDet_Get"), {{QStringLiteral("wbillid"), wbillid}}),
                      u"posid");
    }
    WaybillPosting::Outcome toggle(int wbillid)
    {
        // The row is read anew on each call, because DoCheck decides by the state it is handed.
        // Two calls in a row therefore post the movement and then unpost it.
        const auto row = OpenProvider(own(), QStringLiteral("pWaybill_Get"), {{QStringLiteral("wbillid"), wbillid}});
        const PostedWaybill movement = PostedWaybillOfRow(
            DocKind::Movement, [&row](QStringView field) { return row->fieldByName(field)->value(); });
        return WaybillPosting(own(), prompts).DoCheck(movement);
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    YesPrompts prompts;
};

// Follows one movement of all ten nuts through its whole life. Each stage checks both the turns
// and the stock, as a change could get one right and the other wrong.
TEST_F(MovementStock, AMovementMadeFromBatchesIsSavedPostedUnpostedAndDeleted)
{
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-1"));
    // Passes batch ids, not goods ids. Each batch becomes a position of its own with everything
    // free in it, here 6 and 4.
    editor.AddMats(QStringLiteral("%1,%2").arg(NutBatchA).arg(NutBatchB));
    ASSERT_EQ(posidsOf(editor.Doc.mdDet).size(), 2) << "a position per batch, of its free rest";
    editor.ActionListUpdate();
    EXPECT_FALSE(editor.lcbWHouseOut->isEnabled()) << "the source is fixed once goods are listed";
    EXPECT_FALSE(editor.press(mrYes)) << messageTexts().join(u'\n').toStdString();
    // The id has to be looked up by number, since after Apply the dialog has already moved on to
    // the next new movement.
    const int id = value(QStringLiteral("select wbillid from waybilllist where num = 'M-1'")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(editor.ID, 0) << "Apply on a new movement leaves the next new one";
    EXPECT_TRUE(editor.Doc.mdDet.isEmpty());
    // Adds up the turns by kind and warehouse, so the two positions of 6 and 4 show as one row of
    // 10. Amounts are positive in both directions; the kind tells an issue (-1) from an arrival
    // (1) and a reservation (2).
    const QString byKind = QStringLiteral("select t.turntype, t.wid, sum(t.amount) from wmatturn t "
                                          "join waybilldet d on d.posid = t.sourceid where d.wbillid = %1 "
                                          "group by t.turntype, t.wid order by 1, 2").arg(id);
    EXPECT_EQ(adminRows(*admin, byKind), (QList<QStringList>{{"2", "1", "10.0000"}})) << "unposted, reserved only";
    EXPECT_EQ(remain(Nut, Main), 10);
    EXPECT_EQ(value(QStringLiteral("select sourcewid || ' ' || destwid || ' ' || personid from waybillmove "
                                   "where wbillid = %1").arg(id)),
              QStringLiteral("1 2 %1").arg(Driver));

    EXPECT_EQ(toggle(id), WaybillPosting::Outcome::Posted) << prompts.told.join(u'\n').toStdString();
    // Posting replaces the reservation: no row of kind 2 is left, and the ten nuts are issued at
    // warehouse 1 and arrive at warehouse 2.
    EXPECT_EQ(adminRows(*admin, byKind), (QList<QStringList>{{"-1", "1", "10.0000"}, {"1", "2", "10.0000"}}));
    EXPECT_EQ(remain(Nut, Main), 0);
    EXPECT_EQ(remain(Nut, FarStore), 10);
    EXPECT_EQ(remain(Nut, FarStore, "2024-03-10 11:59"), 0) << "the goods arrive when they leave";

    EXPECT_EQ(toggle(id), WaybillPosting::Outcome::Unposted) << prompts.told.join(u'\n').toStdString();
    // Unposting must bring back the reservation as it was, not merely remove the issue and the
    // arrival.
    EXPECT_EQ(adminRows(*admin, byKind), (QList<QStringList>{{"2", "1", "10.0000"}}));
    EXPECT_EQ(remain(Nut, Main), 10);
    EXPECT_EQ(remain(Nut, FarStore), 0);

    ASSERT_NO_THROW(RunInTransaction(own(), [&] {
        ExecuteProvider(own(), QStringLiteral("pWaybill_Del"), {{QStringLiteral("wbillid"), id}, {QStringLiteral("wtype"), 4}});
    }));
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where wbillid = %1").arg(id)), "0");
    // The reservation must go with the movement; otherwise the ten nuts would stay held for a
    // document that no longer exists.
    EXPECT_EQ(value(QStringLiteral("select rsv from sp_wmat_rest('2024-03-10 12:00', %1, 1)").arg(Nut)).toDouble(), 0);
}

TEST_F(MovementStock, AMovementFromBatchesWhoseClaimIsRefusedHoldsNothingAndTellsTheUserWhy)
{
    // Another dialog of the session gives back 3 of the second nut batch to
    // the session's own view: the batch looks 7 free here, but only 4 can
    // be claimed for every session.
    ServerReservationPort otherDialog(own());
    otherDialog.Rsv_Add(NutBatchB, Nut, Main, false, -3);
    // Counts the reservations held under this client's id, so those of other sessions do not
    // disturb the numbers.
    const auto heldByTheSession = [this] {
        return column(*OpenProvider(own(), QStringLiteral("pSysRsv_List"), {}), u"addr")
            .count(dataModule->ClientID());
    };
    // The one row is the other dialog's -3.
    ASSERT_EQ(heldByTheSession(), 1);

    Editor editor(own());
    // The first batch can be claimed, but the second asks for 7 where 4 can be had. The whole list
    // must then fail: the first claim is given back and the bolts are not added either.
    editor.AddMats(QStringLiteral("%1,%2,%3").arg(NutBatchA).arg(NutBatchB).arg(BoltBatch));

    EXPECT_TRUE(editor.Doc.mdDet.isEmpty());
    EXPECT_TRUE(editor.Doc.mdWMatTurn.isEmpty());
    EXPECT_TRUE(editor.mdTmpIds.rows().isEmpty());
    EXPECT_EQ(heldByTheSession(), 1) << "nothing of the first batch stays claimed";
    // One message for the whole list, and it names the goods and the batch that could not be
    // claimed.
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts().first().startsWith(QStringLiteral("Nut: Rsv_Add: batch %1 ").arg(NutBatchB)))
        << messageTexts().first().toStdString();

    // Removing the -3 makes the second batch look 4 free again, which can be claimed. The count
    // below is then 3, one row per batch, with none left from the other dialog.
    otherDialog.dropAll();
    editor.AddMats(QStringLiteral("%1,%2,%3").arg(NutBatchA).arg(NutBatchB).arg(BoltBatch));
    EXPECT_EQ(posidsOf(editor.Doc.mdDet).size(), 3) << "with the stock as it looks, all three are claimed";
    EXPECT_EQ(heldByTheSession(), 3);
}

TEST_F(MovementStock, AMovementSavedPostedTakesFromTheSourceAndArrivesAtTheDestinationOnItsDate)
{
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-2"));
    // With the box ticked, one press stores the movement and posts it, with no separate toggle. Of
    // the 5 bolts, 2 stay and 3 arrive.
    editor.chbPosting->setChecked(true);
    editor.add(Bolt, {{BoltBatch, 3}});
    ASSERT_TRUE(editor.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(remain(Bolt, Main), 2);
    EXPECT_EQ(remain(Bolt, FarStore), 3);
    EXPECT_EQ(remain(Bolt, FarStore, "2024-03-10 11:59"), 0);
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(editor.ID)), "1");

    // After the save the dialog holds the position under its stored id.
    const int stored = positionsOf(editor.ID).value(0);
    // Both tables must take over the stored id. If a turn kept the working id, a later save from
    // the same dialog would link it to a position that does not exist.
    EXPECT_EQ(posidsOf(editor.Doc.mdDet), QList<int>{stored});
    ASSERT_EQ(rowsOf(editor.Doc.mdWMatTurn).size(), 1);
    EXPECT_EQ(rowsOf(editor.Doc.mdWMatTurn)[0].sourceid, stored);
}

TEST_F(MovementStock, ASaveTheDatabaseRefusesLeavesTheDialogAsBeforeAndTheRetryStoresEverythingOnce)
{
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-3"));
    editor.chbPosting->setChecked(true);
    editor.add(Screw, {{ScrewBatch, 50}});
    editor.add(Screw, {{ScrewBatch, 2}});
    // Values, positions and turns are copied before the press, to prove that a refused save
    // changes none of them, the working ids included.
    const MovementValues valuesBefore = editor.Values();
    const QList<int> positionsBefore = posidsOf(editor.Doc.mdDet);
    const QList<BatchTurn> turnsBefore = rowsOf(editor.Doc.mdWMatTurn);

    EXPECT_FALSE(editor.press(mrOk)) << "fifty screws of a batch of ten";
    EXPECT_FALSE(messages.isEmpty());
    EXPECT_EQ(editor.Values(), valuesBefore);
    EXPECT_EQ(posidsOf(editor.Doc.mdDet), positionsBefore);
    EXPECT_EQ(rowsOf(editor.Doc.mdWMatTurn), turnsBefore);
    // The positions must still count as changed, or the retry could leave them out.
    EXPECT_TRUE(editor.State().positionsChanged());
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-3'")), "0");

    // Corrects the first position and its turn together, from 50 to 5, since the two amounts have
    // to agree. The casts give the two tables one pointer type for the list.
    for (TDataSet *table : {static_cast<TDataSet *>(&editor.Doc.mdDet), static_cast<TDataSet *>(&editor.Doc.mdWMatTurn)}) {
        table->first();
        table->edit();
        table->fieldByName(u"amount")->setAsFloat(5);
        table->post();
    }
    ASSERT_TRUE(editor.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-3'")), "1");
    ASSERT_EQ(positionsOf(editor.ID).size(), 2);
    // Every turn points at a position of the movement: two issues and two arrivals.
    EXPECT_EQ(value(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                   "where d.wbillid = %1").arg(editor.ID)),
              "4");
    // 5 and 2 screws were moved, so 3 of 10 remain. A row stored twice by the retry would show up
    // here and in the count above.
    EXPECT_EQ(remain(Screw, Main), 3);
    EXPECT_EQ(remain(Screw, FarStore), 7);
}

// The positions and turns of a long movement go in several packets of rows:
// a refusal in the last one stores nothing of the packets before it, and the
// retry stores every position and turn once.
TEST_F(MovementStock, ALongMovementRefusedInItsLastPacketStoresNothingAndTheRetryStoresEachRowOnce)
{
    // 400 lines of 0.005 make 2 screws in all, so the movement is long without needing much stock.
    constexpr int Lines = 400;
    // Read beforehand, so the last check holds however many screws are left when this test starts.
    const double screwsBefore = remain(Screw, Main);
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-LONG"));
    editor.chbPosting->setChecked(true);
    for (int line = 0; line < Lines; ++line)
        editor.add(Screw, {{ScrewBatch, 0.005}});
    // In the turns table posid is the batch. Spoiling only the last row makes the refusal come
    // after the earlier rows have been sent.
    const auto lastBatchBecomes = [&editor](int batch) {
        editor.Doc.mdWMatTurn.last();
        editor.Doc.mdWMatTurn.edit();
        editor.Doc.mdWMatTurn.fieldByName(u"posid")->setAsInteger(batch);
        editor.Doc.mdWMatTurn.post();
    };
    // Screws cannot be taken from the bolts' batch: the database refuses that turn.
    lastBatchBecomes(BoltBatch);
    EXPECT_FALSE(editor.press(mrOk));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-LONG'")), "0");
    // No other position in this suite has the amount 0.005, so the count finds leftovers of this
    // movement even without its header.
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilldet where matid = %1 and amount = 0.005").arg(Screw)),
              "0");

    lastBatchBecomes(ScrewBatch);
    ASSERT_TRUE(editor.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(positionsOf(editor.ID).size(), Lines);
    // Issues and arrivals are counted apart: one total of 800 could hide a missing issue behind a
    // doubled arrival.
    EXPECT_EQ(value(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                   "where d.wbillid = %1 and t.turntype = -1").arg(editor.ID)),
              QString::number(Lines));
    EXPECT_EQ(value(QStringLiteral("select count(*) from wmatturn t join waybilldet d on d.posid = t.sourceid "
                                   "where d.wbillid = %1 and t.turntype = 1").arg(editor.ID)),
              QString::number(Lines));
    EXPECT_DOUBLE_EQ(remain(Screw, Main), screwsBefore - 2);
}

TEST_F(MovementStock, SavingAgainKeepsTheSortNumberAndUntouchedPositions)
{
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-4"));
    editor.add(Gear, {{GearBatch, 2}});
    ASSERT_TRUE(editor.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    const int id = editor.ID;
    const QString sortNumberOf = QStringLiteral("select defnum from waybilllist where wbillid = %1").arg(id);
    const QString first = value(sortNumberOf);
    const QList<int> positions = positionsOf(id);

    // A second movement saved in between must get a higher sort number. If the first were numbered
    // anew when saved again, the check below would see it change.
    Editor later(own());
    later.edNum1->setText(QStringLiteral("M-5"));
    later.add(Gear, {{GearBatch, 1}});
    ASSERT_TRUE(later.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    EXPECT_GT(value(QStringLiteral("select defnum from waybilllist where wbillid = %1").arg(later.ID)).toInt(),
              first.toInt());

    Editor again(own());
    // Loads the stored movement over the new one the constructor began.
    again.setid(id);
    EXPECT_EQ(again.lcbWHouseIn->KeyValue(), FarStore);
    EXPECT_EQ(again.lcbPersonNameOut->KeyValue(), Keeper);
    EXPECT_EQ(again.lcbMiddlePerson->KeyValue(), Driver);
    again.edReason->setText(QStringLiteral("Restock"));
    // Only the header changes: reason, destination and posting. The goods must arrive at the new
    // destination although the position itself is not touched.
    again.lcbWHouseIn->SetKeyValue(ColdStore);
    again.chbPosting->setChecked(true);
    ASSERT_TRUE(again.press(mrOk)) << messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(value(sortNumberOf), first);
    EXPECT_EQ(positionsOf(id), positions) << "positions not touched stay as stored";
    EXPECT_EQ(value(QStringLiteral("select reason from waybilllist where wbillid = %1").arg(id)), "Restock");
    EXPECT_EQ(remain(Gear, ColdStore), 2);
    // M-4 took 2 of the 8 gears. The one of M-5 is reserved only and still counts as on hand.
    EXPECT_EQ(remain(Gear, Main), 6) << "M-5 only reserves its gear";
}

// Equal warehouses are refused when chosen (the choice is undone) and, for
// two warehouses of one name, when saved.
TEST_F(MovementStock, TheSourceAndTheDestinationMustDiffer)
{
    Editor editor(own());
    editor.edNum1->setText(QStringLiteral("M-7"));
    editor.add(Gear, {{GearBatch, 1}});
    // The source is already the main warehouse, so this choice is undone and the destination
    // becomes 0, meaning none is chosen.
    editor.lcbWHouseIn->SetKeyValue(Main);
    EXPECT_EQ(editor.lcbWHouseIn->KeyValue(), 0);
    ASSERT_FALSE(messageTexts().isEmpty());
    EXPECT_EQ(messageTexts().last(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SameWHErr")));
    editor.ActionListUpdate();
    // Without a destination the movement cannot be confirmed.
    EXPECT_FALSE(editor.aOK->isEnabled());

    // Ids 2 and 4 differ, so this choice is let through; the shared name is caught only by the
    // save.
    editor.lcbWHouseOut->SetKeyValue(FarStore);
    editor.lcbWHouseIn->SetKeyValue(NamesakeStore);
    editor.ActionListUpdate();
    EXPECT_FALSE(editor.press(mrOk));
    EXPECT_EQ(messageTexts().last(), GetLangText(QStringLiteral("fmWaybill"), QStringLiteral("SameWHErr")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-7'")), "0");
}

// The clerk may work with the main warehouse only: a movement to or from
// another is neither read, stored, posted, unposted nor deleted. That the
// journal does not list it is checked with every journal's list.
TEST_F(MovementStock, AUserToWhomOnlyOneWarehouseIsOpenIsRefusedEverywhere)
{
    auto clerk = logIn(*server, QStringLiteral("clerk"), ClerkPassword);
    // Reading is not refused with an error: the clerk just gets no row.
    EXPECT_TRUE(OpenProvider(*clerk, QStringLiteral("pWayBillMove_Get"), {{QStringLiteral("wbillid"), WasherMovement}})
                    ->isEmpty());

    const ProviderParams movement{{QStringLiteral("wbillid"), WasherMovement}};
    const ProviderParams unposting{{QStringLiteral("wbillid"), WasherMovement}, {QStringLiteral("turntype"), 2}};
    const ProviderParams deleting{{QStringLiteral("wbillid"), WasherMovement}, {QStringLiteral("wtype"), 4}};
    // The provider's name goes with its parameters so that a failure tells which call was let
    // through.
    const std::pair<const char *, ProviderParams> calls[] = {
        {"pWMatTurnType_Upd", unposting}, {"pWaybillCheck_Set0", movement}, {"pWaybill_Del", deleting},
        {"pWayBillMove_Del", movement},   {"pWMatTurn_Del", movement},      {"pWayBillMove_Arrive", movement},
    };
    // Each call runs in a transaction of its own, so one refusal cannot be the reason for the
    // next.
    for (const auto &[provider, params] : calls) {
        EXPECT_ANY_THROW(RunInTransaction(*clerk, [&] { ExecuteProvider(*clerk, QLatin1StringView(provider), params); }))
            << provider;
    }
    // The refused calls must leave the movement whole: its two washers still at the far store, and
    // still posted.
    EXPECT_EQ(remain(Washer, FarStore), 2);
    EXPECT_EQ(value(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(WasherMovement)), "1");

    Editor editor(*clerk);
    editor.edNum1->setText(QStringLiteral("M-6"));
    // The washers come from the main warehouse, which is open to the clerk, so the destination
    // alone is the reason for the refusal.
    editor.add(Washer, {{WasherBatch, 1}});
    EXPECT_FALSE(editor.press(mrOk)) << "to the far store";
    EXPECT_EQ(value(QStringLiteral("select count(*) from waybilllist where num = 'M-6'")), "0");
}

} // namespace
