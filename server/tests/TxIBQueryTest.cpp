/*
 * Checks how the %name marks in a query's text become macros: a changed text gives a new list, an
 * unchanged one keeps the values, and applying writes the values into the text.
 */
#include "server/session/TxIBQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(TxIBQueryTest, TheMacroListFollowsTheText)
{
    TxIBQuery query;
    query.setSQLText(QStringLiteral("select * from t where %m and %m"));
    ASSERT_EQ(query.Macros().count(), 2);
    query.Macros()[0].setValue(QStringLiteral("a = 1"));
    query.setSQLText(QStringLiteral("select * from t where %m and %m"));
    EXPECT_EQ(query.Macros()[0].asString(), "a = 1") << "setting the same text keeps the values";
    query.setSQLText(QStringLiteral("select * from t %k"));
    ASSERT_EQ(query.Macros().count(), 1);
    EXPECT_EQ(query.Macros()[0].name, "k");
}

TEST(TxIBQueryTest, AppliedMacrosStayInTheTextForGood)
{
    TxIBQuery query;
    query.setSQLText(QStringLiteral("select * from t where 1=1 %m"));
    query.Macros()[0].setValue(QStringLiteral("and a = 1"));
    query.applyMacros();
    EXPECT_EQ(query.SQLText(), "select * from t where 1=1 and a = 1");
    // The first applyMacros put the value in the place of %m, so the text has no mark left that
    // this later value could fill.
    query.Macros()[0].setValue(QStringLiteral("and b = 2"));
    query.applyMacros();
    EXPECT_EQ(query.SQLText(), "select * from t where 1=1 and a = 1");
}

} // namespace
