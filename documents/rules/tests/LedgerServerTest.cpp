// The reservations of documents on a real server: what two sessions may
// claim of one batch, each dialog's own reservations, and the ledger's claims
// weighed by the server against the stored stock.

#include "testsupport/client/ClientConnections.h"

#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "documents/rules/ReservationLedger.h"
#include "documents/rules/ServerReservationPort.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/WireCalls.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <latch>
#include <thread>

namespace {

// Runs tests against a seeded server in which two batches of one goods item are claimed by
// competing sessions. A ledger sends its claims through a port to the server and keeps the ids it
// gets back, while the fixture reads the server's own list to compare the two. Stock is seeded
// once for a whole suite, so the teardown deletes the reservations of both fixture sessions before
// the next test counts free units. The threaded tests log in sessions of their own and hold them
// open with latches, because a session that ends gives its reservations back.
constexpr int Nut = 1;
constexpr int MainWarehouse = 1;
constexpr int AmountDigits = -4;
// Batch 102 came first with 5 nuts, of which the unposted sale's position 205
// keeps 3 stored; batch 101 came next with 5, all free.
constexpr int FreeBatch = 101;
// With 3 of its 5 nuts kept by the stored sale, this batch has 2 free; together with the 5 of
// batch 101 that makes 7, the total the tests below count from.
constexpr int HeldBatch = 102;
constexpr int StoredSale = 205;

// Builds the rows in the order they depend on each other: a waybill before its position, the
// position before its arrival, and the sale's position before the reservation that names it.
SeedBuilder stockRows()
{
    constexpr int Supplier = 20;
    constexpr int Buyer = 22;
    SeedBuilder seed;
    seed.baseCurrency(1, "Hryvnia", "UAH");
    seed.measure(1, "piece", "pc");
    seed.goods(Nut, "Nut");
    seed.supplier(Supplier, "Supplier");
    seed.customer(Buyer, "Buyer");
    // Waybill 1 is dated a day after waybill 2, so the batch with the lower number is the later
    // one. Choosing batches by number instead of by date would therefore give different amounts in
    // the tests.
    seed.waybill(1, SeedBuilder::Incoming, "2024-03-02 10:00", Supplier);
    seed.position(FreeBatch, 1, Nut, 5, 2);
    seed.waybill(2, SeedBuilder::Incoming, "2024-03-01 10:00", Supplier);
    seed.position(HeldBatch, 2, Nut, 5, 2);
    seed.arrive(1);
    seed.arrive(2);
    seed.waybill(3, SeedBuilder::Outgoing, "2024-03-03 10:00", Buyer).with("checked", 0);
    seed.position(StoredSale, 3, Nut, 3, 4);
    // Ties 3 nuts of batch 102 to the sale's position; this is the stored amount that the tests of
    // stored positions later take back.
    seed.reserve(HeldBatch, StoredSale, 3);
    return seed;
}

// A reservation as pSysRsv_List shows it.
struct ServerRow
{
    int id;
    int posid;
    // Can be negative: a row of -3 gives 3 units back to the batch.
    double amount;
    // False for a row that takes nothing from what other sessions may claim.
    bool visible;
    // Compares the id too, so a test that cannot foresee the server's ids has to set them to one
    // value first.
    bool operator==(const ServerRow &) const = default;
};

// GoogleTest finds this overload through the argument's namespace and uses it in failure messages,
// so it has to stay in the same namespace as the row type.
void PrintTo(const ServerRow &r, std::ostream *os)
{
    *os << "#" << r.id << ": " << r.amount << (r.visible ? " visible" : " unseen") << " on " << r.posid;
}

// Gives each test two sessions of the same admin account: the data module's, reached through
// own(), and a second one in other. As the account is the same, a refusal between them can only
// come from reservations being kept per session.
class LedgerOnServer : public AdminSessionTest
{
protected:
    // GoogleTest calls this once per suite, not per test, so a test must not change the seeded
    // stock beyond reservations that the teardown can delete.
    static void SetUpTestSuite() { startSharedServer(stockRows()); }
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone; without this
        // macro the code would go on and log in to a server that may not have started.
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    // GoogleTest runs this even after SetUp has failed, so both connections are checked before
    // use.
    void TearDown() override
    {
        // The id -1 stands for all reservations of the calling session, so each session has to
        // send its own call.
        if (other)
            other->callServer(ServerMethods::Rsv_Delete, {-1});
        if (dataModule && own().Connected())
            own().callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        AdminSessionTest::TearDown();
    }

    // The reservations of the data module's session.
    QList<ServerRow> serverRows()
    {
        // Asks the server instead of the ledger, so a test can catch the two disagreeing.
        auto list = dataSet(own(), QStringLiteral("pSysRsv_List"));
        list->open();
        QList<ServerRow> rows;
        for (list->first(); !list->eof(); list->next()) {
            // The list also holds other sessions' rows; without this filter a reservation made
            // through other would be counted as this session's.
            if (list->fieldByName(u"addr")->asInteger() != dataModule->ClientID())
                continue;
            rows.append({list->fieldByName(u"id")->asInteger(), list->fieldByName(u"posid")->asInteger(),
                          list->fieldByName(u"amount")->asFloat(), list->fieldByName(u"visible")->asInteger() == 1});
        }
        return rows;
    }
    // Sorts the ids so that they can be compared with serverIds() whatever order the ledger and
    // the server keep their rows in.
    static QList<int> idsOf(const ReservationLedger &ledger)
    {
        QList<int> ids;
        for (const TmpRsv &row : ledger.rows())
            ids.append(row.tmpid);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The server's side of the comparison with idsOf(): equal lists mean that the ledger has
    // neither lost a reservation nor kept one the server does not hold.
    QList<int> serverIds()
    {
        QList<int> ids;
        for (const ServerRow &row : serverRows())
            ids.append(row.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Owned by the fixture and still null when SetUp stops before the login.
    std::unique_ptr<TdnSocketConnection> other;
};

// Of 7 free units the first session takes 6. The second is refused 2, gets the last 1, and is then
// refused even 0.5.
TEST_F(LedgerOnServer, TwoSessionsReservingTheLastUnitsOfABatchOneIsRefused)
{
    ServerReservationPort ownPort(own());
    ServerReservationPort otherPort(*other);
    ReservationLedger ownLedger(ownPort, AmountDigits);
    ReservationLedger otherLedger(otherPort, AmountDigits);
    // Both read the batch free before either claims it.
    ASSERT_EQ(ownPort.freeBatches(Nut, MainWarehouse).size(), 2);
    // Reading the free batches reserves nothing, so both sessions see the same two. The later
    // refusal thus has to come from the server when the claim is made, not from what was read
    // here.
    ASSERT_EQ(otherPort.freeBatches(Nut, MainWarehouse).size(), 2);

    // 2 of batch 102, 4 of batch 101: one unit is left.
    const ReserveResult taken = ownLedger.DoSetRsv({-1, Nut, MainWarehouse, 6, QStringLiteral("Nut")}, false, true);
    ASSERT_TRUE(taken.reserved);
    // The refused claim must leave no row behind in the ledger, or the claim of 1 that follows
    // would not be its first.
    EXPECT_THROW(otherLedger.claim(-1, FreeBatch, Nut, MainWarehouse, 2), ReservationRefused);
    EXPECT_TRUE(otherLedger.rows().isEmpty());
    otherLedger.claim(-1, FreeBatch, Nut, MainWarehouse, 1);

    // This call goes past the ledger, so a refusal arrives as -1 and not as an exception. Its
    // values are batch, goods, warehouse, visible flag and amount, whereas the ledger's claim
    // starts with the position and has no flag.
    EXPECT_EQ(other->callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 1, 0.5}).toInt(), -1)
        << "the plain call is held to the same stock";
    // The reason for the refusal is asked of the same session, before it makes another reservation
    // call.
    EXPECT_TRUE(other->callServer(ServerMethods::stat_lastError).toString().startsWith(u"Rsv_Add: "));
    // The batch is full by now, yet an unseen negative amount is still accepted and answered with
    // a positive id.
    EXPECT_GT(other->callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 0, -1}).toInt(), 0)
        << "giving stock back is never refused";
}

// Four sessions make three tries each, 12 claims of one unit for a batch of 5, so 7 of them have
// to be refused.
TEST_F(LedgerOnServer, SessionsReservingAtOnceNeverTakeMoreThanTheBatchHolds)
{
    constexpr int Sessions = 4;
    constexpr int TriesEach = 3;
    std::atomic<int> taken{0};
    // All start together once logged in; a session's end drops its
    // reservations, so all stay until every one has tried.
    std::latch allLoggedIn(Sessions);
    std::latch allTried(Sessions);
    std::vector<std::thread> sessions;
    for (int s = 0; s < Sessions; ++s) {
        // The counters and latches are captured by reference, which holds because every thread is
        // joined before they go out of scope.
        sessions.emplace_back([&taken, &allLoggedIn, &allTried] {
            const auto session = wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1,
                                             QStringLiteral("reserving"));
            // Lets no session start claiming until all four are logged in; otherwise the first
            // might be done before the last connects, and the calls would not compete.
            allLoggedIn.arrive_and_wait();
            for (int i = 0; i < TriesEach; ++i) {
                // An accepted reservation answers a positive id and a refused one -1, so the sign
                // alone tells them apart.
                if (wire::call(*session, QStringLiteral("Rsv_Add"), {FreeBatch, Nut, MainWarehouse, 1, 1}).toInt() > 0)
                    ++taken;
            }
            allTried.arrive_and_wait();
        });
    }
    for (std::thread &session : sessions)
        session.join();
    // Checks for exactly 5: more would mean that two sessions were given the same unit, fewer that
    // a claim was refused while stock was left.
    EXPECT_EQ(taken, 5) << "all that batch 101 holds, and not one more";
}

// The list counterpart of the test above: each session asks for everything in one call, so whoever
// comes first must get both batches and the others neither.
TEST_F(LedgerOnServer, SessionsClaimingTheLastUnitsInListsAtOnceOneGetsThemAll)
{
    constexpr int Sessions = 4;
    // Batch 102 has 2 free, batch 101 has 5: every session asks for both whole.
    const QByteArray lastUnits =
        packReservations({{HeldBatch, Nut, MainWarehouse, 1, 2}, {FreeBatch, Nut, MainWarehouse, 1, 5}});
    std::atomic<int> winners{0};
    // Counts a refusal only when no id came back and the error names a batch. A call that fails
    // for another reason lands in neither counter and makes the test fail.
    std::atomic<int> refused{0};
    std::atomic<qsizetype> held{0};
    std::latch allLoggedIn(Sessions);
    std::latch allTried(Sessions);
    std::latch allCounted(Sessions);
    std::vector<std::thread> sessions;
    for (int s = 0; s < Sessions; ++s) {
        sessions.emplace_back([&] {
            const auto session = wire::logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, -1,
                                             QStringLiteral("claiming"));
            allLoggedIn.arrive_and_wait();
            // Answers one id per claim when the whole list is held, and an empty list when any
            // claim is refused.
            const QVariantList ids =
                wire::call(*session, ServerMethods::Rsv_AddScopedList, {1, lastUnits}).toList();
            if (ids.size() == 2)
                ++winners;
            else if (ids.isEmpty() && wire::lastError(*session).startsWith(u"Rsv_Add: batch "))
                ++refused;
            // The winner may list the reservations only after all have tried, or a row left behind
            // by a slower session would be missed.
            allTried.arrive_and_wait();
            // The list is not filtered by session here, so 2 rows mean that the winner's two are
            // all there is.
            if (ids.size() == 2)
                held = wire::call(*session, QStringLiteral("AS_GetRecords"),
                                  {QStringLiteral("pSysRsv_List"), -1, 0, QString(), QVariant(), QVariant()})
                           .value<DataPacket>()
                           .rows.size();
            // Keeps the losers logged in while the winner counts. If they left earlier, the end of
            // their sessions would remove the leftovers this test looks for.
            allCounted.arrive_and_wait();
        });
    }
    for (std::thread &session : sessions)
        session.join();
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(refused, Sessions - 1);
    EXPECT_EQ(held, 2) << "the others hold nothing, not even a batch they were first to";
}

// Claims of one list, made by the data module's session while the other
// session holds `otherHolds` of batch 101.
struct ListCase
{
    const char *name;
    // Zero means that the other session reserves nothing.
    double otherHolds;
    // The order matters, as the refused claim is reported by its zero-based place in this list.
    QList<BatchClaim> claims;
    std::optional<qsizetype> refused;  // the claim refused; none when all are held
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes over the two sessions, the seeded stock and the teardown, and adds the case as a
// parameter.
class LedgerListOnServer : public LedgerOnServer, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(LedgerListOnServer, AListOfClaimsIsHeldWholeOrNotAtAll)
{
    // Must succeed before the ledger claims anything, because the expected refusal depends on this
    // stock being gone.
    if (GetParam().otherHolds > 0)
        ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 1, GetParam().otherHolds})
                      .toInt(),
                  0);
    ServerReservationPort port(own());
    ReservationLedger ledger(port, AmountDigits);
    std::optional<qsizetype> refused;
    try {
        // Throws when the list is refused; otherwise refused stays empty, which is what the
        // successful case expects.
        ledger.claimAll(GetParam().claims);
    } catch (const ReservationRefused &refusal) {
        refused = refusal.refused();
        EXPECT_TRUE(QString::fromUtf8(refusal.what()).startsWith(u"Rsv_Add: batch ")) << refusal.what();
    }
    EXPECT_EQ(refused, GetParam().refused);
    if (refused) {
        EXPECT_TRUE(ledger.rows().isEmpty());
        // The ledger being empty is not enough: a claim accepted before the refused one must be
        // gone from the server as well.
        EXPECT_TRUE(serverRows().isEmpty()) << "nothing of the list is held";
        return;
    }
    EXPECT_EQ(idsOf(ledger), serverIds());
    double held = 0;
    for (const ServerRow &row : serverRows())
        held += row.amount;
    double claimed = 0;
    for (const BatchClaim &claim : GetParam().claims)
        claimed += claim.amount;
    // Compared exactly, which works because the cases claim whole units.
    EXPECT_EQ(held, claimed);
}

// In the first case 1 + 1 uses up the 2 free of batch 102, and 5 uses up batch 101. In the second
// the other session leaves 4 of batch 101, so the claim of 5 at place 1 fails and the first claim
// has to go too. In the third 2 + 1 is more than the 2 free, although each claim alone would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerListOnServer,
    ::testing::Values(
        ListCase{"the last units of both batches", 0,
                 {{-1, HeldBatch, Nut, MainWarehouse, 1}, {-2, FreeBatch, Nut, MainWarehouse, 5},
                  {-3, HeldBatch, Nut, MainWarehouse, 1}},
                 std::nullopt},
        ListCase{"a claim in the middle on what another session took", 1,
                 {{-1, HeldBatch, Nut, MainWarehouse, 1}, {-2, FreeBatch, Nut, MainWarehouse, 5},
                  {-3, HeldBatch, Nut, MainWarehouse, 1}},
                 1},
        ListCase{"two positions on one batch beyond it", 0,
                 {{-1, HeldBatch, Nut, MainWarehouse, 2}, {-2, HeldBatch, Nut, MainWarehouse, 1}},
                 1}));

// The other session takes all 5 units unseen, and this one can still claim the same 5 for all.
TEST_F(LedgerOnServer, UnseenReservationsOfAnotherSessionTakeNothingFromThisOne)
{
    ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 0, 5}).toInt(), 0);
    EXPECT_GT(own().callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 1, 5}).toInt(), 0);
}

// Two ledgers share one session here, so the server cannot tell their rows apart by session.
// dropAll() has to work from the ids its own ledger was given: the nested 1 goes and the opener's
// 2 stay.
TEST_F(LedgerOnServer, ANestedDialogDropsOnlyItsOwnReservations)
{
    ServerReservationPort openerPort(own());
    ReservationLedger opener(openerPort, AmountDigits);
    opener.claim(-1, FreeBatch, Nut, MainWarehouse, 2);
    {
        ServerReservationPort nestedPort(own());
        ReservationLedger nested(nestedPort, AmountDigits);
        nested.claim(-1, FreeBatch, Nut, MainWarehouse, 1);
        ASSERT_EQ(serverRows().size(), 2);
        nested.dropAll();
    }
    EXPECT_EQ(serverIds(), idsOf(opener));
    EXPECT_EQ(serverRows().first().amount, 2);

    // Unlike dropAll(), this call clears the whole session, including rows that the opener's
    // ledger still lists.
    own().callServer(ServerMethods::Rsv_Delete, {-1});
    EXPECT_TRUE(serverRows().isEmpty()) << "the session's end still drops everything";
}

// A refusal answers -1, and deleting with -1 clears the whole session. If the ledger stored that
// answer as an id, its next removal would wipe the opener's reservation, which is why both ways of
// removing are tried here after the refusal.
TEST_F(LedgerOnServer, ARefusedReservationIsNeverKeptAsAnId)
{
    ServerReservationPort openerPort(own());
    ReservationLedger opener(openerPort, AmountDigits);
    // Leaves 1 of batch 101, so the claim of 3 below cannot be met.
    opener.claim(7, FreeBatch, Nut, MainWarehouse, 4);

    ServerReservationPort port(own());
    ReservationLedger ledger(port, AmountDigits);
    EXPECT_THROW(ledger.claim(-1, FreeBatch, Nut, MainWarehouse, 3), ReservationRefused);
    EXPECT_TRUE(ledger.rows().isEmpty());
    ledger.DoRemoveRsv(-1);
    ledger.dropAll();
    EXPECT_EQ(serverIds(), idsOf(opener)) << "nothing dropped what the opener holds";
}

// The stored sale already keeps 3 of batch 102. Setting it to 3 again needs no reservation;
// raising it to 5 claims the missing 2, which are exactly what the batch has free.
TEST_F(LedgerOnServer, AStoredPositionTakesBackWhatItHoldsAndClaimsOnlyTheRaise)
{
    ServerReservationPort port(own());
    ReservationLedger ledger(port, AmountDigits);
    // In a turn, posid is the batch and sourceid is the line that takes from it.
    ledger.setStoredTurns(
        {{.posid = HeldBatch, .matid = Nut, .wid = MainWarehouse, .sourceid = StoredSale, .amount = 3}});

    const ReserveResult unchanged = ledger.DoSetRsv({StoredSale, Nut, MainWarehouse, 3, QStringLiteral("Nut")}, false,
                                                    false);
    ASSERT_TRUE(unchanged.reserved);
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_TRUE(serverRows().isEmpty());

    // Batch 101 goes to another session, so the raise must come from batch 102.
    ASSERT_GT(other->callServer(ServerMethods::Rsv_Add, {FreeBatch, Nut, MainWarehouse, 1, 5}).toInt(), 0);
    const ReserveResult raised = ledger.DoSetRsv({StoredSale, Nut, MainWarehouse, 5, QStringLiteral("Nut")}, false,
                                                 false);
    ASSERT_TRUE(raised.reserved);
    // The turn shows the full 5 of the line, while the server row checked next holds only the 2
    // that were added.
    EXPECT_EQ(raised.turns, QList<BatchTurn>({{.posid = HeldBatch, .matid = Nut, .wid = MainWarehouse,
                                                .sourceid = StoredSale, .amount = 5}}));
    const QList<ServerRow> rows = serverRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().posid, HeldBatch);
    EXPECT_EQ(rows.first().amount, 2);
    EXPECT_TRUE(rows.first().visible);
    // With 3 stored and 2 newly claimed the batch is used up, so not even one unit is left for the
    // other session.
    EXPECT_EQ(other->callServer(ServerMethods::Rsv_Add, {HeldBatch, Nut, MainWarehouse, 1, 1}).toInt(), -1);
}

TEST_F(LedgerOnServer, StockTheDocumentGaveBackIsClaimedAgainUnseenAndOnlyTheRestForAll)
{
    ServerReservationPort port(own());
    ReservationLedger ledger(port, AmountDigits);
    ledger.setStoredTurns(
        {{.posid = HeldBatch, .matid = Nut, .wid = MainWarehouse, .sourceid = StoredSale, .amount = 3}});
    // Removing a stored position writes an unseen row of -3, since its stored reservation stays
    // until the document is saved.
    ledger.DoRemoveRsv(StoredSale);

    ledger.claim(-1, HeldBatch, Nut, MainWarehouse, 4);

    QList<ServerRow> claims = serverRows();
    // The ids are given by the server and unknown here, so they are cleared before whole rows are
    // compared.
    for (ServerRow &row : claims)
        row.id = 0;
    // The claim of 4 is split: 3 come unseen out of the give-back of -3, and 1 is visible. Others
    // thus see 1 of the 2 free units gone, which leaves them the 1 tested below.
    EXPECT_EQ(claims, QList<ServerRow>({{0, HeldBatch, -3, false}, {0, HeldBatch, 3, false}, {0, HeldBatch, 1, true}}));
    EXPECT_EQ(other->callServer(ServerMethods::Rsv_Add, {HeldBatch, Nut, MainWarehouse, 1, 2}).toInt(), -1)
        << "one unit is left for others";
    EXPECT_GT(other->callServer(ServerMethods::Rsv_Add, {HeldBatch, Nut, MainWarehouse, 1, 1}).toInt(), 0);
}

} // namespace
