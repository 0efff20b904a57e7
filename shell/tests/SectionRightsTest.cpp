// Which sections of the main window a user may open: a section opens when a
// function the user may view lies below any of its roots, and a disabled
// section falls back to the first enabled one.

#include "shell/SectionRights.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Checks IsFunEnabled and EnabledView on small tables of hand-made data. A tree is a flat list in
// which each entry names its parent's id, and an entry made by root() names itself. IsFunEnabled
// gets the tree, a group type and viewable() as the judge of functions; EnabledView gets the
// section asked for and a predicate over the case's set of enabled sections.
UserTreeNode root(int id, int gtype, std::optional<int> funid = std::nullopt)
{
    return {id, id, funid, gtype};
}

// Takes funid before gtype, the other way round from root(). The default type 0 is asked for by no
// case, so such a node counts only through its parent.
UserTreeNode node(int id, int pid, std::optional<int> funid = std::nullopt, int gtype = 0)
{
    return {id, pid, funid, gtype};
}

struct SectionCase
{
    const char *description;
    UserTree tree;
    // The group type whose roots are searched; entries of other types matter only when they lie
    // below such a root.
    int gtype;
    bool enabled;
};

// gtest finds this by argument-dependent lookup and prints the description for a failed case
// instead of the raw bytes of the struct.
void PrintTo(const SectionCase &c, std::ostream *os)
{
    *os << c.description;
}

// The user may view functions 10 and 11 only.
bool viewable(int funid)
{
    return funid == 10 || funid == 11;
}

class SectionEnabling : public ::testing::TestWithParam<SectionCase>
{};

TEST_P(SectionEnabling, FollowsTheFunctionsBelowTheRoots)
{
    EXPECT_EQ(IsFunEnabled(GetParam().tree, GetParam().gtype, viewable), GetParam().enabled);
}

// In the first case function 10 sits on node 3, below node 2, below root 1 of type 2, so type 2 is
// enabled. With type 206 the root is node 2, which has a parent of its own: the type makes a root,
// not the place in the tree. In the last case nodes 2 and 3 are each other's parent, so climbing
// from either never reaches root 1, and the search must still end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionEnabling,
    ::testing::Values(
        SectionCase{"a function the user may view deep below the root", {root(1, 2), node(2, 1), node(3, 2, 10)}, 2, true},
        SectionCase{"a root that is itself a viewable function", {root(1, 2, 11)}, 2, true},
        SectionCase{"only functions the user may not view", {root(1, 2), node(2, 1, 20), node(3, 2, 21)}, 2, false},
        SectionCase{"groups without any function", {root(1, 2), node(2, 1), node(3, 2)}, 2, false},
        SectionCase{"no root of the group type", {root(1, 5), node(2, 1, 10)}, 2, false},
        SectionCase{"a viewable function under a root of another type", {root(1, 2), root(4, 5), node(5, 4, 10)}, 2,
                    false},
        SectionCase{"a usable root followed by an unusable one of the same type",
                    {root(1, 1), node(2, 1, 10), root(3, 1), node(4, 3, 20)}, 1, true},
        SectionCase{"an unusable root followed by a usable one", {root(1, 1), root(3, 1), node(4, 3, 10)}, 1, true},
        SectionCase{"a root that is a node below another root", {root(1, 3), node(2, 1, std::nullopt, 206), node(3, 2, 11)}, 206,
                    true},
        SectionCase{"nodes that lead back to themselves", {root(1, 2), node(2, 3), node(3, 2), node(4, 1, 20)}, 2,
                    false}));

struct ViewCase
{
    const char *description;
    QSet<quint8> enabled;
    // The section the caller wants to open; it is also the answer when it is enabled and a real
    // section.
    quint8 asked;
    quint8 shown;
};

void PrintTo(const ViewCase &c, std::ostream *os)
{
    *os << c.description;
}

class ViewFallback : public ::testing::TestWithParam<ViewCase>
{};

TEST_P(ViewFallback, GoesToTheFirstEnabledSection)
{
    const QSet<quint8> &enabled = GetParam().enabled;
    EXPECT_EQ(EnabledView(GetParam().asked, [&](quint8 section) { return enabled.contains(section); }),
              GetParam().shown);
}

// Together the cases fix the order of the fallback: stock, finances, reports, reference books,
// service, internet. Documents are the answer when nothing is enabled, so the result may itself be
// a disabled section. The value 6 gives documents at once, even when 6 is in the enabled set and
// although vtRefs is enabled: the fallback order is not tried for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewFallback,
    ::testing::Values(
        ViewCase{"an enabled section stays", {vtDocs, vtRefs}, vtRefs, vtRefs},
        ViewCase{"disabled documents fall back to stock first", {vtWarehouse, vtFinances, vtRefs}, vtDocs,
                 vtWarehouse},
        ViewCase{"then to finances", {vtFinances, vtReports, vtInternet}, vtDocs, vtFinances},
        ViewCase{"then to reports", {vtReports, vtRefs}, vtWarehouse, vtReports},
        ViewCase{"then to the reference books", {vtRefs, vtService}, vtDocs, vtRefs},
        ViewCase{"then to service", {vtService, vtInternet}, vtDocs, vtService},
        ViewCase{"then to the internet", {vtInternet}, vtService, vtInternet},
        ViewCase{"documents when nothing is enabled", {}, vtRefs, vtDocs},
        ViewCase{"documents for a view type that is no section", {vtRefs}, 6, vtDocs},
        ViewCase{"documents for an enabled picker's view type", {vtRefs, 6}, 6, vtDocs}));

} // namespace
