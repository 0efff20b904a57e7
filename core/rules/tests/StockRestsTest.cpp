// The stock lookups' decisions that need no server: which provider lists the
// batches, and the code made from a text.

#include "core/rules/StockRests.h"

#include <gtest/gtest.h>

namespace {

// A text and the whole 13-digit code expected from it.
struct BarCodeCase
{
    QString text;
    QString code;
};

void PrintTo(const BarCodeCase &c, std::ostream *os)
{
    *os << '"' << c.text.toStdString() << '"';
}

class BarCodes : public ::testing::TestWithParam<BarCodeCase>
{};

TEST_P(BarCodes, MixTheTextIntoTheFirstTwelveDigits)
{
    EXPECT_EQ(genBarCodeFromStr(GetParam().text), GetParam().code);
}

// An empty text gives the unchanged base digits. The first character lands on the second digit, so
// "A" turns 1 into 9, and "WBO15" changes the second to the sixth digit. Characters also affect
// each other: with "AB" the second digit is 5, no longer 9.
INSTANTIATE_TEST_SUITE_P(Table, BarCodes,
                         ::testing::Values(BarCodeCase{QString(), QStringLiteral("0123456789012")},
                                           BarCodeCase{QStringLiteral("A"), QStringLiteral("0923456789012")},
                                           BarCodeCase{QStringLiteral("AB"), QStringLiteral("0503456789012")},
                                           BarCodeCase{QStringLiteral("WBO15"), QStringLiteral("0552136789012")}));

TEST(BarCodeOfALongText, ChangesTheFirstDigitAndKeepsTheLast)
{
    // These texts are longer than the twelve digits that can change, and one has characters
    // outside Latin. The code must still be 13 decimal digits long.
    for (const QString &text : {QStringLiteral("ARTICLE-0001-XL"), QStringLiteral("Гайка М8 оцинкована"),
                                QString(40, u'z')}) {
        const QString code = genBarCodeFromStr(text);
        ASSERT_EQ(code.size(), 13) << text.toStdString();
        EXPECT_TRUE(std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c.isDigit(); }))
            << code.toStdString();
        EXPECT_EQ(code.back(), u'2') << text.toStdString();
        EXPECT_EQ(code, genBarCodeFromStr(text)) << "the same text gives the same code";
    }
    EXPECT_NE(genBarCodeFromStr(QStringLiteral("ABCDEFGHIJKL")).front(), u'0')
        << "the twelfth character reaches the first digit";
    // The two texts differ only in their twelfth character, and that alone must change the code.
    EXPECT_NE(genBarCodeFromStr(QStringLiteral("ARTICLE-0001")), genBarCodeFromStr(QStringLiteral("ARTICLE-0002")));
}

struct ProviderCase
{
    int entID;
    int wid;
    QString provider;
};

void PrintTo(const ProviderCase &c, std::ostream *os)
{
    *os << "enterprise " << c.entID << ", warehouse " << c.wid;
}

class BatchProviders : public ::testing::TestWithParam<ProviderCase>
{};

// A positive entID wins even when a warehouse is given. Otherwise a wid of -1 picks the client
// order provider and any other value in the table, 0 included, the warehouse one. An entID of -1
// counts as no partner, just like 0.
TEST_P(BatchProviders, FollowThePartnerThenTheWarehouse)
{
    EXPECT_EQ(stockRestProvider(GetParam().entID, GetParam().wid), GetParam().provider);
}

const QString byPartner = QStringLiteral("pWMat_GetRestByKA");
const QString forOrder = QStringLiteral("pWMat_GetRestForClientOrder");
const QString byWarehouse = QStringLiteral("pWMat_GetRestByWH");

INSTANTIATE_TEST_SUITE_P(Table, BatchProviders,
                         ::testing::Values(ProviderCase{0, -1, forOrder}, ProviderCase{3, -1, byPartner},
                                           ProviderCase{1, 4, byPartner}, ProviderCase{0, 1, byWarehouse},
                                           ProviderCase{0, 0, byWarehouse}, ProviderCase{-1, 2, byWarehouse},
                                           ProviderCase{-1, -1, forOrder}));

} // namespace
