// The temporary reservations that sessions keep in the server-wide table.

#include "server/tables/ReservationTable.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString Shop = QStringLiteral("/data/shop.gdb");
const QString Depot = QStringLiteral("/data/depot.gdb");
constexpr int Batch = 100;

class Reservations : public ::testing::Test
{
protected:
    // The ids come in the order of the rows, so the tests see the order kept as well.
    QList<int> reservationIds() const
    {
        QList<int> ids;
        const DataPacket &table = m_table.packet();
        for (const DataRow &row : table.rows)
            ids.append(row[table.fieldIndex(u"id")].toInt());
        return ids;
    }

    // A reservation of `amount`, visible or not, on the batch that holds `stored` free.
    TableResult reserve(const ReservationOwner &owner, bool visible, double amount, double stored, int &id)
    {
        // A positive amount takes stock and a negative one gives it back. The table has no stock
        // figures of its own and asks the function passed in, which here answers the same for
        // every batch.
        return m_table.AddReservation(owner, {Batch, 200, 1, visible ? 1 : 0, amount},
                                      [stored](int) { return stored; }, id);
    }
    int reserve(int session, int scope = 0)
    {
        int id = -1;
        // Giving back needs no free stock, so this passes with 0 stored and suits the tests that
        // only care about ids and owners.
        EXPECT_EQ(reserve({session, scope, Shop}, true, -2.5, 0, id), TableResult::Done);
        return id;
    }

    // Each test gets a new fixture and so an empty table whose ids start at 1.
    ReservationTable m_table;
};

TEST_F(Reservations, IdsCountUpForEverySessionAndAreNeverReused)
{
    EXPECT_EQ(reserve(1), 1);
    EXPECT_EQ(reserve(2), 2);
    EXPECT_EQ(m_table.DeleteReservation(2, 2), TableResult::Done);
    // Id 2 was the greatest and is free again, yet the next one is 3: the counter doesn't look at
    // the rows left.
    EXPECT_EQ(reserve(1), 3);
    const DataPacket &table = m_table.packet();
    const DataRow &row = table.rows.first();
    EXPECT_EQ(row[table.fieldIndex(u"addr")].toInt(), 1);
    EXPECT_EQ(row[table.fieldIndex(u"amount")].toDouble(), -2.5);
    EXPECT_TRUE(row[table.fieldIndex(u"at_time")].toDateTime().isValid());
}

TEST_F(Reservations, ASessionDeletesOnlyItsOwn)
{
    const int first = reserve(1);
    const int others = reserve(2);
    const int second = reserve(1);
    // Naming another session's reservation answers Done like a real deletion, but the row stays.
    // The answer alone doesn't tell whether something was removed.
    EXPECT_EQ(m_table.DeleteReservation(others, 1), TableResult::Done);
    EXPECT_EQ(reservationIds(), QList<int>({first, others, second}));
    // The id -1 stands for all reservations of the session.
    EXPECT_EQ(m_table.DeleteReservation(-1, 1), TableResult::Done);
    EXPECT_EQ(reservationIds(), QList<int>({others}));
}

TEST_F(Reservations, AScopeIsDroppedWithoutTheSessionsOtherScopes)
{
    const int opener = reserve(1, 5);
    const int nested = reserve(1, 6);
    const int unscoped = reserve(1);
    const int othersOfTheSameScope = reserve(2, 6);
    // Session and scope must both match: scope 5 and the unscoped row of session 1 stay, and so
    // does scope 6 of session 2.
    EXPECT_EQ(m_table.DeleteScope(1, 6), TableResult::Done);
    EXPECT_EQ(reservationIds(), QList<int>({opener, unscoped, othersOfTheSameScope}));
    EXPECT_NE(opener, nested);
}

TEST_F(Reservations, TheListOfADatabaseHoldsItsOwnReservationsOnly)
{
    int inShop = -1;
    int inDepot = -1;
    int alsoInShop = -1;
    ASSERT_EQ(reserve({1, 0, Shop}, true, -1, 0, inShop), TableResult::Done);
    ASSERT_EQ(reserve({2, 0, Depot}, true, -2, 0, inDepot), TableResult::Done);
    ASSERT_EQ(reserve({2, 0, Shop}, false, -3, 0, alsoInShop), TableResult::Done);
    const auto idsOf = [this](const QString &database) {
        const DataPacket rows = m_table.rowsOf(database);
        QList<int> ids;
        for (const DataRow &row : rows.rows)
            ids.append(row[rows.fieldIndex(u"id")].toInt());
        return ids;
    };
    // The unseen reservation is listed too; being visible matters for what others may claim, not
    // for this list.
    EXPECT_EQ(idsOf(Shop), QList<int>({inShop, alsoInShop}));
    EXPECT_EQ(idsOf(Depot), QList<int>{inDepot});
    EXPECT_EQ(m_table.rowsOf(Depot).fields, m_table.packet().fields);
}

// What is held on the batch before the claim: by whom, visible or not, how much.
struct Held
{
    int session;
    QString database;
    bool visible;
    double amount;
};

struct ClaimCase
{
    const char *name;
    QList<Held> held;
    bool visible;
    double amount;
    TableResult expected;
};

void PrintTo(const ClaimCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClaimCheck : public Reservations, public ::testing::WithParamInterface<ClaimCase>
{
};

// Session 1 claims on a batch that holds 5 free in the database.
TEST_P(ClaimCheck, AClaimTakesNoMoreThanTheBatchHoldsFree)
{
    int id = -1;
    // What is held beforehand is entered against a stock of 1000, so that none of it is refused;
    // only the claim under test meets the 5.
    for (const Held &held : GetParam().held)
        ASSERT_EQ(reserve({held.session, 0, held.database}, held.visible, held.amount, 1000, id), TableResult::Done);
    const qsizetype before = m_table.packet().rows.size();
    EXPECT_EQ(reserve({1, 0, Shop}, GetParam().visible, GetParam().amount, 5, id), GetParam().expected);
    // A refused claim must leave no row behind.
    EXPECT_EQ(m_table.packet().rows.size(), before + (GetParam().expected == TableResult::Done ? 1 : 0));
}

// Visible claims of others on the same database lower what is free: 5 less 4 leaves 1, so 2 is
// short and 1 is not. Unseen claims count only for their own session, where 4 held leaves 1 as
// well. Stock given back unseen helps only unseen claims: with -3 held, 8 unseen fits, but 6
// visibly is more than the 5 the others can see. An amount below zero passes even where nothing is
// free.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimCheck,
    ::testing::Values(
        ClaimCase{"all that is free", {}, true, 5, TableResult::Done},
        ClaimCase{"more than is free", {}, true, 5.5, TableResult::Short},
        ClaimCase{"the last units another session took", {{2, Shop, true, 4}}, true, 2, TableResult::Short},
        ClaimCase{"what another session left", {{2, Shop, true, 4}}, true, 1, TableResult::Done},
        ClaimCase{"beside another session's unseen claim", {{2, Shop, false, 4}}, true, 5, TableResult::Done},
        ClaimCase{"beside a claim on another database", {{2, Depot, true, 4}}, true, 5, TableResult::Done},
        ClaimCase{"beyond its own unseen claim", {{1, Shop, false, 4}}, true, 2, TableResult::Short},
        ClaimCase{"unseen, what it gave back to itself", {{1, Shop, false, -3}}, false, 8, TableResult::Done},
        ClaimCase{"visibly, what it gave back to itself", {{1, Shop, false, -3}}, true, 6, TableResult::Short},
        ClaimCase{"giving back", {{2, Shop, true, 5}}, true, -2, TableResult::Done}));

// A list of claims is held whole or not at all.
struct ListCase
{
    const char *name;
    QList<Held> held;            // on batch 100 before the list
    QList<ReservationRequest> requests;
    TableResult expected;
    // The place in the list, counted from 0, of the claim that didn't fit.
    qsizetype refused;           // -1: none
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class ListClaimCheck : public Reservations, public ::testing::WithParamInterface<ListCase>
{
};

// Session 1 claims on batches 100 and 101, each holding 5 free in the database.
TEST_P(ListClaimCheck, AListOfClaimsIsHeldWholeOrNotAtAll)
{
    int id = -1;
    for (const Held &held : GetParam().held)
        ASSERT_EQ(reserve({held.session, 0, held.database}, held.visible, held.amount, 1000, id), TableResult::Done);
    // Taken after the earlier claims are in, so that the list's own effect can be told from
    // theirs.
    const QList<int> before = reservationIds();
    QList<int> ids;
    qsizetype refused = -1;
    QList<int> batchesRead;
    // Notes each batch asked for, to show below that none is asked for twice.
    const auto stored = [&batchesRead](int posId) {
        batchesRead.append(posId);
        return 5.0;
    };
    EXPECT_EQ(m_table.AddReservations({1, 3, Shop}, GetParam().requests, stored, ids, refused), GetParam().expected);
    EXPECT_EQ(refused, GetParam().refused);
    if (GetParam().expected != TableResult::Done) {
        // No ids are given, not even for the claims that fitted before the refused one.
        EXPECT_TRUE(ids.isEmpty());
        EXPECT_EQ(reservationIds(), before) << "nothing of the list is held";
        return;
    }
    EXPECT_EQ(reservationIds(), before + ids) << "an id for each claim, in order";
    EXPECT_EQ(ids.size(), GetParam().requests.size());
    // A set drops duplicates, so it is as large as the list only if no batch occurs twice.
    EXPECT_EQ(QSet<int>(batchesRead.cbegin(), batchesRead.cend()).size(), batchesRead.size())
        << "the stored stock of a batch is read once";
}

constexpr int OtherBatch = 101;

// Each claim sees what the ones before it in the list did. On batch 100, 3 and 2 use up the 5,
// while 3 and 3 fail at the second, place 1. With 4 taken by session 2 only 1 is left for a claim
// of 2, and the 5 already granted on batch 101 is undone. Giving back 2 unseen makes 7 free for an
// unseen claim.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListClaimCheck,
    ::testing::Values(
        ListCase{"all that both batches hold", {}, {{Batch, 200, 1, 1, 3}, {OtherBatch, 201, 1, 1, 5}, {Batch, 200, 1, 1, 2}},
                 TableResult::Done, -1},
        ListCase{"the second claim of a batch beyond what the first left",
                 {},
                 {{Batch, 200, 1, 1, 3}, {Batch, 200, 1, 1, 3}},
                 TableResult::Short,
                 1},
        ListCase{"a claim in the middle on what another session took",
                 {{2, Shop, true, 4}},
                 {{OtherBatch, 201, 1, 1, 5}, {Batch, 200, 1, 1, 2}, {OtherBatch, 201, 1, 1, -1}},
                 TableResult::Short,
                 1},
        ListCase{"stock given back earlier in the list, taken again unseen",
                 {},
                 {{Batch, 200, 1, 0, -2}, {Batch, 200, 1, 0, 7}},
                 TableResult::Done,
                 -1},
        ListCase{"an empty list", {}, {}, TableResult::Done, -1}));

TEST_F(Reservations, AListBeyondTheSessionsLimitHoldsNothing)
{
    // Every request gives back 1, so stock can't be the reason for a refusal and only the limit is
    // tested.
    QList<ReservationRequest> requests(ReservationTable::MaxReservationsPerSession, {Batch, 200, 1, 1, -1});
    QList<int> ids;
    qsizetype refused = -1;
    const auto stored = [](int) { return 0.0; };
    // A list that fills the limit exactly is still accepted.
    ASSERT_EQ(m_table.AddReservations({1, 0, Shop}, requests, stored, ids, refused), TableResult::Done);
    EXPECT_EQ(m_table.AddReservations({1, 0, Shop}, {{Batch, 200, 1, 1, -1}}, stored, ids, refused),
              TableResult::LimitReached);
    // Session 2 holds nothing yet, and one list of this length would fit. Joined to itself it has
    // twice the limit less 2 and is refused whole, without holding the part that would have
    // fitted.
    requests.removeLast();
    EXPECT_EQ(m_table.AddReservations({2, 0, Shop}, requests + requests, stored, ids, refused),
              TableResult::LimitReached);
    // The rows are all from the first list of session 1; neither refused call added any.
    EXPECT_EQ(m_table.packet().rows.size(), ReservationTable::MaxReservationsPerSession);
}

} // namespace
