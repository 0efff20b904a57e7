// Action updates run at most once per interval, and a request that came too
// early runs as soon as the interval is over.

#include "ManualClock.h"

#include <gtest/gtest.h>

namespace {

class Throttle : public ::testing::Test
{
protected:
    int updates = 0;
    ClockHand hand;
    // Must stay below `hand`, which supplies its clock and so has to be constructed first.
    ActionUpdateThrottle throttle{[this] { ++updates; }, hand.clock()};
};

TEST_F(Throttle, TheFirstRequestRunsAtOnce)
{
    EXPECT_TRUE(throttle.TimeToUpdate(200)) << "no update yet";
    throttle.request();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(hand.pendingCalls(), 0);
}

TEST_F(Throttle, EarlyRequestsRunOnceWhenTheIntervalIsOver)
{
    throttle.request();
    hand.advance(50);
    throttle.request();
    hand.advance(100);
    throttle.request();
    EXPECT_EQ(updates, 1) << "within 200 ms of the first";
    EXPECT_EQ(hand.pendingCalls(), 1) << "three requests, one later run";
    // 50 + 100 + 49 makes 199 ms since the first run, one short of the interval; the next
    // millisecond completes it.
    hand.advance(49);
    EXPECT_EQ(updates, 1);
    hand.advance(1);
    EXPECT_EQ(updates, 2) << "the trailing run, with no further request";
    hand.advance(1000);
    EXPECT_EQ(updates, 2) << "nothing more was asked";
}

TEST_F(Throttle, ARequestAfterTheIntervalRunsAtOnce)
{
    throttle.request();
    hand.advance(200);
    throttle.request();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(hand.pendingCalls(), 0);
}

TEST_F(Throttle, ARequestDuringTheTrailingRunGetsARunOfItsOwn)
{
    int asked = 0;
    // The callback may name `chained` inside its own initialiser because it is first called after
    // construction. Runs fall at 0, 200 and 400 ms: the request made during the second run waits a
    // full interval instead of running within it.
    ActionUpdateThrottle chained([&] {
        ++updates;
        // The second run changes something the actions depend on.
        if (++asked == 2)
            chained.request();
    }, hand.clock());
    chained.request();
    chained.request();
    hand.advance(200);
    EXPECT_EQ(updates, 2);
    hand.advance(200);
    EXPECT_EQ(updates, 3);
}

TEST_F(Throttle, AShorterIntervalForAFormThatWantsOne)
{
    // The second request comes after 100 ms, which the 200 ms of the other tests would have held
    // back.
    throttle.setInterval(100);
    throttle.request();
    hand.advance(100);
    throttle.request();
    EXPECT_EQ(updates, 2);
}

// One row: the time since the last update, the interval asked about and the expected answer.
struct Moment
{
    qint64 sinceLastUpdate;
    int interval;
    bool timeToUpdate;
};

class TimeToUpdate : public Throttle, public ::testing::WithParamInterface<Moment>
{
};

TEST_P(TimeToUpdate, ComparesTheTimeSinceTheLastUpdate)
{
    // This run sets the time that sinceLastUpdate counts from. The rows fix the border: 199 of 200
    // is too early, 200 of 200 is enough, and an interval of 0 passes with no time gone.
    throttle.request();
    hand.advance(GetParam().sinceLastUpdate);
    EXPECT_EQ(throttle.TimeToUpdate(GetParam().interval), GetParam().timeToUpdate);
}

INSTANTIATE_TEST_SUITE_P(Moments, TimeToUpdate,
                         ::testing::Values(Moment{1000, 200, true}, Moment{150, 200, false}, Moment{199, 200, false},
                                           Moment{200, 200, true}, Moment{0, 0, true}, Moment{100, 100, true},
                                           Moment{99, 100, false}));

} // namespace
