// What the server tells a client of a change the database refused travels in
// the message of an error answer, and comes back whole.

#include "common/DbRefusal.h"

#include <gtest/gtest.h>

namespace {

class Refusals : public ::testing::TestWithParam<DbRefusal>
{
};

TEST_P(Refusals, ComeBackFromTheirMessageAsTheyWere)
{
    EXPECT_EQ(DbRefusal::fromMessage(GetParam().toMessage()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Refusals,
    ::testing::Values(DbRefusal{.kind = DbRefusal::Kind::Duplicate,
                                .table = QStringLiteral("currencyrate"),
                                .columns = {QStringLiteral("currid"), QStringLiteral("ondate")},
                                .values = {QStringLiteral("2"), QStringLiteral("2024-05-15")}},
                      DbRefusal{.kind = DbRefusal::Kind::InUse,
                                .table = QStringLiteral("materials"),
                                .count = 1,
                                .example = QStringLiteral("Nails \"6 mm\"; 1 kg")},
                      DbRefusal{.kind = DbRefusal::Kind::MissingReference},
                      DbRefusal{.kind = DbRefusal::Kind::BrokenRule,
                                .name = QStringLiteral("ck_matkits_quantity")},
                      DbRefusal{.kind = DbRefusal::Kind::Raised,
                                .values = {QStringLiteral("7"), QStringLiteral("Retail \"A\"")},
                                .name = QStringLiteral("e_materials_in_pricelist"),
                                .text = QStringLiteral("Goods item 7 is shown in price list Retail \"A\"")}));

TEST(Refusals, AreNotReadIntoAnyOtherMessage)
{
    for (const char *message : {"violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"", "", "{\"refusal\":\"other\"}",
                                "[1, 2]"})
        EXPECT_FALSE(DbRefusal::fromMessage(QString::fromUtf8(message))) << message;
}

} // namespace
