// The plan of a sales line's reservations: what a line's new batches take
// on the server against its stored turns and the document's give-backs.

#include "core/rules/Rounding.h"
#include "documents/rules/ReservationLedger.h"

#include <gtest/gtest.h>

#include <QHash>

namespace linePlan {

// Checks how a line's chosen batches are turned into reservation rows, without a server.
// PlanLineReservations gets the chosen amounts, the turns the line has stored, and a callback that
// tells what is held on a batch by others. Each case is checked twice: against the expected rows,
// and by adding plan and stored turns per batch, which must give the chosen amount.
constexpr int Goods = 1;
constexpr int Store = 1;
// Rounds to four decimals, so the 1.00004 of the last case becomes 1.
constexpr int Digits = -4;
constexpr int B = 101;
constexpr int C = 102;
constexpr int D = 103;

void PrintTo(const PlannedReservation &r, std::ostream *os)
{
    *os << r.amount << (r.visible ? " visible" : " unseen") << " on " << r.posid;
}

struct PlanCase
{
    const char *name;
    QList<ChosenBatch> chosen;
    QList<BatchTurn> stored;             // of the line
    // A negative value is stock that other lines gave back, a positive one is what others claim; a
    // batch without an entry counts as 0.
    QHash<int, double> heldByOthers;     // by batch
    // Compared in order: rows for chosen batches come first, then give-backs on batches no longer
    // chosen.
    QList<PlannedReservation> expected;
};

void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.name;
}

// All turns carry the same source, as they belong to one line.
BatchTurn storedTurn(int batch, double amount)
{
    return {.posid = batch, .matid = Goods, .wid = Store, .sourceid = 7, .amount = amount};
}

class LinePlan : public ::testing::TestWithParam<PlanCase>
{
};

// The second half does not rely on the expected rows, so a mistake made in both the plan and the
// table would still show.
TEST_P(LinePlan, HoldsTheNewPlanLessTheStoredTurnsOnEveryBatch)
{
    const PlanCase &c = GetParam();
    const QList<PlannedReservation> planned = PlanLineReservations(
        c.chosen, c.stored, [&c](int batch) { return c.heldByOthers.value(batch); }, Digits);
    EXPECT_EQ(planned, c.expected);
    // What the line holds on each batch, with what it stored, is what it now takes.
    QHash<int, double> held;
    // Unseen rows count with their sign: 3 chosen over a stored 5 gives -2 + 5 = 3.
    for (const PlannedReservation &row : planned)
        held[row.posid] += row.amount;
    for (const BatchTurn &turn : c.stored)
        held[turn.posid] += turn.amount;
    QHash<int, double> taken;
    // Rounded the same way as the plan, or the last case would differ by 0.00004.
    for (const ChosenBatch &batch : c.chosen)
        taken[batch.posid] += RoundToDigits(Digits, batch.amount);
    // Walks the held batches, so one that the line has left is checked against 0: a stored 5 and a
    // give-back of -5 cancel out.
    for (auto batch = held.cbegin(); batch != held.cend(); ++batch)
        EXPECT_NEAR(batch.value(), taken.value(batch.key()), 1e-9) << "batch " << batch.key();
}

// The rows follow from the chosen amount less the stored one. In the raise from 5 to 8 the
// difference is 3, and as another line gave back 5, all 3 are taken unseen. With 7 chosen, nothing
// stored and 5 given back, 5 are unseen and 2 visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePlan,
    ::testing::Values(
        PlanCase{"ten over batches of 4, 3 and 8 takes 4, 3 and 3 for all",
                 {{B, 0, 4, {}}, {C, 0, 3, {}}, {D, 0, 3, {}}},
                 {},
                 {},
                 {{B, 4, true}, {C, 3, true}, {D, 3, true}}},
        PlanCase{"a stored 5 raised to 7 claims 2 for all", {{B, 0, 7, {}}}, {storedTurn(B, 5)}, {}, {{B, 2, true}}},
        PlanCase{"a stored 5 cut to 3 gives 2 back unseen", {{B, 0, 3, {}}}, {storedTurn(B, 5)}, {}, {{B, -2, false}}},
        PlanCase{"a stored 5 taken again as 5 holds nothing", {{B, 0, 5, {}}}, {storedTurn(B, 5)}, {}, {}},
        PlanCase{"a stored 5 moved to another batch gives it back whole",
                 {{C, 0, 5, {}}},
                 {storedTurn(B, 5)},
                 {},
                 {{C, 5, true}, {B, -5, false}}},
        PlanCase{"stock another line gave back is taken unseen first, the rest for all",
                 {{B, 0, 7, {}}},
                 {},
                 {{B, -5}},
                 {{B, 5, false}, {B, 2, true}}},
        PlanCase{"less than another line gave back is taken unseen", {{B, 0, 3, {}}}, {}, {{B, -5}}, {{B, 3, false}}},
        PlanCase{"a raise within what another line gave back is taken unseen",
                 {{B, 0, 8, {}}},
                 {storedTurn(B, 5)},
                 {{B, -5}},
                 {{B, 3, false}}},
        PlanCase{"what others claim on the batch is no give-back", {{B, 0, 2, {}}}, {}, {{B, 4}}, {{B, 2, true}}},
        PlanCase{"amounts are rounded to the amount digits", {{B, 0, 1.00004, {}}}, {}, {}, {{B, 1, true}}}));

} // namespace linePlan
