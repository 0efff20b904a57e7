// How failed logins slow down the next attempts, on a clock the test moves.

#include "server/tables/LoginThrottle.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using Attempt = LoginThrottle::Attempt;

class LoginThrottling : public ::testing::Test
{
protected:
    LoginThrottle::Clock::time_point m_now{};
    // The throttle asks this function for the time, so changing m_now moves its clock and no test
    // has to sleep. m_now is declared first and is therefore set before the throttle is built.
    LoginThrottle m_throttle{[this] { return m_now; }};

    // Fails `count` attempts, each at its turn.
    void fail(const Attempt &attempt, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Moving the clock by the answered wait puts each attempt at its turn. Without that
            // the attempts would queue behind one another and in the end be refused.
            const std::optional<milliseconds> wait = m_throttle.admit(attempt);
            ASSERT_TRUE(wait.has_value());
            m_now += *wait;
            m_throttle.failed(attempt);
        }
    }

    // Not a plain query: admit() takes a place in the queue, so asking twice at the same moment
    // can give a longer wait the second time.
    std::optional<milliseconds> waitOf(const Attempt &attempt) { return m_throttle.admit(attempt); }
};

// The three attempts below each differ from this one in a single part: the letter case of the
// login, the address or the database.
const Attempt viewer{QStringLiteral("10.0.0.5"), 1, QStringLiteral("viewer")};
const Attempt viewerInCapitals{QStringLiteral("10.0.0.5"), 1, QStringLiteral("Viewer")};
const Attempt viewerFromElsewhere{QStringLiteral("10.0.0.6"), 1, QStringLiteral("viewer")};
const Attempt viewerOnAnotherDatabase{QStringLiteral("10.0.0.5"), 2, QStringLiteral("viewer")};

TEST_F(LoginThrottling, AFewMistypedPasswordsCostNothing)
{
    fail(viewer, LoginThrottle::FreeAccountFailures);
    EXPECT_EQ(waitOf(viewer), milliseconds(0));
}

TEST_F(LoginThrottling, EveryFurtherFailureDoublesTheWaitUpToTheLimit)
{
    fail(viewer, LoginThrottle::FreeAccountFailures);
    // The sixth wait is 250 doubled five times, 8000, and the seventh stays there.
    const QList<milliseconds> waits{milliseconds(250), milliseconds(500), milliseconds(1000), milliseconds(2000),
                                    milliseconds(4000), milliseconds(8000), milliseconds(8000)};
    for (const milliseconds expected : waits) {
        m_throttle.failed(viewer);
        const std::optional<milliseconds> wait = waitOf(viewer);
        EXPECT_EQ(wait, expected);
        // The clock moves past each wait, so the next one shows the new delay alone and not the
        // rest of the last.
        m_now += wait.value_or(milliseconds(0));
    }
}

TEST_F(LoginThrottling, TheWaitIsTheGuessingAddressesAndNeverHoldsTheOwnerBackElsewhere)
{
    fail(viewer, LoginThrottle::FreeAccountFailures + 1);
    EXPECT_EQ(waitOf(viewerOnAnotherDatabase), milliseconds(0)) << "another database's account is another account";
    EXPECT_EQ(waitOf(viewerInCapitals), milliseconds(250)) << "logins compare without letter case";
    fail(viewer, LoginThrottle::FreeAddressFailures + 20);
    EXPECT_EQ(waitOf(viewer), LoginThrottle::MaxDelay) << "the guessing address waits the longest";
    EXPECT_EQ(waitOf(viewerFromElsewhere), milliseconds(0)) << "the owner elsewhere is never held back";
}

TEST_F(LoginThrottling, ParallelAttemptsQueueAndThoseTooFarBackAreRefused)
{
    // Six failures past the free ones bring the delay to 8000. The clock then stands still, so
    // each further attempt adds 8000, and the fourth, which would wait 32,000, is refused.
    fail(viewer, LoginThrottle::FreeAccountFailures + 6);
    EXPECT_EQ(waitOf(viewer), milliseconds(8000));
    EXPECT_EQ(waitOf(viewer), milliseconds(16000)) << "the second waits behind the first";
    EXPECT_EQ(waitOf(viewer), milliseconds(24000));
    EXPECT_EQ(waitOf(viewer), std::nullopt) << "past the longest wait: refused unchecked";
}

TEST_F(LoginThrottling, ASuccessForgetsTheAccountsFailuresFromThereButNotTheAddresses)
{
    const int accountFailures = LoginThrottle::FreeAccountFailures + 2;
    fail(viewer, accountFailures);
    m_throttle.succeeded(viewer);
    EXPECT_EQ(waitOf(viewerInCapitals), milliseconds(0));
    // With the failures already made this comes to one more than the address has free. Each guess
    // uses a new login, so no account spends its own free failures.
    for (int i = accountFailures; i <= LoginThrottle::FreeAddressFailures; ++i)
        fail({viewer.address, 1, QStringLiteral("guess%1").arg(i)}, 1);
    // A success clears the account's count only. Another login from the same address still waits
    // the first step, 250.
    m_throttle.succeeded(viewer);
    EXPECT_EQ(waitOf({viewer.address, 1, QStringLiteral("someone")}), milliseconds(250))
        << "the address spent its free failures";
}

TEST_F(LoginThrottling, AFailureTellsHowLongTheNextAttemptWaitsFromNow)
{
    for (int i = 0; i < LoginThrottle::FreeAccountFailures; ++i)
        EXPECT_EQ(m_throttle.failed(viewer), milliseconds(0));
    EXPECT_EQ(m_throttle.failed(viewer), milliseconds(250));
    // The new wait counts from the moment of the failure, so it is a full 500 and is not shortened
    // by the 100 that passed.
    m_now += milliseconds(100);
    EXPECT_EQ(m_throttle.failed(viewer), milliseconds(500));
    EXPECT_EQ(waitOf(viewerInCapitals), milliseconds(500)) << "as the next attempt finds it";
}

TEST_F(LoginThrottling, FailuresAreForgottenAQuarterOfAnHourAfterTheLast)
{
    fail(viewer, LoginThrottle::FreeAccountFailures + 4);
    m_now += LoginThrottle::ForgetAfter + milliseconds(1);
    EXPECT_EQ(waitOf(viewer), milliseconds(0));
    // Had the earlier failures still counted, this second run of free ones would end in a wait.
    fail(viewer, LoginThrottle::FreeAccountFailures);
    EXPECT_EQ(waitOf(viewer), milliseconds(0)) << "the count started again";
}

} // namespace
