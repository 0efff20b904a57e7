/*
 * Sends requests and answers through encoding and decoding and expects the same content back. An
 * answer holds either a result with its out values or an error made of a category and a message.
 * Categories travel by name, so the mapping between names and enum values is checked here too.
 */
#include "ValueAssertions.h"

#include "platform/data/Decimal.h"
#include "platform/rpc/Message.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace rpc;

namespace {

TEST(RequestCodec, KeepsIdMethodAndArguments)
{
    // The id lies above 32 bits, so a codec that narrowed it would be caught. The arguments
    // include a null in the middle, which must keep its place.
    const Request request{quint64(1) << 40, QStringLiteral("AS_GetRecords"),
                          {QStringLiteral("pGoods"), -1, QVariant(), QVariant::fromValue(Decimal(5, 1))}};
    const Request decoded = decodeRequest(encodeRequest(request));
    EXPECT_EQ(decoded.id, request.id);
    EXPECT_EQ(decoded.method, request.method);
    expectSameValue(decoded.args, request.args);
}

TEST(AnswerCodec, KeepsResultAndOutValues)
{
    Answer answer;
    answer.id = 9;
    answer.result = QDate(2024, 6, 1);
    answer.out = {12, QStringLiteral("x")};
    const Answer decoded = decodeAnswer(encodeAnswer(answer));
    EXPECT_EQ(decoded.id, 9u);
    EXPECT_FALSE(decoded.error.has_value());
    expectSameValue(decoded.result, answer.result);
    expectSameValue(decoded.out, answer.out);
}

TEST(AnswerCodec, KeepsANullResult)
{
    // The result stays an invalid QVariant. It must come back as a null result, not as a missing
    // one or an error.
    Answer answer;
    answer.id = 1;
    const Answer decoded = decodeAnswer(encodeAnswer(answer));
    EXPECT_FALSE(decoded.error.has_value());
    EXPECT_FALSE(decoded.result.isValid());
}

class ErrorAnswerCodec : public ::testing::TestWithParam<ErrorCategory>
{
};

TEST_P(ErrorAnswerCodec, KeepsCategoryAndMessage)
{
    const Answer decoded = decodeAnswer(encodeAnswer(Answer::failure(4, GetParam(), QStringLiteral("Сбой"))));
    EXPECT_EQ(decoded.id, 4u);
    ASSERT_TRUE(decoded.error.has_value());
    EXPECT_EQ(decoded.error->category, GetParam());
    EXPECT_EQ(decoded.error->message, QStringLiteral("Сбой"));
}

// The list is kept by hand: a category added to the enum is tested only once it is added here.
INSTANTIATE_TEST_SUITE_P(
    EveryCategory, ErrorAnswerCodec,
    ::testing::Values(ErrorCategory::Protocol, ErrorCategory::UnknownMethod, ErrorCategory::BadArguments,
                      ErrorCategory::NotLoggedIn, ErrorCategory::AccessDenied, ErrorCategory::Database,
                      ErrorCategory::ForeignKey, ErrorCategory::UniqueKey, ErrorCategory::LockConflict,
                      ErrorCategory::Corrupt, ErrorCategory::Server));

TEST(ErrorCategoryNames, AreLowerCaseWithHyphens)
{
    EXPECT_EQ(errorCategoryName(ErrorCategory::UnknownMethod), QStringLiteral("unknown-method"));
    EXPECT_EQ(errorCategoryName(ErrorCategory::NotLoggedIn), QStringLiteral("not-logged-in"));
    EXPECT_EQ(errorCategoryName(ErrorCategory::LockConflict), QStringLiteral("lock-conflict"));
    EXPECT_EQ(errorCategoryFromName(u"foreign-key"), ErrorCategory::ForeignKey);
}

// A peer may send a category this side does not know; the fallback keeps its answer readable as an
// error.
TEST(ErrorCategoryNames, AnUnknownNameIsAServerError)
{
    EXPECT_EQ(errorCategoryFromName(u"quota-exceeded"), ErrorCategory::Server);
}

} // namespace
