// The program's picture list: every index it holds is drawn by an icon that
// the installed theme has, an index it does not hold draws nothing, and a
// disabled control shows its picture greyed while an enabled one shows it in
// its own colours.

#include "kit/widgets/ImageList.h"
#include "kit/widgets/ProgramImages.h"
#include "kit/widgets/dnSpeedButton.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace {

// How far the picture is from grey: the colour spread of its pixels, weighted
// by how opaque they are.
double colourfulness(const QImage &image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // An opaque pure red pixel adds 255 + 0 = 255. A grey pixel adds 0 because its three
            // channels are equal, and a fully transparent one adds 0 whatever its colour.
            sum += pixel.alphaF() * (std::abs(pixel.red() - pixel.green()) + std::abs(pixel.green() - pixel.blue()));
        }
    }
    return sum;
}

QImage drawn(const ImageList &images, int index, bool enabled)
{
    QImage canvas(images.width(), images.height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from transparent, an index that draws nothing
    // leaves a sum of 0.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    images.draw(painter, QPoint(0, 0), index, enabled);
    // Painting has to be finished before the canvas is handed out.
    painter.end();
    return canvas;
}

TEST(ProgramImages, TheIconThemeIsInstalled)
{
    EXPECT_FALSE(ProgramIconThemeFolder().isEmpty()) << "the package tango-icon-theme is missing";
}

TEST(ProgramImages, EveryPictureOfTheListIsAnIconOfTheInstalledTheme)
{
    std::set<int> indices;
    for (const ProgramImageName &entry : ProgramImageNames()) {
        const std::string name = QString(entry.iconName).toStdString();
        // insert() reports false in second when the index is already in the set, which is how a
        // duplicate entry shows.
        EXPECT_TRUE(indices.insert(entry.index).second) << "index " << entry.index << " twice in the table";
        EXPECT_FALSE(ProgramIconFile(entry.iconName, 16).isEmpty()) << "index " << entry.index << ": no icon " << name;
        const QPixmap small = ProgramImages()->pixmap(entry.index);
        EXPECT_EQ(small.size(), QSize(16, 16)) << "index " << entry.index << ": " << name;
        // Asks for a size other than the list's own 16 by 16, so the icon has to serve larger
        // buttons too.
        EXPECT_FALSE(ProgramIcon(entry.index).pixmap(24, 24).isNull()) << "index " << entry.index << ": " << name;
    }
}

TEST(ProgramImages, AnIndexTheListDoesNotHoldDrawsNothing)
{
    // One negative index and three that the list must leave unused; giving a picture one of these
    // numbers means choosing another here.
    for (const int index : {-1, 7, 299, 5000}) {
        EXPECT_TRUE(ProgramIcon(index).isNull()) << index;
        EXPECT_TRUE(ProgramImages()->pixmap(index).isNull()) << index;
        // A purely grey picture would also sum to 0, so the two null checks above are needed as
        // well.
        EXPECT_EQ(colourfulness(drawn(*ProgramImages(), index, true)), 0) << index;
    }
}

TEST(ProgramImages, AnActionTakesThePictureAsIconAndAsIndex)
{
    QAction action;
    SetActionProgramImage(&action, piPrint);
    EXPECT_EQ(actionImageIndex(&action), piPrint);
    // QIcon has no comparison, so the rendered pixels are compared.
    EXPECT_EQ(action.icon().pixmap(16, 16).toImage(), ProgramIcon(piPrint).pixmap(16, 16).toImage());
}

TEST(ProgramImages, AnEnabledPictureKeepsItsColoursAndADisabledOneIsGreyed)
{
    for (const int index : {int(piAdd), int(piLock), int(piHelp), int(piWebShop)}) {
        const QImage enabled = drawn(*ProgramImages(), index, true);
        const QImage disabled = drawn(*ProgramImages(), index, false);
        // QImage compares pixels of the same format, so the pixmap's image is first converted to
        // that of the canvas.
        EXPECT_EQ(enabled, ProgramImages()->pixmap(index).toImage().convertToFormat(enabled.format())) << index;
        // The comparison is strict, so the chosen pictures must have some colour: with a sum of 0
        // on both sides it would fail.
        EXPECT_LT(colourfulness(disabled), colourfulness(enabled) / 2) << index;
    }
}

TEST(ProgramImages, AButtonLooksDifferentOnceItsActionIsOff)
{
    QAction add;
    SetActionProgramImage(&add, piAdd);
    TdnSpeedButton button;
    // The picture comes from the list by the index stored in the action, and glyph-only style
    // keeps caption text out of the comparison.
    button.setImages(ProgramImages());
    button.setViewStyle(dnvsGlyphOnly);
    button.setAction(&add);
    button.resize(24, 24);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QImage enabled = button.grab().toImage();
    // The button is not touched itself; it has to follow its action at once, before any events are
    // processed.
    add.setEnabled(false);
    const QImage disabled = button.grab().toImage();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_LT(colourfulness(disabled), colourfulness(enabled) / 2);
}

} // namespace
