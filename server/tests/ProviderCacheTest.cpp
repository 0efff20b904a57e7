/*
 * Runs the joining of provider texts, and the cache built on them, over a small tree and its lines
 * held in memory. A name leads to an id in the tree, and the id to the lines of the text. The
 * cache takes the same two tables, and what it builds is found by name until it is dropped.
 */
#include "server/session/TProvCache.h"

#include <gtest/gtest.h>

namespace {

DataPacket tree()
{
    return {{{QStringLiteral("id"), TFieldType::Integer},
             {QStringLiteral("pid"), TFieldType::Integer},
             {QStringLiteral("name"), TFieldType::String, 64},
             {QStringLiteral("isgroup"), TFieldType::Integer}},
            {{1, 0, QStringLiteral("group"), 1},
             {2, 1, QStringLiteral("pA"), 0},
             {3, 1, QStringLiteral("pNoHeader"), 0}}};
}

ProviderTexts text()
{
    // The lines of id 2 stand here with lineid 2, 0, 1, 1 and a line of id 3 among them. Joining
    // has to pick by id, sort by lineid and leave the two lines numbered 1 as they stand, macro
    // before select.
    const DataPacket lines{{{QStringLiteral("id"), TFieldType::Integer},
                            {QStringLiteral("lineid"), TFieldType::Integer},
                            {QStringLiteral("textstr"), TFieldType::String, 80}},
                           {{2, 2, QStringLiteral("where 1=1 %m")},
                            {3, 0, QStringLiteral("select 1 from rdb$database")},
                            {2, 0, QStringLiteral("-- right: login")},
                            {2, 1, QStringLiteral("-- macro m: condition")},
                            {2, 1, QStringLiteral("select * from t")}}};
    return ProviderTexts(lines);
}

TEST(ProviderText, LinesAreJoinedByLineIdKeepingFileOrderOfEqualIds)
{
    EXPECT_EQ(providerText(QStringLiteral("pA"), tree(), text()),
              QStringLiteral("-- right: login\r\n-- macro m: condition\r\nselect * from t\r\nwhere 1=1 %m\r\n"));
    EXPECT_FALSE(providerText(QStringLiteral("pa"), tree(), text())) << "names are exact";
}

TEST(ProviderCache, BuildsOnceAndDrops)
{
    TProvCache cache;
    EXPECT_EQ(cache.get_provider(QStringLiteral("pA")), nullptr);
    TProvInfo *info = cache.add_provider(QStringLiteral("pA"), tree(), text());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(cache.get_provider(QStringLiteral("pA")), info);
    ASSERT_EQ(info->query.Macros().count(), 1);
    EXPECT_EQ(info->header.macro(u"m")->kind, MacroRule::Condition);
    EXPECT_TRUE(cache.drop_provider(info));
    EXPECT_EQ(cache.count(), 0);
    // Dropping nothing counts as success, even on an empty cache.
    EXPECT_TRUE(cache.drop_provider(nullptr));
}

TEST(ProviderCache, UnknownNamesAndMissingHeadersBuildNothing)
{
    TProvCache cache;
    // The first name has no row in the tree; the second has a row and a line of SQL, but no header
    // line. Both throw, and neither leaves an entry behind.
    EXPECT_THROW(cache.add_provider(QStringLiteral("pMissing"), tree(), text()), std::runtime_error);
    EXPECT_THROW(cache.add_provider(QStringLiteral("pNoHeader"), tree(), text()), std::runtime_error);
    EXPECT_EQ(cache.count(), 0);
}

} // namespace
