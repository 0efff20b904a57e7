// Stored colour numbers and the colours they stand for.

#include "kit/style/TColor.h"

#include <gtest/gtest.h>

namespace {

struct LiteralCase
{
    TColor stored;
    int red;
    int green;
    int blue;
};

// The fixture has no state; it only carries the parameter type for TEST_P.
class LiteralColors : public ::testing::TestWithParam<LiteralCase>
{
};

TEST_P(LiteralColors, KeepRedInTheLowByte)
{
    const LiteralCase &c = GetParam();
    // A default palette is enough, because literal colours are converted without reading it.
    EXPECT_EQ(fromTColor(c.stored, QPalette()), QColor(c.red, c.green, c.blue));
    // toTColor leaves the top byte zero, so the stored value is masked before comparing: 543892488
    // is expected back as 7021576.
    EXPECT_EQ(toTColor(QColor(c.red, c.green, c.blue)), c.stored & 0xFFFFFF);
}

// Cases with three different channels, such as 0x6365FF, would expose swapped red and blue; black
// and white cannot, but they cover both ends of the range.
INSTANTIATE_TEST_SUITE_P(Table, LiteralColors,
                         ::testing::Values(LiteralCase{15786495, 0xFF, 0xE1, 0xF0},  // a light highlight
                                           LiteralCase{TColors::clNavy, 0, 0, 0x80},
                                           LiteralCase{0x6365FF, 0xFF, 0x65, 0x63},  // the error flash
                                           LiteralCase{543892488, 8, 36, 107},       // top byte $20 ignored
                                           LiteralCase{550944437, 181, 190, 214},
                                           LiteralCase{TColors::clBlack, 0, 0, 0},
                                           LiteralCase{TColors::clWhite, 255, 255, 255}));

TEST(SystemColors, AreReadFromThePaletteTheyAreShownWith)
{
    // Each role gets its own colour, so a value mapped to the wrong one of these roles fails the
    // comparison.
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::ToolTipBase, QColor(7, 8, 9));
    palette.setColor(QPalette::Highlight, QColor(100, 100, 100));
    EXPECT_TRUE(isSystemColor(TColors::clBtnFace));
    // 15786495 is 0x00F0E1FF: its top byte is zero, which makes it a literal.
    EXPECT_FALSE(isSystemColor(15786495));
    EXPECT_EQ(fromTColor(TColors::clBtnFace, palette), QColor(1, 2, 3));
    EXPECT_EQ(fromTColor(TColors::clWindow, palette), QColor(4, 5, 6));
    EXPECT_EQ(fromTColor(TColors::clInfoBk, palette), QColor(7, 8, 9));
    EXPECT_EQ(fromTColor(TColors::clHighlight, palette), QColor(100, 100, 100));
    // The gradient colour shares the Highlight role with the line above but must come out lighter,
    // grey 150 instead of 100.
    EXPECT_EQ(fromTColor(TColors::clGradientActiveCaption, palette), QColor(100, 100, 100).lighter(150));
}

} // namespace
