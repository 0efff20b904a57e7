// The system colours the forms name, as this desktop shows them.

#include "kit/gallery/GalleryPage.h"
#include "kit/style/TColor.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// One row of the page. The name is a pointer to a string literal, so it needs no owner.
struct NamedColor
{
    const char *name;
    TColor color;
};

// A new entry here is enough to get a new row. The last three repeat their number inside the name,
// so both have to change together.
const NamedColor namedColors[] = {
    {"clBtnFace", TColors::clBtnFace},         {"clWindow", TColors::clWindow},
    {"clWindowText", TColors::clWindowText},   {"clBtnShadow", TColors::clBtnShadow},
    {"clBtnHighlight", TColors::clBtnHighlight}, {"clHighlight", TColors::clHighlight},
    {"clInfoBk", TColors::clInfoBk},           {"clActiveCaption", TColors::clActiveCaption},
    {"clGradientActiveCaption", TColors::clGradientActiveCaption}, {"highlight 15786495", 15786495},
    {"hot border 543892488", 543892488},       {"hot fill 550944437", 550944437},
};

QWidget *colorsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgColors"));
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (const NamedColor &entry : namedColors) {
        auto *swatch = new QLabel;
        swatch->setFixedSize(80, 22);
        swatch->setFrameShape(QFrame::Box);
        // A label does not paint its palette's Window colour by itself; without this the swatches
        // would all look like the page.
        swatch->setAutoFillBackground(true);
        QPalette palette = swatch->palette();
        // The colour is resolved once, while the page is built, so a swatch does not follow a
        // later change of the desktop colours.
        palette.setColor(QPalette::Window, fromTColor(entry.color));
        swatch->setPalette(palette);
        grid->addWidget(new QLabel(QString::fromLatin1(entry.name)), row, 0);
        grid->addWidget(swatch, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    // Column 2 is empty and takes the spare width, which keeps the swatches next to their names.
    grid->setColumnStretch(2, 1);
    return page;
}

const bool colorsPageRegistered = registerGalleryPage(QStringLiteral("Colours"), colorsPage);

} // namespace
