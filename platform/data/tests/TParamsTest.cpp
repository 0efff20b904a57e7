/*
 * Checks a list of named parameters and the single parameter it holds. Lookup by name ignores case
 * and either throws or answers null for an unknown name, depending on the method. Values are
 * copied between lists by name, and a parameter's null reads and its type are checked on
 * standalone ones.
 */
#include "platform/data/DataError.h"
#include "platform/data/TParams.h"

#include <gtest/gtest.h>

namespace {

TParams waybillParams()
{
    TParams params;
    params.createParam(TFieldType::Integer, QStringLiteral("WBILLID"));
    params.createParam(TFieldType::String, QStringLiteral("num"));
    params.createParam(TFieldType::Integer, QStringLiteral("result"), TParamType::Output);
    return params;
}

TEST(TParams, LooksUpNamesWithoutCase)
{
    TParams params = waybillParams();
    // Writes through the returned reference, so the next lookup, spelled differently, must find
    // the same stored parameter.
    params.paramByName(u"wbillid").setAsInteger(12);
    EXPECT_EQ(params.paramByName(u"WBillId").asInteger(), 12);
    EXPECT_EQ(params.findParam(u"NUM"), &params[1]);
    EXPECT_EQ(params.findParam(u"nothing"), nullptr);
}

TEST(TParams, MissingNameThrowsNamingIt)
{
    const TParams params = waybillParams();
    try {
        // The message repeats the name as the caller spelled it.
        params.paramByName(u"docid");
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), u"Parameter 'docid' not found");
    }
}

// Only wbillid is in both lists. The target keeps its own num, which the source lacks, and does
// not gain other, so its count stays 3.
TEST(TParams, AssignValuesCopiesMatchingNamesOnly)
{
    TParams target = waybillParams();
    target.paramByName(u"num").setAsString(QStringLiteral("kept"));
    TParams source;
    source.createParam(TFieldType::Integer, QStringLiteral("wbillid")).setValue(5);
    source.createParam(TFieldType::Integer, QStringLiteral("other")).setValue(9);
    target.assignValues(source);
    EXPECT_EQ(target.paramByName(u"WBILLID").value(), QVariant(5));
    EXPECT_EQ(target.paramByName(u"num").asString(), u"kept");
    EXPECT_EQ(target.findParam(u"other"), nullptr);
    EXPECT_EQ(target.count(), 3);
}

TEST(TParams, NullParameterReadsAsEmpty)
{
    const TParam param(QStringLiteral("p"), TFieldType::Date);
    EXPECT_TRUE(param.isNull());
    EXPECT_EQ(param.asInteger(), 0);
    EXPECT_TRUE(param.asString().isEmpty());
    EXPECT_FALSE(param.asDate().isValid());
    EXPECT_FALSE(param.asBoolean());
}

TEST(TParams, UntypedParameterTakesTheTypeOfItsFirstValue)
{
    TParam param(QStringLiteral("p"));
    param.setValue(QDate(2024, 1, 2));
    EXPECT_EQ(param.dataType, TFieldType::Date);
    // The type was fixed by the date; a later integer must not change it.
    param.setValue(3);
    EXPECT_EQ(param.dataType, TFieldType::Date);
}

} // namespace
