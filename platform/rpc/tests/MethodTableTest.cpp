/*
 * Checks how a table of named methods turns a request into an answer. dispatch() looks up the
 * method, compares the number and kinds of the arguments with those it was added with, and only
 * then runs the handler, which reads its arguments from the Call and leaves its result and out
 * values there. Whatever goes wrong on the way, including an exception from the handler, comes
 * back as an error answer with the id of the request. A table of cases at the end fixes which
 * values each kind accepts.
 */
#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/MethodTable.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace rpc;

namespace {

class MethodTableTest : public ::testing::Test
{
protected:
    MethodTableTest()
    {
        m_methods.add(QStringLiteral("Pair"), {ArgKind::Int, ArgKind::Text}, [this](Call &call) {
            // Only this handler counts its runs; the tests use it to show that refused arguments
            // do not reach a handler.
            ++m_handlerRuns;
            call.result = call.intArg(0);
            call.out = {call.textArg(1).toUpper()};
        });
        m_methods.add(QStringLiteral("Fail"), {ArgKind::Text}, [](Call &call) {
            // One method covers both ways a handler can fail: an error with its own category, and
            // an ordinary exception without one.
            if (call.textArg(0) == u"lock")
                throw RemoteError(ErrorCategory::LockConflict, QStringLiteral("Document 5 is edited by ANNA"));
            throw std::runtime_error("disk full");
        });
        // Reads its argument through intArg, which refuses values that do not fit 32 bits,
        // although the kind Int lets them through.
        m_methods.add(QStringLiteral("Narrow"), {ArgKind::Int}, [](Call &call) { call.result = call.intArg(0); });
    }

    Answer dispatch(const QString &method, const QVariantList &args) const
    {
        // The id 31 is the one expectError looks for in the answer.
        return m_methods.dispatch(Request{31, method, args});
    }

    MethodTable m_methods;
    int m_handlerRuns = 0;
};

// Compares the message as a whole, so rewording an error breaks these tests. A failed ASSERT
// leaves this helper only, not the test that called it.
void expectError(const Answer &answer, ErrorCategory category, const QString &message)
{
    EXPECT_EQ(answer.id, 31u);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->category, category);
    EXPECT_EQ(answer.error->message, message);
}

TEST_F(MethodTableTest, AnswersWithResultAndOutValues)
{
    const Answer answer = dispatch(QStringLiteral("Pair"), {7, QStringLiteral("ab")});
    EXPECT_EQ(answer.id, 31u);
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(answer.result, QVariant(7));
    EXPECT_EQ(answer.out, QVariantList{QStringLiteral("AB")});
}

TEST_F(MethodTableTest, NamesAnUnknownMethod)
{
    // Differs from the registered "Pair" only in its first letter: names are case-sensitive.
    expectError(dispatch(QStringLiteral("pair"), {}), ErrorCategory::UnknownMethod, QStringLiteral("Unknown method: pair"));
}

TEST_F(MethodTableTest, RefusesAWrongArgumentCountWithoutRunningTheHandler)
{
    // One argument too few and, below, one too many are both refused.
    expectError(dispatch(QStringLiteral("Pair"), {1}), ErrorCategory::BadArguments,
                QStringLiteral("Pair: expected 2 arguments, got 1"));
    expectError(dispatch(QStringLiteral("Pair"), {1, QStringLiteral("a"), 3}), ErrorCategory::BadArguments,
                QStringLiteral("Pair: expected 2 arguments, got 3"));
    EXPECT_EQ(m_handlerRuns, 0);
}

TEST_F(MethodTableTest, RefusesAWrongKindNamingThePosition)
{
    // Messages count arguments from 1, while handlers read them from 0: the text expected here is
    // textArg(1) in the handler.
    expectError(dispatch(QStringLiteral("Pair"), {1, 2}), ErrorCategory::BadArguments,
                QStringLiteral("Pair: argument 2 must be a text, got an integer"));
    EXPECT_EQ(m_handlerRuns, 0);
}

TEST_F(MethodTableTest, AnswersTheRemoteErrorOfAHandler)
{
    expectError(dispatch(QStringLiteral("Fail"), {QStringLiteral("lock")}), ErrorCategory::LockConflict,
                QStringLiteral("Document 5 is edited by ANNA"));
}

TEST_F(MethodTableTest, AnswersAnyOtherExceptionAsAServerError)
{
    // The text of what() becomes the message, under the category Server.
    expectError(dispatch(QStringLiteral("Fail"), {QStringLiteral("io")}), ErrorCategory::Server,
                QStringLiteral("disk full"));
}

TEST_F(MethodTableTest, RefusesAnIntegerArgumentBeyond32Bits)
{
    // 2^32 passes the check of kinds, so the refusal comes from intArg while the handler runs. It
    // is still reported as a bad argument, with method and position.
    expectError(dispatch(QStringLiteral("Narrow"), {qlonglong(1) << 32}), ErrorCategory::BadArguments,
                QStringLiteral("Narrow: argument 1 is out of range"));
}

struct KindCase
{
    std::string name;
    ArgKind kind;
    QVariant value;
    bool accepted;
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

class ArgumentKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ArgumentKind, DecidesWhetherTheHandlerRuns)
{
    const KindCase &c = GetParam();
    MethodTable methods;
    bool ran = false;
    // The leading Any argument takes a null and moves the tested value to position 2, so the
    // message must name the right position and not just the first.
    methods.add(QStringLiteral("M"), {ArgKind::Any, c.kind}, [&](Call &) { ran = true; });
    const Answer answer = methods.dispatch(Request{1, QStringLiteral("M"), {QVariant(), c.value}});
    // The handler runs exactly when there is no error; a case fails if both or neither happen.
    EXPECT_EQ(ran, c.accepted);
    EXPECT_EQ(answer.error.has_value(), !c.accepted);
    if (answer.error) {
        EXPECT_EQ(answer.error->category, ErrorCategory::BadArguments);
        EXPECT_TRUE(answer.error->message.startsWith(QLatin1StringView("M: argument 2 must be")))
            << qPrintable(answer.error->message);
    }
}

// Kinds go by the type of the value and not by whether it could be converted: the text "1" is no
// integer, 0 is no bool, and a date written as text is no date. Two kinds are wider than one type:
// Double takes an integer, and DateTime takes a plain date. IntTakesLongLong passes 2^40 because
// this handler does not call intArg, so the 32-bit range is not checked.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentKind,
    ::testing::Values(KindCase{"AnyTakesNull", ArgKind::Any, QVariant(), true},
                      KindCase{"IntTakesLongLong", ArgKind::Int, qlonglong(1) << 40, true},
                      KindCase{"IntRefusesDouble", ArgKind::Int, 1.0, false},
                      KindCase{"IntRefusesNumericText", ArgKind::Int, QStringLiteral("1"), false},
                      KindCase{"IntRefusesNull", ArgKind::Int, QVariant(), false},
                      KindCase{"IntRefusesBool", ArgKind::Int, true, false},
                      KindCase{"DoubleTakesInt", ArgKind::Double, 3, true},
                      KindCase{"DoubleTakesDouble", ArgKind::Double, 2.5, true},
                      KindCase{"DoubleRefusesDecimal", ArgKind::Double, QVariant::fromValue(Decimal(1, 0)), false},
                      KindCase{"TextTakesEmptyText", ArgKind::Text, QString(), true},
                      KindCase{"TextRefusesBytes", ArgKind::Text, QByteArray("a"), false},
                      KindCase{"BoolTakesBool", ArgKind::Bool, false, true},
                      KindCase{"BoolRefusesInt", ArgKind::Bool, 0, false},
                      KindCase{"BytesTakesBytes", ArgKind::Bytes, QByteArray("\0", 1), true},
                      KindCase{"DateTimeTakesDate", ArgKind::DateTime, QDate(2024, 1, 1), true},
                      KindCase{"DateTimeTakesDateTime", ArgKind::DateTime, QDateTime(QDate(2024, 1, 1), QTime(1, 0)), true},
                      KindCase{"DateTimeRefusesTime", ArgKind::DateTime, QTime(1, 0), false},
                      KindCase{"DateTimeRefusesDateText", ArgKind::DateTime, QStringLiteral("2024-01-01"), false},
                      KindCase{"ParamsTakesParams", ArgKind::Params, QVariant::fromValue(TParams()), true},
                      KindCase{"ParamsRefusesList", ArgKind::Params, QVariantList(), false},
                      KindCase{"PacketTakesPacket", ArgKind::Packet, QVariant::fromValue(DataPacket()), true},
                      KindCase{"PacketRefusesParams", ArgKind::Packet, QVariant::fromValue(TParams()), false}),
    [](const auto &info) { return info.param.name; });

} // namespace
