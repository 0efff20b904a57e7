// The item label: how items flow into lines (with a fixed width per
// character), and the label as a user meets it: clickable, hot-tracked items
// with hints of their own.

#include "kit/widgets/ItemFlow.h"
#include "kit/widgets/xLabelEx.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// --- Layout ---------------------------------------------------------------

constexpr int CharWidth = 10;
// The tops expected in the cases are multiples of this height: 0, 13 and 26 for the first three
// lines.
constexpr int LineHeight = 13;

// The items and the label width go in; the pieces are expected in the order they are placed. An
// item broken over lines gives several pieces with the same item number.
struct FlowCase
{
    const char *name;
    QStringList items;
    int width;
    // item, left, top, width, text
    std::vector<std::tuple<int, int, int, int, QString>> pieces;
};

void PrintTo(const FlowCase &c, std::ostream *os)
{
    *os << c.name;
}

class ItemLayout : public testing::TestWithParam<FlowCase>
{
};

TEST_P(ItemLayout, PlacesEachPieceOfText)
{
    const FlowCase &c = GetParam();
    // Text is measured by a plain function instead of a font, so widths can be worked out by hand:
    // "first, " has 7 characters and takes 70.
    const std::vector<ItemPiece> pieces =
        flowItems(c.items, c.width, LineHeight, [](const QString &text) { return int(text.size()) * CharWidth; });
    std::vector<std::tuple<int, int, int, int, QString>> placed;
    for (const ItemPiece &piece : pieces) {
        EXPECT_EQ(piece.rect.height(), LineHeight);
        placed.emplace_back(piece.item, piece.rect.left(), piece.rect.top(), piece.rect.width(), piece.text);
    }
    EXPECT_EQ(placed, c.pieces);
}

// In a width of 95, "one two three" needs 130, so its longest fitting head "one two" (70) stays
// and "three " goes down. After "ab " only 65 is left, so just "one" stays; the rest, "two three "
// with its closing space, needs 100 and is broken once more. A word of 12 characters needs 120 and
// gets no piece in a width of 100, yet after "ab" it still ends the line, so "cd" starts at top
// 13.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemLayout,
    testing::Values(
        FlowCase{"ItemsLieSideBySide",
                 {"first, ", "second"},
                 200,
                 {{0, 0, 0, 70, "first, "}, {1, 70, 0, 60, "second"}}},
        FlowCase{"AWordThatDoesNotFitMovesDown",
                 {"abcdefghij", "klmnop"},
                 120,
                 {{0, 0, 0, 100, "abcdefghij"}, {1, 0, 13, 60, "klmnop"}}},
        FlowCase{"LongestHeadOfWholeWordsStaysOnTheLine",
                 {"one two three", "!"},
                 95,
                 {{0, 0, 0, 70, "one two"}, {0, 0, 13, 60, "three "}, {1, 60, 13, 10, "!"}}},
        FlowCase{"HeadAfterAnotherItem",
                 {"ab ", "one two three"},
                 95,
                 {{0, 0, 0, 30, "ab "}, {1, 30, 0, 30, "one"}, {1, 0, 13, 40, "two "}, {1, 0, 26, 60, "three "}}},
        FlowCase{"AWordWiderThanTheLabelIsNotShown", {"abcdefghijkl", "ok"}, 100, {{1, 0, 0, 20, "ok"}}},
        FlowCase{"AWordWiderThanTheLabelAfterOthersLeavesALine",
                 {"ab", "abcdefghijkl", "cd"},
                 100,
                 {{0, 0, 0, 20, "ab"}, {2, 0, 13, 20, "cd"}}},
        FlowCase{"AFirstWordWiderThanTheLabelIsLeftOutAndTheRestFlows",
                 {"abcdefghijkl mn op"},
                 100,
                 {{0, 0, 0, 60, "mn op "}}}),
    [](const testing::TestParamInfo<FlowCase> &info) { return std::string(info.param.name); });

// --- The label -------------------------------------------------------------

class ItemLabel : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(420, 80);
        // The window owns the label as its child, so the fixture keeps only a plain pointer and
        // never deletes it.
        m_label = new TxLabelEx(&m_window);
        m_label->setObjectName(QStringLiteral("lEnterprise"));
        m_label->setGeometry(5, 5, 400, 40);
        m_label->setCaptions({QStringLiteral("Seller: "), QStringLiteral("Acme Trading"), QStringLiteral(", branch")});
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Suits an item that lies on one line. The region of a split item has two rectangles, and the
    // centre of their bounding box may lie in neither.
    QPoint centreOf(int item) const { return m_label->items()[std::size_t(item)].Region.boundingRect().center(); }

    QWidget m_window;
    TxLabelEx *m_label = nullptr;
};

TEST_F(ItemLabel, ClickingAnItemTellsWhichOne)
{
    QSignalSpy clicks(m_label, &TxLabelEx::clicked);
    QSignalSpy itemClicks(m_label, &TxLabelEx::itemClicked);

    QTest::mouseClick(m_label, Qt::LeftButton, Qt::NoModifier, centreOf(1));
    ASSERT_EQ(itemClicks.count(), 1);
    EXPECT_EQ(itemClicks.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicks.count(), 1);

    // The label is 400 × 40 and its text stands at the top left, so this point near the bottom
    // right belongs to no item.
    QTest::mouseClick(m_label, Qt::LeftButton, Qt::NoModifier, {395, 35});
    EXPECT_EQ(clicks.count(), 2) << "a click outside every item is still a click";
    EXPECT_EQ(itemClicks.count(), 1) << "but of no item";
}

TEST_F(ItemLabel, AnItemSplitOverTwoLinesIsOneItem)
{
    // The label is just wide enough for "Seller: Acme ", so "Trading" has to go to the next line.
    // The 2 extra pixels keep "Acme" from being pushed down as well.
    m_label->resize(m_label->fontMetrics().horizontalAdvance(QStringLiteral("Seller: Acme ")) + 2, 40);
    const std::vector<TxLabItem> &items = m_label->items();
    ASSERT_EQ(items[1].Region.rectCount(), 2) << "the second item continues on the next line";
    QSignalSpy itemClicks(m_label, &TxLabelEx::itemClicked);
    // The rectangles of a region are sorted from top to bottom, so the second is the part on the
    // lower line.
    const QRect secondLine = *(items[1].Region.begin() + 1);
    QTest::mouseClick(m_label, Qt::LeftButton, Qt::NoModifier, secondLine.center());
    ASSERT_EQ(itemClicks.count(), 1);
    EXPECT_EQ(itemClicks.at(0).at(0).toInt(), 1);
}

TEST_F(ItemLabel, TheItemUnderTheMouseTakesTheHotColourAndAsksForItsHint)
{
    QList<int> asked;
    m_label->OnGetHintText = [&asked](int index, QString &text) {
        asked << index;
        text = QStringLiteral("Hint of item %1").arg(index);
    };
    QTest::mouseMove(m_label, centreOf(1));
    // The move may be handled only after the call returns, so the test waits until the item
    // reports itself hot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_label->items()[1].Hot; }));
    // Three pixels further is still the same item, so the hint must not be asked for again.
    QTest::mouseMove(m_label, centreOf(1) + QPoint(3, 0));
    EXPECT_EQ(asked, QList<int>{1}) << "asked once per item entered";
    EXPECT_EQ(m_label->toolTip(), QStringLiteral("Hint of item 1"));

    const QImage image = m_label->grab().toImage();
    const QRgb blue = fromTColor(TColors::clBlue).rgb();
    // Searches the item's area in the grabbed image for one pixel of exactly the hot colour.
    // Smoothed edges have mixed colours and do not count, and one full match is enough.
    const auto hasBlue = [&](int item) {
        const QRect area = m_label->items()[std::size_t(item)].Region.boundingRect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) == blue)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(hasBlue(1));
    EXPECT_FALSE(hasBlue(0));
    EXPECT_FALSE(hasBlue(2));
}

TEST_F(ItemLabel, AutoSizeTakesTheWidthOfAllItemsOnOneLine)
{
    m_label->setAutoSize(true);
    const QFontMetrics metrics = m_label->fontMetrics();
    // The items are measured as one joined text, since that is how they stand on the line.
    EXPECT_EQ(m_label->width(), metrics.horizontalAdvance(QStringLiteral("Seller: Acme Trading, branch")));
    // With automatic size on, new captions must resize the label at once, here to a smaller width.
    m_label->setCaptions({QStringLiteral("Buyer: "), QStringLiteral("Zed")});
    EXPECT_EQ(m_label->width(), metrics.horizontalAdvance(QStringLiteral("Buyer: Zed")));
}

} // namespace
