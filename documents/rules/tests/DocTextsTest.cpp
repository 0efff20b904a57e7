// Texts of a document that its journal reads: the extra taxes of a position
// and the number a document sorts by.

#include "documents/rules/DocNumberKey.h"
#include "documents/rules/TaxEntries.h"

#include <gtest/gtest.h>

namespace {

// Blanks around id and rate are ignored. An entry without a comma, or with an id that does not
// read, is dropped without affecting its neighbours: "1;2,3" still gives tax 2 at 3 %.
TEST(TaxEntries, EachEntryWithARateAboveNothingGivesItsTaxAndRate)
{
    struct Case
    {
        const char *text;
        QList<TaxEntry> entries;
    };
    const Case cases[]{
        {"1,20;;2,5", {{1, 20}, {2, 5}}},
        {"1,20.0000;2,5.5000", {{1, 20}, {2, 5.5}}},
        {" 3 , 7 ;", {{3, 7}}},
        {"1,0;2,5", {{2, 5}}},
        {"1,abc;2,3", {{2, 3}}},
        {"1;2,3", {{2, 3}}},
        {"x,4", {}},
        {"", {}},
        {";;;", {}},
    };
    // The text is printed on failure to tell which case broke.
    for (const Case &c : cases)
        EXPECT_EQ(ParseTaxEntries(QString::fromUtf8(c.text)), c.entries) << c.text;
}

// Prefix and suffix are each removed only where present, so a bare "12" still gives 12. What
// remains must be all digits apart from outer blanks: "12x" gives 0, as does "AB-12", whose prefix
// is another one.
TEST(DocNumberKey, ANumberSortsByItsDigitsBetweenPrefixAndSuffix)
{
    struct Case
    {
        const char *num;
        const char *prefix;
        const char *suffix;
        int key;
    };
    const Case cases[]{
        {"OUT-00012/A", "OUT-", "/A", 12},
        {"OUT- 7 /A", "OUT-", "/A", 7},
        {"12", "OUT-", "/A", 12},
        {"000123", "", "", 123},
        {"OUT-12x/A", "OUT-", "/A", 0},
        {"AB-12", "OUT-", "", 0},
        {"12/A", "", "/A", 12},
        {"IN-2", "IN-", "", 2},
        {"10", "IN-", "/24", 10},
        {"", "", "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DocNumberKey(QString::fromUtf8(c.num), QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix)),
                  c.key)
            << c.num;
}

} // namespace
