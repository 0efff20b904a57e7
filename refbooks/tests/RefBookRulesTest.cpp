// The default check box of a reference book's dialog after a load, and the
// session's warehouse list after a grant.

#include "refbooks/RefBookRules.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: the four inputs of defaultBoxAfterLoad and the box it must give,
// with a sentence that names the row when it fails.
struct DefaultBoxCase
{
    const char *what;
    DefaultBoxRules rules;
    RecordState state;
    bool bookHasDefault;
    bool recordIsDefault;
    // The first value is whether the box is checked, the second whether the user may change it:
    // {true, false} is checked and locked, {false, true} is clear and free to be checked.
    DefaultBox expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const DefaultBoxCase &c, std::ostream *os)
{
    *os << c.what;
}

// Leaves the rules at their defaults, under which a copy of the default record starts checked.
constexpr DefaultBoxRules Pattern{};
constexpr DefaultBoxRules NoCopiedDefault{.copyTakesDefault = false};
// Differs from NoCopiedDefault for records not yet stored: once the book has a default, a new one
// gets {false, false} instead of {false, true}. An existing record may still take the default
// over.
constexpr DefaultBoxRules FirstOnly{.copyTakesDefault = false, .newRecordMayClaim = false};

class DefaultBoxAfterLoad : public ::testing::TestWithParam<DefaultBoxCase>
{
};

TEST_P(DefaultBoxAfterLoad, FollowsTheBooksDefaultRules)
{
    const DefaultBoxCase &c = GetParam();
    EXPECT_EQ(defaultBoxAfterLoad(c.rules, c.state, c.bookHasDefault, c.recordIsDefault), c.expected);
}

// While the book has no default, the result is {true, false} for new and existing records alike,
// under FirstOnly too. The rule sets part only once a default exists.
INSTANTIATE_TEST_SUITE_P(
    States, DefaultBoxAfterLoad,
    ::testing::Values(
        DefaultBoxCase{"the first record of an empty book becomes the default", Pattern, RecordState::New, false,
                       false, {true, false}},
        DefaultBoxCase{"a new record of a book with a default may take it", Pattern, RecordState::New, true, false,
                       {false, true}},
        DefaultBoxCase{"the default record cannot give up its flag", Pattern, RecordState::Existing, true, true,
                       {true, false}},
        DefaultBoxCase{"another record can take the default over", Pattern, RecordState::Existing, true, false,
                       {false, true}},
        DefaultBoxCase{"a record opened while the book has no default becomes it", Pattern, RecordState::Existing,
                       false, false, {true, false}},
        DefaultBoxCase{"a copy of the default starts checked, and may be cleared", Pattern, RecordState::Copy, true,
                       true, {true, true}},
        DefaultBoxCase{"a copy of another record starts unchecked", Pattern, RecordState::Copy, true, false,
                       {false, true}},
        DefaultBoxCase{"a book that copies no flag starts the copy of its default unchecked", NoCopiedDefault,
                       RecordState::Copy, true, true, {false, true}},
        DefaultBoxCase{"a first-only book makes its first record the default", FirstOnly, RecordState::New, false,
                       false, {true, false}},
        DefaultBoxCase{"a first-only book never lets a later record claim it", FirstOnly, RecordState::New, true,
                       false, {false, false}},
        DefaultBoxCase{"a first-only book still lets an existing record take it over", FirstOnly,
                       RecordState::Existing, true, false, {false, true}},
        DefaultBoxCase{"a first-only book's copy of its default is not the default", FirstOnly, RecordState::Copy,
                       true, true, {false, false}}));

// A warehouse list before a grant, the id granted, and the list expected after it.
struct GrantCase
{
    const char *allowed;
    int wid;
    const char *expected;
};

class AllowedWarehousesAfterAGrant : public ::testing::TestWithParam<GrantCase>
{
};

TEST_P(AllowedWarehousesAfterAGrant, HoldTheNewWarehouse)
{
    const GrantCase &c = GetParam();
    EXPECT_EQ(allowedWarehousesWith(QString::fromLatin1(c.allowed), c.wid), QString::fromLatin1(c.expected));
}

// The star already covers the new id and stays as it is. Any other list gets the id at its end
// after a comma, so "3,7" with 9 gives "3,7,9", and -1 is kept like an ordinary entry.
INSTANTIATE_TEST_SUITE_P(Lists, AllowedWarehousesAfterAGrant,
                         ::testing::Values(GrantCase{"*", 9, "*"}, GrantCase{"3,7", 9, "3,7,9"},
                                           GrantCase{"-1", 9, "-1,9"}, GrantCase{"4", 12, "4,12"}));

} // namespace
