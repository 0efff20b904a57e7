// The access every session method declares beside its argument kinds, checked
// before the method runs.

#include "server/session/SessionMethods.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using rpc::ArgKind;
using rpc::ErrorCategory;

// Registers methods in SessionMethods with the access they need, dispatches requests with the
// access the caller was granted, and reads the outcome from the answer's optional error. One
// parameterised test runs over a table of needed and granted access; the others cover an access
// computed from the request, the order of the access and argument checks, and a name that was not
// registered. Each test builds its own SessionMethods, so no registration carries over to another.
struct AccessCase
{
    const char *what;
    Access needed;
    Access granted;
    // Empty when the handler must run; a category means that it must not run and that the answer
    // carries this category.
    std::optional<ErrorCategory> refusal;
};

class MethodAccess : public ::testing::TestWithParam<AccessCase>
{
};

TEST_P(MethodAccess, ACallRunsOnlyWhenTheCallersAccessReachesTheMethods)
{
    const AccessCase &c = GetParam();
    SessionMethods methods;
    bool ran = false;
    methods.add(QLatin1StringView("M"), c.needed, {ArgKind::Int}, [&](rpc::Call &) { ran = true; });
    const rpc::Answer answer = methods.dispatch({1, QStringLiteral("M"), {7}}, c.granted);
    EXPECT_EQ(ran, !c.refusal.has_value());
    // Both sides are optionals, so one comparison covers both outcomes: an answer without an error
    // becomes nullopt and equals an empty refusal.
    EXPECT_EQ(answer.error.has_value() ? std::optional(answer.error->category) : std::nullopt, c.refusal);
}

// The rows rank the levels BeforeLogin, PasswordChange, LoggedIn, Admin: a granted level runs what
// needs it or a lower one. Below LoggedIn the refusal is NotLoggedIn, even for an administrator's
// call; AccessDenied is left for a user who is logged in.
INSTANTIATE_TEST_SUITE_P(
    Levels, MethodAccess,
    ::testing::Values(
        AccessCase{"a login call before login", Access::BeforeLogin, Access::BeforeLogin, std::nullopt},
        AccessCase{"a user's call before login", Access::LoggedIn, Access::BeforeLogin, ErrorCategory::NotLoggedIn},
        AccessCase{"an administrator's call before login", Access::Admin, Access::BeforeLogin, ErrorCategory::NotLoggedIn},
        AccessCase{"setting a first password before login", Access::PasswordChange, Access::BeforeLogin,
                   ErrorCategory::NotLoggedIn},
        AccessCase{"a login call while only a password may be set", Access::BeforeLogin, Access::PasswordChange,
                   std::nullopt},
        AccessCase{"setting the password while only that may be done", Access::PasswordChange, Access::PasswordChange,
                   std::nullopt},
        AccessCase{"a user's call while only a password may be set", Access::LoggedIn, Access::PasswordChange,
                   ErrorCategory::NotLoggedIn},
        AccessCase{"setting a password as a user", Access::PasswordChange, Access::LoggedIn, std::nullopt},
        AccessCase{"a login call of a user", Access::BeforeLogin, Access::LoggedIn, std::nullopt},
        AccessCase{"a user's call of a user", Access::LoggedIn, Access::LoggedIn, std::nullopt},
        AccessCase{"an administrator's call of a user", Access::Admin, Access::LoggedIn, ErrorCategory::AccessDenied},
        AccessCase{"a user's call of the administrator", Access::LoggedIn, Access::Admin, std::nullopt},
        AccessCase{"an administrator's call of the administrator", Access::Admin, Access::Admin, std::nullopt}));

TEST(MethodAccessRules, TheArgumentsCanDecideTheAccessOfACall)
{
    SessionMethods methods;
    methods.add(
        QLatin1StringView("R"),
        [](const rpc::Request &request) {
            // A request without arguments gives an empty text here and so needs Admin, the
            // stricter of the two.
            return request.args.value(0).toString() == u"open" ? Access::BeforeLogin : Access::Admin;
        },
        {ArgKind::Text}, [](rpc::Call &c) { c.result = c.textArg(0); });
    EXPECT_EQ(methods.dispatch({1, QStringLiteral("R"), {QStringLiteral("open")}}, Access::BeforeLogin).result, "open");
    const rpc::Answer closed = methods.dispatch({2, QStringLiteral("R"), {QStringLiteral("closed")}}, Access::LoggedIn);
    ASSERT_TRUE(closed.error.has_value());
    EXPECT_EQ(closed.error->category, ErrorCategory::AccessDenied);
    EXPECT_EQ(closed.error->message, "R: only the administrator may do this");
}

TEST(MethodAccessRules, ARefusedCallsArgumentsAreNotLookedAt)
{
    SessionMethods methods;
    methods.add(QLatin1StringView("A"), Access::Admin, {ArgKind::Int}, [](rpc::Call &) {});
    // Wrong in type and in number: one Int is declared, a text and a number are sent. The call
    // below sends the same with Admin access, so the two categories show that access is checked
    // first.
    const rpc::Answer refused = methods.dispatch({1, QStringLiteral("A"), {QStringLiteral("no number"), 2}},
                                                 Access::LoggedIn);
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->category, ErrorCategory::AccessDenied);
    const rpc::Answer checked = methods.dispatch({2, QStringLiteral("A"), {QStringLiteral("no number"), 2}}, Access::Admin);
    ASSERT_TRUE(checked.error.has_value());
    EXPECT_EQ(checked.error->category, ErrorCategory::BadArguments);
}

TEST(MethodAccessRules, UnknownMethodsAreRefusedBeforeLoginAndUnknownAfter)
{
    const SessionMethods methods;
    // Before login an unknown name gets the same category as a method that needs a login, so the
    // answer does not tell which names exist.
    const rpc::Answer before = methods.dispatch({1, QStringLiteral("Nothing"), {}}, Access::BeforeLogin);
    ASSERT_TRUE(before.error.has_value());
    EXPECT_EQ(before.error->category, ErrorCategory::NotLoggedIn);
    EXPECT_EQ(before.error->message, "Nothing: log in first");
    const rpc::Answer after = methods.dispatch({2, QStringLiteral("Nothing"), {}}, Access::LoggedIn);
    ASSERT_TRUE(after.error.has_value());
    EXPECT_EQ(after.error->category, ErrorCategory::UnknownMethod);
}

} // namespace
