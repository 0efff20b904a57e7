// Bevels, labels, group boxes and the small wrappers of the forms.

#include "kit/gallery/GalleryPage.h"
#include "kit/gallery/pages/SampleGlyphs.h"
#include "kit/widgets/dnBevel.h"
#include "kit/widgets/dnCheckBox.h"
#include "kit/widgets/dnGroupBox.h"
#include "kit/widgets/dnLabel.h"
#include "kit/widgets/dnPageControl.h"
#include "kit/widgets/vtComboBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Makes a bevel that has no parent until a layout takes it. The size is a minimum, not a fixed
// one, so the grid can widen a bevel to fill its cell. Callers that need more than shape, style
// and caption keep the pointer and go on setting it up.
TdnBevel *bevel(const char *name, TBevelShape shape, TdnBevelStyle style, const QString &caption = QString())
{
    auto *bevel = new TdnBevel;
    bevel->setObjectName(QString::fromLatin1(name));
    bevel->setShape(shape);
    bevel->setStyle(style);
    bevel->setCaption(caption);
    bevel->setMinimumSize(150, 44);
    return bevel;
}

// Fills a grid of three columns and three rows. The page is passed in only for the glyph list of
// the header bevel; the box itself gets its parent when bevelsPage adds it to the layout.
QWidget *bevels(QWidget *page)
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->addWidget(bevel("bvlBox", bsBox, bsLowered, QStringLiteral("Box, lowered")), 0, 0);
    grid->addWidget(bevel("bvlFrame", bsFrame, bsLowered, QStringLiteral("Frame, lowered")), 0, 1);
    TdnBevel *single = bevel("bvlSingle", bsBox, bsSingle, QStringLiteral("Single, bottom and left edges"));
    // The edges are flags joined with |, so this box draws two of its four sides.
    single->setEdges(beBottom | beLeft);
    single->setColorOuter(TColors::clBtnShadow);
    grid->addWidget(single, 0, 2);
    TdnBevel *header = bevel("bvlHeader", bsBottomLine, bsLowered, QStringLiteral("Section header with a gradient"));
    header->setUseGradient(true);
    header->setColorGrBegin(TColors::clWindow);
    header->setColorGrEnd(TColors::clBtnFace);
    header->setImages(sampleGlyphs(page));
    header->setImageIndex(5);
    header->setMargins({4, 4, 4, 0});
    // Spans one row and two columns, which is why the next bevel goes to column 2 and not 1.
    grid->addWidget(header, 1, 0, 1, 2);
    TdnBevel *hot = bevel("bvlHot", bsBox, bsRaised, QStringLiteral("Hot-tracked (move the mouse here)"));
    hot->setHotTrack(true);
    hot->setAlignments({Qt::AlignHCenter, vaCenter});
    grid->addWidget(hot, 1, 2);
    TdnBevel *top = bevel("bvlTopLine", bsTopLine, bsLowered, QStringLiteral("Top line; caption at the bottom, right"));
    top->setAlignments({Qt::AlignRight, vaBottom});
    grid->addWidget(top, 2, 0);
    // The caption is far wider than the 150 pixel minimum of the bevel, so it has to wrap unless
    // the window is very wide.
    TdnBevel *wrapped = bevel("bvlWrapped", bsBox, bsRaised,
                              QStringLiteral("A long caption breaks into lines at words inside the bevel's margins"));
    wrapped->setParentColor(false);
    wrapped->setAlignments({Qt::AlignLeft, vaTop});
    wrapped->setMargins({6, 3, 6, 3});
    grid->addWidget(wrapped, 2, 1);
    grid->addWidget(bevel("bvlSpacer", bsSpacer, bsLowered, QStringLiteral("Spacer: no lines")), 2, 2);
    return box;
}

// Puts three labels side by side: an enabled one to compare with, a disabled one left at the
// default drawing, and a disabled one with a colour of its own. Only the two disabled labels get
// object names.
QWidget *labels()
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    auto *enabled = new TdnLabel;
    enabled->setText(QStringLiteral("Enabled label"));
    auto *standard = new TdnLabel;
    standard->setObjectName(QStringLiteral("lStandard"));
    standard->setText(QStringLiteral("Disabled, embossed"));
    standard->setEnabled(false);
    auto *user = new TdnLabel;
    user->setObjectName(QStringLiteral("lUser"));
    user->setText(QStringLiteral("Disabled, own colour"));
    // The mode and the colour belong together: ddUser selects the label's own colour and the next
    // call supplies it. Both concern the disabled state, so the label is disabled as well.
    user->setDisabledDraw(ddUser);
    user->setDisabledColor(0x3060C0);
    user->setEnabled(false);
    for (QWidget *label :
        {static_cast<QWidget *>(enabled), static_cast<QWidget *>(standard), static_cast<QWidget *>(user)})
        layout->addWidget(label);
    // Takes the spare width, so the labels stay together at the left.
    layout->addStretch();
    return box;
}

// Makes a box with one line edit inside, so each look is seen around real contents. The box comes
// back without a parent, and callers can still move or hide the caption afterwards.
TdnGroupBox *groupBox(const char *name, const QString &caption, TdnGroupBox::Look look)
{
    auto *box = new TdnGroupBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setCaption(caption);
    box->setLook(look);
    box->setMinimumSize(160, 80);
    // Giving the box to the layout's constructor installs the layout on it, and the line edit then
    // becomes a child of the box.
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new QLineEdit(QStringLiteral("contents")));
    return box;
}

// The first row compares the four looks with the caption in its default place. The second row
// keeps to two of those looks and varies the caption's side, its background and the edges.
QWidget *groupBoxes()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->addWidget(groupBox("gbUltraFlat", QStringLiteral("Ultra-flat, hot"), TdnGroupBox::Look::UltraFlat), 0, 0);
    grid->addWidget(groupBox("gbStandard", QStringLiteral("Standard"), TdnGroupBox::Look::Standard), 0, 1);
    grid->addWidget(groupBox("gbFlat", QStringLiteral("Flat"), TdnGroupBox::Look::Flat), 0, 2);
    grid->addWidget(groupBox("gbNative", QStringLiteral("Native"), TdnGroupBox::Look::Native), 0, 3);
    TdnGroupBox *left = groupBox("gbLeft", QStringLiteral("Left side"), TdnGroupBox::Look::UltraFlat);
    left->setCaptionPosition(TdnGroupBox::CaptionPosition::LeftCenter);
    grid->addWidget(left, 1, 0);
    TdnGroupBox *right = groupBox("gbRight", QStringLiteral("Right side"), TdnGroupBox::Look::Standard);
    right->setCaptionPosition(TdnGroupBox::CaptionPosition::RightTop);
    grid->addWidget(right, 1, 1);
    TdnGroupBox *bottom = groupBox("gbBottom", QStringLiteral("Bottom, picture"), TdnGroupBox::Look::UltraFlat);
    bottom->setCaptionPosition(TdnGroupBox::CaptionPosition::BottomRight);
    // A new pixmap has undefined contents, so it is filled before it is handed over. fromTColor is
    // needed because fill takes a Qt colour, not a TColor number.
    QPixmap band(64, 16);
    band.fill(fromTColor(0xF0E1FF));
    bottom->setCaptionBkPicture(band);
    grid->addWidget(bottom, 1, 2);
    TdnGroupBox *hidden = groupBox("gbHidden", QStringLiteral("Hidden"), TdnGroupBox::Look::UltraFlat);
    // The caption text stays set and is only hidden. With the edges cut down to top and bottom,
    // the box shows as two lines around its contents.
    hidden->setHideCaption(true);
    hidden->setEdges(beTop | beBottom);
    grid->addWidget(hidden, 1, 3);
    return box;
}

// Lines up a page control, a check box and a combo box in one row. The page control alone has a
// stretch factor, so it takes the width the other two leave.
QWidget *wrappers()
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    auto *pages = new TdnPageControl;
    pages->setObjectName(QStringLiteral("pcMain"));
    pages->addTab(new QLabel(QStringLiteral("  First page")), QStringLiteral("General"));
    pages->addTab(new QLabel(QStringLiteral("  Second page")), QStringLiteral("Prices"));
    // Keeps the two tabs, which hold one short label each, from making the whole row tall.
    pages->setMaximumHeight(80);
    auto *check = new TdnCheckBox;
    check->setObjectName(QStringLiteral("chbArchive"));
    check->setText(QStringLiteral("Show archived"));
    auto *fonts = new TvtComboBox;
    fonts->setObjectName(QStringLiteral("cbFont"));
    // These are plain strings, so the list is the same whether or not the fonts are installed.
    fonts->addItems(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono")});
    fonts->setMinimumWidth(180);
    layout->addWidget(pages, 1);
    layout->addWidget(check);
    layout->addWidget(fonts);
    return box;
}

// Stacks the four groups from top to bottom; the stretch at the end gathers spare height below
// them. The page exists before bevels is called, because that function needs it for the glyphs.
QWidget *bevelsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgBevels"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bevels(page));
    layout->addWidget(labels());
    layout->addWidget(groupBoxes());
    layout->addWidget(wrappers());
    layout->addStretch();
    return page;
}

// Initialising this constant is what registers the page. Nothing in this file reads the value.
const bool bevelsPageRegistered = registerGalleryPage(QStringLiteral("Bevels, labels and boxes"), bevelsPage);

} // namespace
