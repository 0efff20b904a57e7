/*
 * Checks how parseProviderHeader reads each kind of header line and which headers it refuses. The
 * first tests parse small provider texts and compare the resulting fields; the parameterised suite
 * at the end expects ProviderFormatError for every text in its table. Nearly every text carries a
 * right line, even where the right is not the subject, because parsing throws without one.
 */
#include "db/format/ProviderHeader.h"

#include <gtest/gtest.h>

namespace {

// One header with several kinds of line together. The free comment line must be passed over
// without ending the header, and the doubled spaces in the secret and reserved lines must not
// produce empty names.
TEST(ProviderHeaderParse, ReadsRightMacrosPasswordAndSecretNames)
{
    const ProviderHeader header = parseProviderHeader(QStringLiteral(
        "-- right: TfmWaybillOut modify\n"
        "-- macro m: condition\n"
        "-- macro d: words asc desc\n"
        "-- macro ids: ints\n"
        "-- a free comment line\n"
        "-- password: pass\n"
        "-- secret: xmlpass  xmlseckey\n"
        "-- reserved: amount  rsv\n"
        "select 1 from rdb$database %m %d %ids"));
    EXPECT_EQ(header.right.kind, ProviderRight::Function);
    EXPECT_EQ(header.right.className, "TfmWaybillOut");
    EXPECT_EQ(header.right.right, AccessRight::Modify);
    // An ASSERT, so that a wrong count stops the test before the pointers returned by macro() are
    // dereferenced.
    ASSERT_EQ(header.macros.size(), 3);
    EXPECT_EQ(header.macro(u"d")->words, QStringList({"asc", "desc"}));
    EXPECT_EQ(header.macro(u"ids")->kind, MacroRule::Ints);
    EXPECT_EQ(header.macro(u"M"), nullptr) << "macro names are exact";
    // Password and secret names are found whatever their letter case. The two lists are separate:
    // "xmlpass" is secret but no password, and "pass" the reverse.
    EXPECT_TRUE(header.isPasswordParam(u"PASS"));
    EXPECT_FALSE(header.isPasswordParam(u"xmlpass"));
    EXPECT_TRUE(header.isSecret(u"XMLPASS"));
    EXPECT_TRUE(header.isSecret(u"xmlseckey"));
    EXPECT_FALSE(header.isSecret(u"pass"));
    EXPECT_EQ(header.reservedColumns, QStringList({"amount", "rsv"}));
}

// With a single name the list has one item, the reserved column, and no free column comes before
// it.
TEST(ProviderHeaderParse, AStockListMayNameItsReservedColumnAlone)
{
    EXPECT_EQ(parseProviderHeader(QStringLiteral("-- right: login\n-- reserved: tmprsv\nselect 1")).reservedColumns,
              QStringList{"tmprsv"});
}

TEST(ProviderHeaderParse, ReadsLookupsWithAndWithoutNewNames)
{
    const ProviderHeader header = parseProviderHeader(QStringLiteral("-- right: login\n"
                                                                     "-- lookup: kaid pKAgent_Journal\n"
                                                                     "-- lookup:  personid pKAgent_Name  personname\n"
                                                                     "select 1"));
    // Each lookup line adds an entry, in the order of the text, so the indexes below follow the
    // lines. The count is asserted first because indexing past the end of the list is not allowed.
    ASSERT_EQ(header.lookups.size(), 2);
    EXPECT_EQ(header.lookups[0].keyColumn, "kaid");
    EXPECT_EQ(header.lookups[0].provider, "pKAgent_Journal");
    // This line has only the key column and the provider, so no new names are left over.
    EXPECT_TRUE(header.lookups[0].names.isEmpty());
    EXPECT_EQ(header.lookups[1].keyColumn, "personid");
    EXPECT_EQ(header.lookups[1].names, QStringList{"personname"});
}

TEST(ProviderHeaderParse, ReadsTheRangesRowsAreReadIn)
{
    const ProviderHeader header = parseProviderHeader(
        QStringLiteral("-- right: login\n-- parts:  frommatid tomatid pMaterials_IdRange\nselect 1"));
    // `parts` is optional and must hold a value before it is read through the arrow.
    ASSERT_TRUE(header.parts);
    EXPECT_EQ(header.parts->fromParam, "frommatid");
    EXPECT_EQ(header.parts->toParam, "tomatid");
    EXPECT_EQ(header.parts->boundsProvider, "pMaterials_IdRange");
    // Without a parts line the optional stays empty, which is how a provider that is not read in
    // ranges is told apart.
    EXPECT_FALSE(parseProviderHeader(QStringLiteral("-- right: login\nselect 1")).parts);
}

// Two purchase lines stay two entries, each with its own flag: the first has no "when" and so an
// empty flag, while the second puts "nds" under the flag "counted".
TEST(ProviderHeaderParse, ReadsThePurchasePriceColumnsAndTheirFlags)
{
    const ProviderHeader header = parseProviderHeader(QStringLiteral(
        "-- right: login\n-- purchase:  price avgprice\n-- purchase: nds when counted\nselect 1"));
    ASSERT_EQ(header.purchase.size(), 2);
    EXPECT_EQ(header.purchase[0].columns, QStringList({"price", "avgprice"}));
    EXPECT_TRUE(header.purchase[0].flag.isEmpty());
    EXPECT_EQ(header.purchase[1].columns, QStringList{"nds"});
    EXPECT_EQ(header.purchase[1].flag, "counted");
    EXPECT_TRUE(parseProviderHeader(QStringLiteral("-- right: login\nselect 1")).purchase.isEmpty());
}

TEST(ProviderHeaderParse, LoginAndAdminRights)
{
    EXPECT_EQ(parseProviderHeader(QStringLiteral("-- right: login\nselect 1")).right.kind, ProviderRight::Login);
    // The text begins with an empty line, which must be skipped and not taken for the end of the
    // header.
    EXPECT_EQ(parseProviderHeader(QStringLiteral("\n-- right: admin\nselect 1")).right.kind, ProviderRight::Admin);
    EXPECT_EQ(parseProviderHeader(QStringLiteral("-- right: lookup\nselect 1")).right.kind, ProviderRight::Lookup);
}

// `why` is shown when a header is wrongly accepted; the text of the exception is not checked.
struct BadHeader
{
    const char *text;
    const char *why;
};

class ProviderHeaderRefused : public ::testing::TestWithParam<BadHeader>
{
};

TEST_P(ProviderHeaderRefused, Throws)
{
    EXPECT_THROW(parseProviderHeader(QString::fromUtf8(GetParam().text)), ProviderFormatError) << GetParam().why;
}

// Except for the first three, which lack a usable right, and the next three, whose right lines are
// themselves at fault, the texts declare a valid login right so that the throw comes from the line
// under test. In the statement case each line is well formed alone, and the refusal comes from the
// two together: a statement macro needs the admin right. The cases on names turn on isIdentifier,
// which refuses a leading digit as in "1rsv" and a hyphen as in "p-x" or "pri-ce".
INSTANTIATE_TEST_SUITE_P(
    Headers, ProviderHeaderRefused,
    ::testing::Values(BadHeader{"select 1", "no header"},
                      BadHeader{"-- macro m: condition\nselect 1", "no right"},
                      BadHeader{"select 1\n-- right: login", "right after the statement starts"},
                      BadHeader{"-- right: TfmX read\nselect 1", "unknown right"},
                      BadHeader{"-- right: everyone\nselect 1", "unknown kind"},
                      BadHeader{"-- right: login\n-- right: admin\nselect 1", "two rights"},
                      BadHeader{"-- right: login\n-- macro m: anything\nselect 1", "unknown macro kind"},
                      BadHeader{"-- right: login\n-- macro m: words\nselect 1", "words without words"},
                      BadHeader{"-- right: login\n-- macro m: condition\n-- macro m: ints\nselect 1", "twice"},
                      BadHeader{"-- right: login\n-- macro sql: statement\n%sql", "statements need admin"},
                      BadHeader{"-- right: login\n-- reserved:\nselect 1", "no reserved column"},
                      BadHeader{"-- right: login\n-- reserved: 1rsv\nselect 1", "not a column name"},
                      BadHeader{"-- right: login\n-- reserved: amount rsv x\nselect 1", "three columns"},
                      BadHeader{"-- right: login\n-- lookup: kaid\nselect 1", "lookup without a provider"},
                      BadHeader{"-- right: login\n-- lookup: kaid p-x\nselect 1", "lookup of no provider name"},
                      BadHeader{"-- right: login\n-- parts: fromid toid\nselect 1", "parts without bounds"},
                      BadHeader{"-- right: login\n-- parts: fromid toid p x\nselect 1", "parts of four words"},
                      BadHeader{"-- right: login\n-- purchase:\nselect 1", "no purchase column"},
                      BadHeader{"-- right: login\n-- purchase: price when\nselect 1", "a flag without its name"},
                      BadHeader{"-- right: login\n-- purchase: when bought\nselect 1", "a flag of no column"},
                      BadHeader{"-- right: login\n-- purchase: price when a b\nselect 1", "two flags"},
                      BadHeader{"-- right: login\n-- purchase: pri-ce\nselect 1", "not a column name"}));

} // namespace
