/*
 * Checks that a password hash carries the cost in force when it is made, and that a cost passed
 * with the call goes before the one set for the process. Checking takes no cost at all: each hash
 * is verified under both settings with its own password and with the other's.
 */
#include "server/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

// The cost a hash was made at, as its text tells it.
const QString InteractiveCost = QStringLiteral("$m=65536,t=2,p=1$");
const QString LeastCost = QStringLiteral("$m=8,t=1,p=1$");

class PasswordHashing : public ::testing::Test
{
protected:
    // The cost set by one test would stay in force for the next, and the test that starts by
    // expecting Interactive does not set it first.
    void TearDown() override { setPasswordHashCost(PasswordHashCost::Interactive); }
};

TEST_F(PasswordHashing, MakesInteractiveHashesUntilTheLeastCostIsSet)
{
    EXPECT_TRUE(hashPassword(QStringLiteral("secret-pw")).contains(InteractiveCost));
    setPasswordHashCost(PasswordHashCost::Least);
    EXPECT_TRUE(hashPassword(QStringLiteral("secret-pw")).contains(LeastCost));
    EXPECT_TRUE(hashPassword(QStringLiteral("secret-pw"), PasswordHashCost::Interactive).contains(InteractiveCost))
        << "a cost given with the password";
}

TEST_F(PasswordHashing, AHashIsCheckedAtTheCostItWasMadeWithWhateverTheCostNow)
{
    // Both costs are given here, so the setting changed in the loop can only bear on the checks.
    const QString light = hashPassword(QStringLiteral("light-pw"), PasswordHashCost::Least);
    const QString interactive = hashPassword(QStringLiteral("interactive-pw"), PasswordHashCost::Interactive);
    for (const PasswordHashCost now : {PasswordHashCost::Interactive, PasswordHashCost::Least}) {
        setPasswordHashCost(now);
        EXPECT_TRUE(verifyPassword(light, QStringLiteral("light-pw")));
        EXPECT_FALSE(verifyPassword(light, QStringLiteral("interactive-pw")));
        EXPECT_TRUE(verifyPassword(interactive, QStringLiteral("interactive-pw")));
        EXPECT_FALSE(verifyPassword(interactive, QStringLiteral("light-pw")));
    }
}

TEST_F(PasswordHashing, TheSamePasswordHashesDifferentlyEachTime)
{
    // Stored hashes can't be compared as text, even for equal passwords; verifyPassword has to
    // decide.
    EXPECT_NE(hashPassword(QStringLiteral("same-pw"), PasswordHashCost::Least),
              hashPassword(QStringLiteral("same-pw"), PasswordHashCost::Least));
}

} // namespace
