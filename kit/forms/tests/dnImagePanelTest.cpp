// The image panel paints as a plain panel, bevels and all, until it has a
// picture, which then covers the whole panel.

#include "kit/forms/dnImagePanel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Paints the panel off screen at a fixed 60 by 40 and reads single pixels of the result, so the
// tests can name edges and middle by number: columns run 0 to 59, rows 0 to 39. The bevel cases
// take one panel per case, while the picture and caption tests compare two paintings or probe the
// corners. Since grab() renders without the panel being shown, no window has to appear; the
// coordinates hold at a device pixel ratio of 1.
QImage painted(TdnImagePanel &panel)
{
    panel.resize(60, 40);
    return panel.grab().toImage();
}

struct Bevel
{
    const char *name;
    TdnImagePanel::TPanelBevel outer;
    TColor topLeft;
    TColor bottomRight;
};

// GoogleTest finds this by argument lookup and prints the case's name when it fails, instead of
// the raw bytes of the struct.
void PrintTo(const Bevel &bevel, std::ostream *os)
{
    *os << bevel.name;
}

class PlainPanel : public ::testing::TestWithParam<Bevel>
{
};

TEST_P(PlainPanel, DrawsItsBevelAroundItsColour)
{
    TdnImagePanel panel;
    panel.BevelOuter = GetParam().outer;
    panel.Color = TColors::clWindow;
    const QImage image = painted(panel);
    // Compared as the 8-bit values a screen shows.
    const auto rgb = [&panel](TColor color) { return fromTColor(color, panel.palette()).rgb(); };
    // Each edge is probed at its middle as well as in a corner, since a corner alone would not
    // show that the line runs along the side. The top right and bottom left corners, where the two
    // colours meet, are left open.
    EXPECT_EQ(image.pixel(0, 0), rgb(GetParam().topLeft));
    EXPECT_EQ(image.pixel(30, 0), rgb(GetParam().topLeft));
    EXPECT_EQ(image.pixel(59, 39), rgb(GetParam().bottomRight));
    EXPECT_EQ(image.pixel(59, 20), rgb(GetParam().bottomRight));
    EXPECT_EQ(image.pixel(30, 20), rgb(TColors::clWindow));
}

// Without a bevel both edges are expected in the panel's own colour, so the same five probes also
// prove that nothing is drawn there.
INSTANTIATE_TEST_SUITE_P(Bevels, PlainPanel,
                         ::testing::Values(
                             Bevel{"Raised", TdnImagePanel::bvRaised, TColors::clBtnHighlight, TColors::clBtnShadow},
                             Bevel{"Lowered", TdnImagePanel::bvLowered, TColors::clBtnShadow, TColors::clBtnHighlight},
                             Bevel{"None", TdnImagePanel::bvNone, TColors::clWindow, TColors::clWindow}),
                         [](const ::testing::TestParamInfo<Bevel> &info) { return std::string(info.param.name); });

TEST(ImagePanel, AnEmptyPicturePaintsAsNoPicture)
{
    TdnImagePanel plain;
    TdnImagePanel emptied;
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // The red picture goes in first, so the null pixmap has something to undo; the whole image
    // must then equal that of a panel that never had one.
    emptied.SetPicture(picture);
    emptied.SetPicture(QPixmap());
    EXPECT_EQ(painted(emptied), painted(plain));
}

TEST(ImagePanel, APictureCoversTheWholePanelBevelsIncluded)
{
    TdnImagePanel panel;
    panel.BevelInner = TdnImagePanel::bvLowered;
    panel.BorderWidth = 2;
    // Four different colours in a 2 by 2 picture show that it is stretched: each must turn up in
    // its own corner of the 60 by 40 image. Probing only corners keeps the test independent of any
    // blending where the colours meet.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::yellow);
    panel.SetPicture(QPixmap::fromImage(picture));
    const QImage image = painted(panel);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(59, 0), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(0, 39), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(59, 39), QColor(Qt::yellow));
}

TEST(ImagePanel, TheCaptionIsDrawnOverThePicture)
{
    TdnImagePanel panel;
    QPixmap picture(4, 4);
    picture.fill(Qt::white);
    panel.SetPicture(picture);
    const QImage blank = painted(panel);
    panel.Caption = QStringLiteral("WWW");
    const QImage captioned = painted(panel);
    int changedInMiddle = 0;
    for (int x = 0; x < 60; ++x) {
        // Rows 10 to 29 are the middle half of the 40; each differing pixel adds 1, and a single
        // one is enough, so the font does not matter.
        for (int y = 10; y < 30; ++y)
            changedInMiddle += captioned.pixel(x, y) != blank.pixel(x, y);
    }
    EXPECT_GT(changedInMiddle, 0);
    for (int x = 0; x < 60; ++x)
        EXPECT_EQ(captioned.pixel(x, 0), blank.pixel(x, 0)) << "the caption stays in its line";
}

} // namespace
