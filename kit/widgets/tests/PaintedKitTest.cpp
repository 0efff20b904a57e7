// The painted decorations and dialog buttons as they show: bevel lines,
// the gradient's middle band, shared button styles, the default button,
// disabled labels, the group box frame and the transparent panel.

#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnLabel.h"
#include "kit/widgets/dnPanel.h"
#include "kit/widgets/vtLabel.h"
#include "kit/widgets/xButton.h"
#include "kit/widgets/xGradient.h"
#include "kit/widgets/xStyleContainer.h"

#include "common/TxLngManager.h"

#include <QDialog>
#include <QDir>
#include <QToolTip>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// QColor::rgb() gives a fully opaque value, which is what QImage::pixel() returns for a painted
// widget, so the tests can compare with ==. Inner, 0x0000C0, becomes qRgb(192, 0, 0): the lowest
// byte of a TColor is red.
QRgb rgb(TColor color)
{
    return fromTColor(color).rgb();
}

// Scans row by row and stops at the first exact match; an empty image gives false. A blended edge
// pixel of a glyph does not count, so a text colour is found only if some pixel carries it at full
// strength.
bool hasPixel(const QImage &image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color)
                return true;
        }
    }
    return false;
}

// --- Bevel lines ------------------------------------------------------------

constexpr TColor Inner = 0x0000C0;   // dark red
// The three colours differ from each other, so swapped lines or an unpainted pixel cannot pass for
// the expected one.
constexpr TColor Outer = 0xC00000;   // dark blue
constexpr TColor Ground = 0xFFFFFF;  // white

// One row of the table below. The rows are brace-initialised in the order of these fields, so
// moving a field means changing each row with it.
struct BevelCase
{
    // Becomes the last part of the test's name, so it must be unique in the suite and hold no
    // spaces or punctuation.
    const char *name;
    TBevelShape shape;
    TdnBevelStyle style;
    TdnBevelEdges edges;
    // The expected pixels count from the top left corner of this size: in a width of 40 the last
    // column is 39.
    QSize size;
    // x, y and the colour expected there
    std::vector<std::tuple<int, int, TColor>> pixels;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BevelCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BevelCase &c, std::ostream *os)
{
    *os << c.name;
}

class BevelLines : public testing::TestWithParam<BevelCase>
{
};

TEST_P(BevelLines, LieWhereTheShapeAndStyleSay)
{
    const BevelCase &c = GetParam();
    TdnBevel bevel;
    bevel.resize(c.size);
    bevel.setShape(c.shape);
    bevel.setStyle(c.style);
    bevel.setEdges(c.edges);
    bevel.setColorInner(Inner);
    bevel.setColorOuter(Outer);
    // The Ground pixels are compared with the bevel's own colour, so the parent's colour must not
    // stand in for it.
    bevel.setParentColor(false);
    bevel.setColor(Ground);
    const QImage image = bevel.grab().toImage();
    for (const auto &[x, y, color] : c.pixels)
        EXPECT_EQ(image.pixel(x, y), rgb(color)) << "at " << x << ", " << y;
}

// The samples sit where neighbouring lines could be confused. In the box of 30 by 20, (0, 19)
// belongs to the left line and (1, 19) to the bottom line. In the frame the inner rectangle runs
// from (0, 0) to (28, 18) and the outer one from (1, 1) to (29, 19). The single bottom line of a 6
// pixel high bevel lies on row 4, and row 5 stays Ground.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BevelLines,
    testing::Values(
        BevelCase{"LoweredTopLineIsInnerOverOuter", bsTopLine, bsLowered, AllBevelEdges, {40, 2},
                  {{0, 0, Inner}, {39, 0, Inner}, {0, 1, Outer}, {39, 1, Outer}}},
        BevelCase{"RaisedRightLineIsOuterBesideInner", bsRightLine, bsRaised, AllBevelEdges, {10, 20},
                  {{8, 0, Outer}, {8, 19, Outer}, {9, 0, Inner}, {7, 10, Ground}}},
        BevelCase{"SingleBottomLineIsOneLine", bsBottomLine, bsSingle, AllBevelEdges, {30, 6},
                  {{0, 4, Outer}, {29, 4, Outer}, {0, 5, Ground}}},
        BevelCase{"SingleBoxDrawsOnlyItsEdges", bsBox, bsSingle, TdnBevelEdges(beBottom), {30, 20},
                  {{0, 19, Outer}, {29, 19, Outer}, {0, 0, Ground}, {0, 10, Ground}, {29, 10, Ground}}},
        BevelCase{"LoweredBoxIsInnerTopLeftAndOuterBottomRight", bsBox, bsLowered, AllBevelEdges, {30, 20},
                  {{0, 0, Inner}, {28, 0, Inner}, {0, 19, Inner}, {29, 0, Outer}, {29, 19, Outer}, {1, 19, Outer},
                   {5, 5, Ground}}},
        BevelCase{"LoweredFrameIsTwoRectanglesOneInside", bsFrame, bsLowered, AllBevelEdges, {30, 20},
                  {{0, 0, Inner}, {28, 18, Inner}, {1, 1, Outer}, {29, 19, Outer}, {5, 5, Ground}}},
        BevelCase{"SpacerDrawsNoLines", bsSpacer, bsLowered, AllBevelEdges, {30, 20},
                  {{0, 0, Ground}, {29, 19, Ground}}}),
    [](const testing::TestParamInfo<BevelCase> &info) { return std::string(info.param.name); });

// The hot state is reached through a real mouse move, so the window has to be on screen first.
// Both rows of the line, 0 and 1, must then have the same hot colour.
TEST(BevelHotTrack, LinesTakeTheHotColourUnderTheMouse)
{
    QWidget window;
    window.resize(120, 60);
    auto *bevel = new TdnBevel(&window);
    bevel->setGeometry(10, 10, 100, 2);
    bevel->setShape(bsTopLine);
    bevel->setHotTrack(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy entered(bevel, &TdnBevel::mouseEntered);

    QTest::mouseMove(bevel, {50, 1});
    // The enter event may arrive only after mouseMove() returns, so events are processed until the
    // bevel reports itself hot. The checks below would otherwise race with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bevel->isHot(); }));
    EXPECT_EQ(entered.count(), 1);
    const QImage image = bevel->grab().toImage();
    EXPECT_EQ(image.pixel(50, 0), rgb(TColors::clHotBorder));
    EXPECT_EQ(image.pixel(50, 1), rgb(TColors::clHotBorder));
}

// --- Gradient and buttons --------------------------------------------------

TEST(ButtonGradient, HalfEffectPutsASolidBandInTheMiddle)
{
    TxButton button;
    button.resize(100, 25);
    // Without a frame and a caption the sampled pixels show the gradient alone.
    button.setDrawFrame(false);
    button.setText(QString());
    TxGradient *gradient = button.Gradient();
    gradient->setColorBegin(TColors::clWhite);
    gradient->setColorEnd(TColors::clBlack);
    gradient->setHalfEffect(true);
    // A percentage above 100 is cut to 100. The value the picture is tested with is set
    // afterwards.
    gradient->setHalfColorPercent(150);
    EXPECT_EQ(gradient->HalfColorPercent(), 100);
    gradient->setHalfColorPercent(20);
    gradient->setEnabled(true);

    // 20 percent of a width of 100 is a band of 20 pixels around the middle, about columns 40 to
    // 59. Columns 41, 50 and 59 lie inside it, 20 and 35 on the ramp to its left, 1 and 98 close
    // to the outer ends.
    const QImage image = button.grab().toImage();
    for (const int x : {41, 50, 59})
        EXPECT_EQ(image.pixel(x, 12), qRgb(0, 0, 0)) << "band at " << x;
    EXPECT_GT(qGray(image.pixel(1, 12)), 240) << "begins white";
    EXPECT_GT(qGray(image.pixel(98, 12)), 240) << "and ends white again";
    EXPECT_GT(qGray(image.pixel(20, 12)), qGray(image.pixel(35, 12))) << "darkening towards the band";
}

// Changes made to the container's gradient must reach the buttons attached at that moment.
// Detaching a button or deleting the container leaves the button's gradient with the values it had
// last.
TEST(ButtonStyles, AContainerSharesItsGradientAndLeavesItWhenDestroyed)
{
    TxButton ok;
    TxButton cancel;
    // Created with new so that it can be deleted while a button is still attached to it.
    auto *style = new TxStyleContainer;
    ok.setStyleContainer(style);
    cancel.setStyleContainer(style);
    style->Gradient()->setColorBegin(TColors::clNavy);
    style->Gradient()->setEnabled(true);
    EXPECT_EQ(ok.Gradient()->ColorBegin(), TColors::clNavy);
    EXPECT_TRUE(cancel.Gradient()->Enabled());

    // The end colour changes only after cancel has left, so ok receives white while cancel keeps
    // the end colour it had before.
    cancel.setStyleContainer(nullptr);
    style->Gradient()->setColorEnd(TColors::clWhite);
    EXPECT_EQ(ok.Gradient()->ColorEnd(), TColors::clWhite);
    EXPECT_EQ(cancel.Gradient()->ColorEnd(), TColors::clBtnFace) << "a button that left no longer follows";

    delete style;
    // The button must forget the deleted container, or its pointer would dangle.
    EXPECT_EQ(ok.StyleContainer(), nullptr);
    EXPECT_EQ(ok.Gradient()->ColorBegin(), TColors::clNavy) << "the last gradient stays";
}

// The key goes to the line edit, not to the button. QLineEdit lets Return pass on to its parent,
// and QDialog then clicks its default button.
TEST(DialogButtons, EnterAnywhereClicksTheDefaultButton)
{
    QDialog dialog;
    auto *name = new QLineEdit(&dialog);
    auto *ok = new TxButton(&dialog);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(name);
    layout->addWidget(ok);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy clicks(ok, &QPushButton::clicked);

    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);

    // The outline takes column 0 and so moves the lit edge of the button in to column 1. Row 10
    // keeps clear of the corners.
    const QImage image = ok->grab().toImage();
    EXPECT_EQ(image.pixel(0, 10), rgb(TColors::clBlack)) << "the default button is outlined";
    EXPECT_EQ(image.pixel(1, 10), rgb(TColors::clBtnHighlight)) << "inside it the lit side";
}

// --- Labels, group box, panel -------------------------------------------------

TEST(DisabledLabel, DrawsInItsOwnColourOrEmbossed)
{
    TdnLabel label;
    label.setText(QStringLiteral("Warehouse"));
    label.resize(120, 20);
    label.setEnabled(false);
    // In this mode the text has the one disabled colour, so the shadow colour of the embossed look
    // must not appear anywhere.
    label.setDisabledDraw(ddUser);
    label.setDisabledColor(TColors::clRed);
    QImage image = label.grab().toImage();
    EXPECT_TRUE(hasPixel(image, rgb(TColors::clRed)));
    EXPECT_FALSE(hasPixel(image, rgb(TColors::clBtnShadow))) << "no embossed copy";

    // The red set above stays stored in the label, yet the standard mode has to ignore it and draw
    // with the shadow and highlight colours.
    label.setDisabledDraw(ddStandard);
    image = label.grab().toImage();
    EXPECT_FALSE(hasPixel(image, rgb(TColors::clRed)));
    EXPECT_TRUE(hasPixel(image, rgb(TColors::clBtnShadow)));
    EXPECT_TRUE(hasPixel(image, rgb(TColors::clBtnHighlight)));
}

TEST(LanguageLabel, TakesItsCaptionWhenTheKeyOrSectionIsSet)
{
    TxLngManager manager;
    // The language file is looked up below the folder named by VT_STAGE_DIR. When that variable is
    // not set, the path counts from the working directory and the captions are not likely to be
    // found.
    manager.setCfgFile(QDir(qEnvironmentVariable("VT_STAGE_DIR")).filePath(QStringLiteral("client/LNG/lng.ini")));
    manager.setActive(true);
    manager.setActiveLngDesc(QStringLiteral("RUS"));
    TvtLabel label;
    label.setText(QStringLiteral("design caption"));
    label.setLangManager(&manager);
    EXPECT_EQ(label.text(), QStringLiteral("design caption")) << "attaching the manager alone changes nothing";

    // A caption is looked up by section and key together, so both are set before the text is
    // checked. A key without an entry gives a message naming key and section, which makes the gap
    // visible on the form.
    label.setLangSection(QStringLiteral("kxImgList"));
    label.setLangRes(QStringLiteral("NoImages"));
    EXPECT_EQ(label.text(), QStringLiteral("Нет изображений"));
    label.setLangRes(QStringLiteral("NoSuchKey"));
    EXPECT_EQ(label.text(), QStringLiteral("NoSuchKey of kxImgList missing!"));
}

TEST(PanelHints, TakeThePanelsColourWhileTheMouseIsOverIt)
{
    QWidget window;
    window.resize(200, 100);
    auto *panel = new TdnPanel(&window);
    panel->setGeometry(10, 10, 80, 80);
    // Red and blue are both 0xC0 here, so the expected qRgb value reads the same in either byte
    // order.
    panel->setHintColor(0xC0FFC0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The tooltip palette belongs to the whole application. Its colour is noted before the mouse
    // enters, because the panel must put exactly this one back when the mouse leaves.
    const QColor usual = QToolTip::palette().color(QPalette::ToolTipBase);
    QSignalSpy entered(panel, &TdnPanel::mouseEntered);
    QSignalSpy left(panel, &TdnPanel::mouseLeft);

    QTest::mouseMove(panel, {40, 40});
    ASSERT_TRUE(QTest::qWaitFor([&] { return entered.count() == 1; }));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase).rgb(), qRgb(0xC0, 0xFF, 0xC0));
    // The panel covers columns 10 to 89, so x = 150 is outside it but still over the window.
    QTest::mouseMove(&window, {150, 50});
    ASSERT_TRUE(QTest::qWaitFor([&] { return left.count() == 1; }));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), usual);
}

TEST(GroupBoxFrame, AHiddenCaptionFramesTheWholeClientArea)
{
    TdnGroupBox box;
    box.resize(120, 80);
    box.setCaption(QStringLiteral("Prices"));
    // The top line runs at half the height of the caption's font, so its row is computed from the
    // font in use instead of being fixed.
    const int captionMiddle = box.fontMetrics().height() / 2;
    QImage image = box.grab().toImage();
    // Column 100 lies to the right of the short caption, where the line is visible; column 12 lies
    // within the caption, where the line is interrupted.
    EXPECT_EQ(image.pixel(100, captionMiddle), rgb(TColors::clBtnShadow)) << "the top line runs through the caption";
    EXPECT_NE(image.pixel(100, 0), rgb(TColors::clBtnShadow));
    EXPECT_NE(image.pixel(12, captionMiddle), rgb(TColors::clBtnShadow)) << "the caption stands on the box's colour";

    box.setHideCaption(true);
    image = box.grab().toImage();
    // With the caption hidden the frame moves out to the edges of the 120 by 80 box: row 0, row
    // 79, column 0 and column 119. Column 12 is sampled again because the gap for the caption must
    // be closed.
    for (const auto &[x, y] :
        {std::pair{60, 0}, std::pair{12, 0}, std::pair{0, 40}, std::pair{119, 40}, std::pair{60, 79}})
        EXPECT_EQ(image.pixel(x, y), rgb(TColors::clBtnShadow)) << "at " << x << ", " << y;

    box.setEdges(TdnBevelEdges(beTop));
    image = box.grab().toImage();
    EXPECT_EQ(image.pixel(60, 0), rgb(TColors::clBtnShadow));
    EXPECT_NE(image.pixel(0, 40), rgb(TColors::clBtnShadow)) << "only the chosen sides";
}

TEST(TransparentPanel, ShowsItsCaptionOverTheParent)
{
    QWidget parent;
    parent.resize(200, 60);
    parent.setAutoFillBackground(true);
    QPalette green = parent.palette();
    green.setColor(QPalette::Window, QColor(0, 160, 0));
    parent.setPalette(green);
    auto *panel = new TdnPanel(&parent);
    panel->setGeometry(10, 10, 180, 40);
    // Without a bevel only the caption is left for the panel to paint over its parent.
    panel->setBevelOuter(BevelPanel::Bevel::None);
    panel->setCaption(QStringLiteral("Totals"));
    panel->setTransparent(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // The parent is grabbed, not the panel, since only then does the picture hold the green
    // background with the panel drawn over it.
    const QImage image = parent.grab().toImage();
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 160, 0)) << "the parent shows through";
    // Cuts out the panel's own rectangle, so the text colour is searched for only there.
    const QImage caption = image.copy(QRect(10, 10, 180, 40));
    EXPECT_TRUE(hasPixel(caption, fromTColor(TColors::clWindowText).rgb()));
}

} // namespace
