// The temporary reservations of a document against a fake server: claims and
// releases weighed against the stored batches, compensation while a position
// is edited, short stock and refused reservations.

#include "documents/rules/ReservationLedger.h"
#include "documents/rules/tests/FakeReservationPort.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int Nut = 1;
constexpr int Bolt = 2;
constexpr int MainWarehouse = 1;
constexpr int AmountDigits = -4;

// The hour is fixed, so batches differ in age by the day alone, a smaller number being older. The
// day must exist in March, or the QDate is invalid.
QDateTime ledgerDay(int d)
{
    return QDateTime(QDate(2024, 3, d), QTime(10, 0));
}

// A reservation row as the server sees it: how much, and for whom.
struct Claim
{
    // A negative amount is a release: {101, -2, false} hands back 2 of batch 101. The default
    // equality compares the amounts exactly, which holds here because the expected amounts are
    // whole numbers.
    int posid;
    double amount;
    bool visible;
    bool operator==(const Claim &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Claim.
// A failed comparison then reads "-2 unseen on 101" instead of a dump of bytes.
void PrintTo(const Claim &c, std::ostream *os)
{
    *os << c.amount << (c.visible ? " visible" : " unseen") << " on " << c.posid;
}

class Ledger : public ::testing::Test
{
protected:
    // storedFree is what the database lists as free. What a position has stored on the batch is
    // not part of it, so a test whose document holds stock passes the amount with that holding
    // already taken off.
    void batch(int posid, double storedFree, int day_, int matid = Nut)
    {
        port.addBatch(posid, {matid, MainWarehouse, storedFree, ledgerDay(day_), {}, 0, 1});
    }
    // Serves both as input for setStoredTurns and as the expected result of a reservation. Fields
    // not named here keep their defaults, so a turn returned by the ledger has to match those as
    // well.
    static BatchTurn stored(int posid, int sourceid, double amount, int matid = Nut)
    {
        return {.posid = posid, .matid = matid, .wid = MainWarehouse, .sourceid = sourceid, .amount = amount};
    }
    // The position's reservation rows other than compensating ones.
    QList<Claim> claimsOf(int sourceid) const
    {
        // Rows are kept in ledger order, so comparing with an expected list also checks the order
        // in which batches were claimed. The visible flag of a Claim comes from forall.
        QList<Claim> claims;
        for (const TmpRsv &row : ledger.rows()) {
            if (row.sourceid == sourceid && !row.free)
                claims.append({row.posid, row.amount, row.forall});
        }
        return claims;
    }
    // Every row of the ledger is a reservation the server holds, and the other way round.
    void expectLedgerMatchesServer() const
    {
        QList<int> ids;
        for (const TmpRsv &row : ledger.rows())
            ids.append(row.tmpid);
        // The lists are compared element by element, so the ledger's ids are put in ascending
        // order first. An id standing twice in the ledger fails the comparison too.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, port.liveIds());
        // Deleting an id the server does not hold leaves the live ids as they are, so the
        // comparison above would miss it. This check catches it.
        EXPECT_TRUE(port.unknownDeletes().isEmpty());
    }

    // Declared before the ledger, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the port outlives the ledger.
    FakeReservationPort port;
    ReservationLedger ledger{port, AmountDigits};
};

// One take by position 1 on batch 101. Only the claims of position 1 are compared with the
// expected ones; the release made by the other position is setup.
struct ClaimCase
{
    const char *name;
    double storedHere;       // what the position stored on the batch; below 0 none
    double givenBackByOther; // what another position of the document gave back of it
    double taken;
    QList<Claim> expected;
};

void PrintTo(const ClaimCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClaimRule : public Ledger, public ::testing::WithParamInterface<ClaimCase>
{
};

TEST_P(ClaimRule, WeighsTheTakeAgainstWhatTheDocumentHolds)
{
    const ClaimCase &c = GetParam();
    // With 100 free, stock limits none of the cases, so the outcome depends on the stored and
    // given-back amounts alone.
    batch(101, 100, 1);
    QList<BatchTurn> storedTurns;
    // Zero would still add a stored turn, of amount 0; a negative value adds none at all.
    if (c.storedHere >= 0)
        storedTurns.append(stored(101, 1, c.storedHere));
    if (c.givenBackByOther > 0)
        storedTurns.append(stored(101, 2, c.givenBackByOther));
    ledger.setStoredTurns(storedTurns);
    // Has to follow setStoredTurns, since the release is worked out from the stored turns. For 4
    // stored by position 2 it leaves an unseen -4, which position 1 may then draw on.
    if (c.givenBackByOther > 0)
        ledger.DoRemoveRsv(2);

    const QList<BatchTurn> turns = ledger.savePosition(1, 1, Nut, MainWarehouse, {{101, 1, c.taken, {}}});

    EXPECT_EQ(claimsOf(1), c.expected);
    // The returned turn carries the whole amount, not the difference registered on the server: 5
    // stored and 7 taken gives a turn of 7 beside a claim of 2.
    EXPECT_EQ(turns, QList<BatchTurn>({stored(101, 1, c.taken)}));
    expectLedgerMatchesServer();
}

// What is registered is the take less the position's own stored amount, drawn first from stock the
// document gave back. With 5 stored, 2 given back and 9 taken, 4 are missing: 2 are claimed
// unseen, as others never saw them free, and 2 for all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimRule,
    ::testing::Values(ClaimCase{"stored 5 reduced to 3 releases 2 unseen", 5, 0, 3, {{101, -2, false}}},
                      ClaimCase{"stored 5 taken again as 5 registers nothing", 5, 0, 5, {}},
                      ClaimCase{"stored 5 raised to 7 claims 2 for all", 5, 0, 7, {{101, 2, true}}},
                      ClaimCase{"nothing stored claims all for all", -1, 0, 6, {{101, 6, true}}},
                      ClaimCase{"stock given back is taken unseen first, the rest for all", -1, 4, 6,
                                {{101, 4, false}, {101, 2, true}}},
                      ClaimCase{"less than was given back is taken unseen", -1, 4, 3, {{101, 3, false}}},
                      ClaimCase{"just what was given back is taken unseen", -1, 4, 4, {{101, 4, false}}},
                      ClaimCase{"a raise beyond the stored and given back", 5, 2, 9,
                                {{101, 2, false}, {101, 2, true}}},
                      ClaimCase{"a raise within what was given back", 5, 4, 6, {{101, 1, false}}}));

TEST_F(Ledger, ReservingTenFromBatchesOfFourAndTenTakesFourAndSixForAll)
{
    // The newer batch is added first, so the expected order, 201 before 202, cannot come from the
    // order of adding.
    batch(202, 10, 5);
    batch(201, 4, 1);
    const ReserveResult result = ledger.DoSetRsv({-1, Nut, MainWarehouse, 10, QStringLiteral("Nut")}, false, true);
    EXPECT_TRUE(result.reserved);
    EXPECT_EQ(result.amount, 10);
    EXPECT_EQ(result.turns, QList<BatchTurn>({stored(201, -1, 4), stored(202, -1, 6)}));
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{201, 4, true}, {202, 6, true}}));
    expectLedgerMatchesServer();
}

// Position `sourceid` takes `amount` of nuts of batch `posid`.
BatchTurn nutTurn(int posid, int sourceid, double amount)
{
    // Does the work of Ledger::stored for nuts, but as a free function: that one is a protected
    // member and cannot be called from the case list at namespace scope.
    return {.posid = posid, .matid = Nut, .wid = MainWarehouse, .sourceid = sourceid, .amount = amount};
}

// A position split over its batches: each batch taken is a position of its own.
struct SplitCase
{
    const char *name;
    int order;                          // 0 oldest first, 1 newest first
    double wanted;
    QList<BatchTurn> storedTurns;       // of position 1, as the document was loaded
    QList<BatchTurn> expectedTurns;     // position 1 keeps its id, the others -5, -6...
    QList<QList<Claim>> expectedClaims; // of positions 1, -5, -6
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitPosition : public Ledger, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(SplitPosition, EachBatchGoesToItsOwnPositionWithItsOwnReservations)
{
    const SplitCase &c = GetParam();
    // Batch 302 holds 3 stored for position 1, which the database no longer counts as free.
    batch(301, 4, 1);
    // In the stored case the database lists 1 free, and the 3 held by position 1 bring the batch
    // back to 4. The split is therefore the same with and without a stored holding.
    batch(302, 4 - (c.storedTurns.isEmpty() ? 0 : 3), 2);
    batch(303, 5, 3);
    ledger.setStoredTurns(c.storedTurns);
    ledger.setBatchOrder(BatchOrder(c.order));
    // The callback names the position for each batch taken, by index: 0 gives 1, 1 gives -5, 2
    // gives -6. The first batch thus stays with the original position.
    const ReserveResult result = ledger.DoSetRsv({1, Nut, MainWarehouse, c.wanted, QStringLiteral("Nut")}, false,
                                                 false, [](int index) { return index == 0 ? 1 : -4 - index; });
    EXPECT_TRUE(result.reserved);
    EXPECT_EQ(result.turns, c.expectedTurns);
    const QList<int> positions{1, -5, -6};
    // value() returns an empty list past the end, so a case that lists fewer claims expects none
    // for the remaining positions.
    for (qsizetype i = 0; i < positions.size(); ++i)
        EXPECT_EQ(claimsOf(positions.at(i)), c.expectedClaims.value(i)) << "position " << positions.at(i);
    expectLedgerMatchesServer();

    // Removing all three positions has to undo the claims made by the split. What remains is the
    // release of the stored turn, -3 on batch 302, although the split had handed that batch to
    // position -5.
    for (const int position : positions)
        ledger.DoRemoveRsv(position);
    EXPECT_EQ(port.reservedOn(302), c.storedTurns.isEmpty() ? 0 : -3) << "only the stored holding is given back";
    EXPECT_EQ(port.reservedOn(301) + port.reservedOn(303), 0);
}

// In the last case position -5 takes 4 of batch 302 but claims 1, because the 3 stored by position
// 1 already cover the rest. No release shows up for position 1, since the document as a whole
// still holds that stock.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPosition,
    ::testing::Values(
        SplitCase{"ten from four, four and five, oldest first", 0, 10, {},
                  {nutTurn(301, 1, 4), nutTurn(302, -5, 4), nutTurn(303, -6, 2)},
                  {{{301, 4, true}}, {{302, 4, true}}, {{303, 2, true}}}},
        SplitCase{"ten newest first", 1, 10, {},
                  {nutTurn(303, 1, 5), nutTurn(302, -5, 4), nutTurn(301, -6, 1)},
                  {{{303, 5, true}}, {{302, 4, true}}, {{301, 1, true}}}},
        SplitCase{"a stored holding on the second batch counts as held, not claimed", 0, 10,
                  {nutTurn(302, 1, 3)},
                  {nutTurn(301, 1, 4), nutTurn(302, -5, 4), nutTurn(303, -6, 2)},
                  {{{301, 4, true}}, {{302, 1, true}}, {{303, 2, true}}}}));

// The batches add up to 9, one less than wanted. With the partial question off, the split is all
// or nothing, so not even the first batch may stay claimed.
TEST_F(Ledger, ASplitPositionShortOfStockTakesNothing)
{
    batch(301, 4, 1);
    batch(302, 5, 2);
    const ReserveResult result = ledger.DoSetRsv({1, Nut, MainWarehouse, 10, QStringLiteral("Nut")}, false, false,
                                                 [](int index) { return index == 0 ? 1 : -4 - index; });
    EXPECT_FALSE(result.reserved);
    EXPECT_TRUE(result.turns.isEmpty());
    EXPECT_TRUE(ledger.rows().isEmpty());
    expectLedgerMatchesServer();
}

TEST_F(Ledger, ReservingAStoredPositionUnchangedRegistersNothing)
{
    // The database counts the stored holding as taken: nothing of batch 101 is free to others.
    batch(101, 0, 1);
    // This batch could cover the 5 by itself. The older 101 must still be chosen, because the
    // position's own stored 5 count as available there on top of the 0 listed.
    batch(102, 10, 5);
    ledger.setStoredTurns({stored(101, 1, 5)});
    const ReserveResult result = ledger.DoSetRsv({1, Nut, MainWarehouse, 5, QStringLiteral("Nut")}, false, false);
    EXPECT_TRUE(result.reserved);
    EXPECT_EQ(result.turns, QList<BatchTurn>({stored(101, 1, 5)}));
    EXPECT_TRUE(ledger.rows().isEmpty());
    expectLedgerMatchesServer();
}

// Empty turns alone do not mean failure: wanting 0 gives reserved as true, whereas short stock
// gives false with turns just as empty. Callers have to look at reserved.
TEST_F(Ledger, NothingWantedReservesNoBatchYetTheRunSucceeds)
{
    batch(101, 4, 1);
    const ReserveResult result = ledger.DoSetRsv({1, Nut, MainWarehouse, 0, QStringLiteral("Nut")}, false, false);
    EXPECT_TRUE(result.reserved);
    EXPECT_TRUE(result.turns.isEmpty());
    EXPECT_TRUE(ledger.rows().isEmpty());
}

TEST_F(Ledger, RemovingTheReservationGivesBackEachStoredBatchAndReservingAgainTakesThemBack)
{
    batch(201, 0, 1);
    batch(202, 0, 2);
    // Position 7 shares batch 201 with position 1. Its stored 4 must neither be released with
    // position 1 nor be added to that position's -2.
    ledger.setStoredTurns({stored(201, 1, 2), stored(202, 1, 3), stored(201, 7, 4)});

    ledger.DoRemoveRsv(1);
    EXPECT_EQ(claimsOf(1), QList<Claim>({{201, -2, false}, {202, -3, false}})) << "one unseen release per stored batch";
    EXPECT_TRUE(claimsOf(7).isEmpty());

    // The database lists 0 on both batches, so the 5 can only come from the position's own 2 and
    // 3. Taking exactly those cancels the releases and leaves no row.
    const ReserveResult again = ledger.DoSetRsv({1, Nut, MainWarehouse, 5, QStringLiteral("Nut")}, false, false);
    EXPECT_TRUE(again.reserved);
    EXPECT_EQ(again.turns, QList<BatchTurn>({stored(201, 1, 2), stored(202, 1, 3)}));
    EXPECT_TRUE(ledger.rows().isEmpty()) << "the releases go before the batches are claimed again";
    expectLedgerMatchesServer();
}

TEST_F(Ledger, ABatchThatNoLongerExistsIsNeitherGivenBackNorCompensated)
{
    batch(201, 0, 1);
    batch(203, 0, 3);
    // The stored turn on 203 now points to a batch the server no longer has. Both compensate and
    // DoRemoveRsv have to skip it, which leaves one row each, for batch 201.
    port.forgetBatch(203);
    ledger.setStoredTurns({stored(201, 1, 2), stored(203, 1, 1)});
    ledger.compensate(1);
    EXPECT_EQ(ledger.rows().size(), 1);
    ledger.dropCompensation(1);
    ledger.DoRemoveRsv(1);
    EXPECT_EQ(claimsOf(1), QList<Claim>({{201, -2, false}}));
}

TEST_F(Ledger, CancellingAnEditLeavesTheReservationsAsTheyWere)
{
    batch(201, 0, 1);
    batch(202, 10, 2);
    ledger.setStoredTurns({stored(201, 1, 2)});
    // Gives the position two kinds of holding, 2 stored on batch 201 and 3 claimed on batch 202.
    // Compensation has to cover both.
    ledger.claim(1, 202, Nut, MainWarehouse, 3);
    const QList<TmpRsv> before = ledger.rows();
    // The ids are kept as well as the rows: cancelling must leave the original reservations in
    // place on the server, not delete them and claim them anew.
    const QList<int> liveBefore = port.liveIds();

    ledger.compensate(1);
    QList<Claim> compensating;
    for (const TmpRsv &row : ledger.rows()) {
        // Picks the compensating rows, the very ones claimsOf leaves out.
        if (row.free)
            compensating.append({row.posid, row.amount, row.forall});
    }
    EXPECT_EQ(compensating, QList<Claim>({{201, -2, false}, {202, -3, false}}));
    // Batch 201 is listed with 0 free, and its compensating -2 raises that to 2. This is how an
    // edited position can choose its own stock again.
    EXPECT_EQ(port.freeBatches(Nut, MainWarehouse).first().amount, 2) << "what the position holds counts as free";

    ledger.dropCompensation(1);
    EXPECT_EQ(ledger.rows(), before);
    EXPECT_EQ(port.liveIds(), liveBefore);
}

TEST_F(Ledger, SavingAnEditedPositionUnchangedDropsTheCompensation)
{
    batch(201, 0, 1);
    ledger.setStoredTurns({stored(201, 1, 2)});
    ledger.compensate(1);
    // Passes only because compensate ran first: the database lists 0 free, and the 2 chosen are
    // the position's own. The check therefore belongs between compensating and saving, since
    // saving drops the compensation.
    ASSERT_TRUE(ledger.CheckRest(Nut, MainWarehouse, {{201, 1, 2, {}}}));
    ledger.savePosition(1, 1, Nut, MainWarehouse, {{201, 1, 2, {}}});
    EXPECT_TRUE(ledger.rows().isEmpty());
    expectLedgerMatchesServer();
}

// The expected outcome covers two short positions reserved in turn, nuts and then bolts.
// questionsAsked counts both, and reserved applies to both.
struct ShortCase
{
    const char *name;
    bool askPartial;
    PartialAnswer answer;
    int questionsAsked;
    bool reserved;
};

void PrintTo(const ShortCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShortStockAnswers : public Ledger, public ::testing::WithParamInterface<ShortCase>
{
};

TEST_P(ShortStockAnswers, DecideWhetherShortPositionsAreCut)
{
    const ShortCase &c = GetParam();
    batch(201, 3, 1, Nut);
    batch(301, 2, 1, Bolt);
    QList<ShortStock> asked;
    // The callback captures locals by reference while the ledger is a fixture member that outlives
    // them, so the ledger may ask its question only while this test body runs.
    ledger.setPartialQuestion([&](const ShortStock &question) {
        asked.append(question);
        return c.answer;
    });

    const ReserveResult nuts = ledger.DoSetRsv({1, Nut, MainWarehouse, 5, QStringLiteral("Nut")}, c.askPartial, true);
    // Shows whether an answer carries over. After YesForAll this position is cut to 2 without
    // asking again; after a plain Yes it asks a second time.
    const ReserveResult bolts =
        ledger.DoSetRsv({2, Bolt, MainWarehouse, 4, QStringLiteral("Bolt")}, c.askPartial, true);

    EXPECT_EQ(asked.size(), c.questionsAsked);
    if (!asked.isEmpty()) {
        EXPECT_EQ(asked.first().matname, u"Nut");
        EXPECT_EQ(asked.first().available, 3);
        EXPECT_EQ(asked.first().wanted, 5);
    }
    EXPECT_EQ(nuts.reserved, c.reserved);
    EXPECT_EQ(bolts.reserved, c.reserved);
    // A cut position reports the amount it really got, 3 of 5. A position left unreserved reports
    // the amount wanted, so the amount by itself does not tell whether stock was reserved.
    if (c.reserved) {
        EXPECT_EQ(nuts.amount, 3);
        EXPECT_EQ(bolts.amount, 2);
        EXPECT_EQ(claimsOf(1), QList<Claim>({{201, 3, true}}));
    } else {
        EXPECT_EQ(nuts.amount, 5);
        EXPECT_TRUE(nuts.turns.isEmpty());
        EXPECT_TRUE(ledger.rows().isEmpty());
    }
    // The flag is set by the answer, not by short stock: it stays false when the question is
    // switched off or answered with a plain Yes.
    EXPECT_EQ(ledger.reduceForAll(), c.answer == PartialAnswer::YesForAll && c.askPartial);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortStockAnswers,
                         ::testing::Values(ShortCase{"without the question", false, PartialAnswer::Yes, 0, false},
                                           ShortCase{"answered No", true, PartialAnswer::No, 2, false},
                                           ShortCase{"answered Yes", true, PartialAnswer::Yes, 2, true},
                                           ShortCase{"answered Yes for all", true, PartialAnswer::YesForAll, 1, true}));

TEST_F(Ledger, AShortStoredPositionKeepsItsReservationsAsTheyWere)
{
    batch(201, 0, 1);
    batch(202, 1, 2);
    ledger.setStoredTurns({stored(201, 1, 2)});
    // Leaves the position with an unseen -2 on batch 201, and the next line adds a claim of 1 on
    // batch 202. Its own holdings make 3 available in all, one short of the 4 wanted below.
    ledger.DoRemoveRsv(1);
    ledger.claim(1, 202, Nut, MainWarehouse, 1);
    const QList<TmpRsv> before = ledger.rows();
    const QList<int> liveBefore = port.liveIds();

    const ReserveResult result = ledger.DoSetRsv({1, Nut, MainWarehouse, 4, QStringLiteral("Nut")}, false, false);

    EXPECT_FALSE(result.reserved);
    EXPECT_EQ(ledger.rows(), before);
    // Equal ids mean that the old reservations were left standing or not replaced by new ones, so
    // a failed attempt is invisible on the server.
    EXPECT_EQ(port.liveIds(), liveBefore);
}

TEST_F(Ledger, ARefusedReservationLeavesThePositionUnreservedAndNoIdThatIsNone)
{
    batch(201, 0, 1);
    batch(202, 10, 2);
    batch(203, 5, 3);
    ledger.setStoredTurns({stored(201, 1, 2)});
    ledger.claim(9, 203, Nut, MainWarehouse, 1);
    // Reserving 5 takes the stored 2 from batch 201 and needs 3 more from batch 202, so the
    // refusal strikes partway through the plan.
    port.refuseClaimsOn(202);

    EXPECT_THROW(ledger.DoSetRsv({1, Nut, MainWarehouse, 5, QStringLiteral("Nut")}, false, false), ReservationRefused);

    EXPECT_EQ(claimsOf(1), QList<Claim>({{201, -2, false}})) << "the stored batch is given back, nothing claimed";
    EXPECT_EQ(claimsOf(9), QList<Claim>({{203, 1, true}})) << "another position's reservation stays";
    expectLedgerMatchesServer();
    // A refused claim must not leave a row without a real id behind, as a later removal would send
    // that id to the server. The DoRemoveRsv below, followed by the check for unknown deletes,
    // covers this.
    for (const TmpRsv &row : ledger.rows())
        EXPECT_GT(row.tmpid, 0);

    ledger.DoRemoveRsv(1);
    expectLedgerMatchesServer();
}

struct RestCase
{
    const char *name;
    QList<ChosenBatch> chosen;
    bool expected;
};

void PrintTo(const RestCase &c, std::ostream *os)
{
    *os << c.name;
}

class StockCheck : public Ledger, public ::testing::WithParamInterface<RestCase>
{
};

TEST_P(StockCheck, PassesOnlyWhenEveryChosenBatchStillHasItsAmountFree)
{
    batch(201, 4, 1);
    batch(202, 2, 2);
    EXPECT_EQ(ledger.CheckRest(Nut, MainWarehouse, GetParam().chosen), GetParam().expected);
}

// An empty choice fails rather than passing for lack of anything to object to. One batch short is
// enough to fail the whole choice: 3 of the 2 free on batch 202, even though batch 201 fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockCheck,
    ::testing::Values(RestCase{"nothing chosen", {}, false},
                      RestCase{"within what is free", {{201, 1, 4, {}}, {202, 1, 1, {}}}, true},
                      RestCase{"one batch beyond it", {{201, 1, 4, {}}, {202, 1, 3, {}}}, false},
                      RestCase{"a batch no longer listed", {{204, 1, 1, {}}}, false},
                      RestCase{"beyond it only below the amount precision", {{201, 1, 4.00001, {}}}, true}));

TEST_F(Ledger, AFreshReadSeesWhatOthersTookMeanwhile)
{
    batch(201, 4, 1);
    const QList<ChosenBatch> chosen{{201, 1, 3, {}}};
    ASSERT_TRUE(ledger.CheckRest(Nut, MainWarehouse, chosen));
    // A second ledger on the same port stands for another document. Its claim for all cuts the
    // free stock from 4 to 2, so the same choice of 3 now fails; CheckRest must not rely on
    // amounts from its earlier call.
    ReservationLedger otherDocument(port, AmountDigits);
    otherDocument.claim(5, 201, Nut, MainWarehouse, 2);
    EXPECT_FALSE(ledger.CheckRest(Nut, MainWarehouse, chosen));
}

TEST_F(Ledger, DroppingAllEmptiesTheLedgerAndTheServer)
{
    batch(201, 4, 1);
    ledger.claim(1, 201, Nut, MainWarehouse, 3);
    ledger.dropAll();
    EXPECT_TRUE(ledger.rows().isEmpty());
    EXPECT_TRUE(port.liveIds().isEmpty());
}

// ---- a sales line reserved whole or left as it was

TEST_F(Ledger, ALineTakesItsBatchesInStockOrderForAll)
{
    // The line needs 4 + 3 + 3 = 10, so the last batch is taken in part and keeps 5 free.
    batch(201, 4, 1);
    batch(202, 3, 2);
    batch(203, 8, 3);
    const ReserveResult result = ledger.reserveLine({-1, Nut, MainWarehouse, 10, QStringLiteral("Nut")});
    ASSERT_TRUE(result.reserved);
    EXPECT_EQ(result.turns, QList<BatchTurn>({stored(201, -1, 4), stored(202, -1, 3), stored(203, -1, 3)}));
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{201, 4, true}, {202, 3, true}, {203, 3, true}}));
    expectLedgerMatchesServer();
}

TEST_F(Ledger, ALineReplannedHoldsOnlyItsNewPlan)
{
    batch(201, 4, 1);
    batch(202, 8, 2);
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, MainWarehouse, 6, {}}).reserved);
    // The line's own claims count as available to its new plan. The first plan took all 4 of batch
    // 201, yet the second takes 3 from there again and gives up the 2 on batch 202.
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, MainWarehouse, 3, {}}).reserved);
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{201, 3, true}}));
    EXPECT_DOUBLE_EQ(port.reservedOn(201), 3);
    EXPECT_DOUBLE_EQ(port.reservedOn(202), 0);
    expectLedgerMatchesServer();
}

// Short stock, a failing stock read and a claim the server refuses leave the
// line holding what it held.
TEST_F(Ledger, ALineThatCannotBeReservedWholeKeepsWhatItHeld)
{
    batch(201, 4, 1);
    batch(202, 8, 2);
    batch(203, 10, 3);
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, MainWarehouse, 5, {}}).reserved);
    const QList<TmpRsv> before = ledger.rows();
    const QList<int> serverBefore = port.liveIds();

    // The three batches hold 22, counting the 5 the line already has, so 23 falls short by one.
    EXPECT_FALSE(ledger.reserveLine({-1, Nut, MainWarehouse, 23, {}}).reserved);
    EXPECT_EQ(ledger.rows(), before);
    EXPECT_EQ(port.liveIds(), serverBefore);

    port.failStockReads(true);
    // A failed read surfaces as an exception, not as short stock, and has to come before anything
    // held is released: rows and ids are unchanged afterwards.
    EXPECT_THROW(ledger.reserveLine({-1, Nut, MainWarehouse, 6, {}}), std::runtime_error);
    EXPECT_EQ(ledger.rows(), before);
    EXPECT_EQ(port.liveIds(), serverBefore);
    port.failStockReads(false);

    port.refuseClaimsOn(203);
    // 13 needs 4 + 8 + 1 and so reaches the refusing batch 203. Here only batches and amounts are
    // compared, not ids, because claims that were released and made again may carry new ones.
    EXPECT_THROW(ledger.reserveLine({-1, Nut, MainWarehouse, 13, {}}), ReservationRefused);
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{201, 4, true}, {202, 1, true}})) << "held again as they were";
    EXPECT_DOUBLE_EQ(port.reservedOn(203), 0);
    expectLedgerMatchesServer();
}

// Refused, and the stock it held taken in that moment too: the line holds
// nothing, its stored batches given back to this document's own view.
TEST_F(Ledger, ALineWhoseHeldStockWasTakenMeanwhileHoldsNothing)
{
    batch(201, 4, 1);
    batch(202, 8, 2);
    ledger.setStoredTurns({stored(202, -1, 1)});
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, MainWarehouse, 6, {}}).reserved);
    ASSERT_EQ(claimsOf(-1), QList<Claim>({{201, 4, true}, {202, 1, true}}));

    // Batch 201 is in the new plan and in the old holding, so both the new claim and the attempt
    // to restore the old one fail. That is reported as ReservationLost, where a restored line
    // gives ReservationRefused.
    port.refuseClaimsOn(201);
    EXPECT_THROW(ledger.reserveLine({-1, Nut, MainWarehouse, 7, {}}), ReservationLost);
    // The old claim of 1 on batch 202 is gone too, although that batch refuses nothing: the line
    // does not end up half restored. The -1 gives back its stored turn.
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{202, -1, false}}));
    expectLedgerMatchesServer();
}

TEST_F(Ledger, AStoredLineCutAndThenFreedGivesItsStockBackUnseen)
{
    batch(201, 10, 1);
    ledger.setStoredTurns({stored(201, 7, 5)});
    ASSERT_TRUE(ledger.reserveLine({7, Nut, MainWarehouse, 3, {}}).reserved);
    EXPECT_EQ(claimsOf(7), QList<Claim>({{201, -2, false}}));

    // Replaces the partial release of 2 with one for the full stored 5, as the next line's unseen
    // claim of 5 shows.
    ledger.DoRemoveRsv(7);
    // Another line then takes the given-back 5 unseen and only the rest for all.
    ASSERT_TRUE(ledger.reserveLine({-1, Nut, MainWarehouse, 7, {}}).reserved);
    EXPECT_EQ(claimsOf(-1), QList<Claim>({{201, 5, false}, {201, 2, true}}));
    expectLedgerMatchesServer();
}

} // namespace
