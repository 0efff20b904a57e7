/*
 * Checks the rules that navigation takes from a view number: the size of a picker window, whether
 * the tree panel and the bottom find panel show, and how find criteria pair with match modes. The
 * rules are plain functions called with literal arguments, so no window is built and the tests
 * share no state or order.
 */
#include "shell/navigation/NavigationRules.h"

#include "kit/forms/dnBaseFrame.h"

#include <gtest/gtest.h>

namespace {

struct PickerSizeCase
{
    int viewType;
    int screenWidth;
    std::optional<QSize> size;
};

class PickerSizes : public ::testing::TestWithParam<PickerSizeCase>
{
};

TEST_P(PickerSizes, FollowTheViewAndTheScreenWidth)
{
    const PickerSizeCase &c = GetParam();
    EXPECT_EQ(PickerSize(quint8(c.viewType), c.screenWidth), c.size);
}

// The limits of a rule show in neighbouring cases: view 5 gets 900x600 at width 1024 and no size
// at 1023. std::nullopt means the rule names no size.
INSTANTIATE_TEST_SUITE_P(
    NavigationRules, PickerSizes,
    ::testing::Values(PickerSizeCase{6, 1280, QSize(900, 600)}, PickerSizeCase{6, 800, QSize(780, 560)},
                      PickerSizeCase{5, 1024, QSize(900, 600)}, PickerSizeCase{5, 1023, std::nullopt},
                      PickerSizeCase{8, 1920, QSize(800, 540)}, PickerSizeCase{8, 800, std::nullopt},
                      PickerSizeCase{18, 1280, QSize(630, 420)}, PickerSizeCase{18, 800, QSize(600, 400)},
                      PickerSizeCase{12, 800, QSize(640, 440)}, PickerSizeCase{7, 800, std::nullopt},
                      PickerSizeCase{13, 1280, std::nullopt}, PickerSizeCase{27, 1280, QSize(800, 540)}));

TEST(NavigationRules, TheTreePanelShowsInTheViewsThatHaveATree)
{
    // The flag is set against the expected answer. In view 18 true hides the panel and false shows
    // it, so these views must show it despite true and the next group hide it despite false.
    for (int view : {0, 1, 5, 6, 8, 16, 31, 35})
        EXPECT_TRUE(ShowsTreePanel(quint8(view), true)) << view;
    for (int view : {7, 9, 12, 17, 30, 36})
        EXPECT_FALSE(ShowsTreePanel(quint8(view), false)) << view;
    EXPECT_TRUE(ShowsTreePanel(18, false));
    EXPECT_FALSE(ShowsTreePanel(18, true));
}

TEST(NavigationRules, TheBottomFindPanelStaysHiddenInTheSmallPickerViews)
{
    for (int view : {7, 9, 11, 12, 14, 15, 17, 19, 30})
        EXPECT_FALSE(ShowsBottomFindPanel(quint8(view), false)) << view;
    for (int view : {1, 2, 5, 6, 8, 10})
        EXPECT_TRUE(ShowsBottomFindPanel(quint8(view), true)) << view;
    EXPECT_TRUE(ShowsBottomFindPanel(18, false));
    EXPECT_FALSE(ShowsBottomFindPanel(18, true));
}

TEST(NavigationRules, FindCriteriaMapToTheFramesMatchModesAndBack)
{
    const QList<std::pair<int, quint8>> pairs{
        {fcFromBeginning, ltBeginsWith}, {fcWholeValue, ltWholeValue}, {fcSubstring, ltContains}};
    for (const auto &[criterion, locateType] : pairs) {
        EXPECT_EQ(LocateTypeOfCriterion(criterion), locateType);
        EXPECT_EQ(CriterionOfLocateType(locateType), criterion);
    }
}

} // namespace
