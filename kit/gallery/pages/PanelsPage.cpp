// Panels: bevelled, flat-bordered, multi-line, transparent; gradient title bars.

#include "kit/gallery/GalleryPage.h"
#include "kit/widgets/dnGradientPanel.h"
#include "kit/widgets/dnPanel.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Gives the panels of the grid their common start: a name, a caption and a minimum height, with
// the rest left at the defaults of TdnPanel. The result has no parent until the caller adds it to
// a layout.
TdnPanel *panel(const char *name, const QString &caption)
{
    auto *panel = new TdnPanel;
    panel->setObjectName(QString::fromLatin1(name));
    panel->setCaption(caption);
    panel->setMinimumHeight(60);
    return panel;
}

// Lays the samples out in three rows of two. The box has no parent of its own; panelsPage adds it
// to the page layout.
QWidget *panels()
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->addWidget(panel("panRaised", QStringLiteral("Raised (the panel's default)")), 0, 0);
    TdnPanel *lowered = panel("panLowered", QStringLiteral("Lowered, border 3, inner raised"));
    lowered->setBevelOuter(BevelPanel::Bevel::Lowered);
    lowered->setBevelInner(BevelPanel::Bevel::Raised);
    lowered->setBorderWidth(3);
    grid->addWidget(lowered, 0, 1);
    TdnPanel *flat = panel("panFlat", QStringLiteral("Flat border, left aligned"));
    flat->setFlatBorder(true);
    flat->setAlignment(Qt::AlignLeft);
    flat->setColor(TColors::clWindow);
    grid->addWidget(flat, 1, 0);
    TdnPanel *multi = panel("panMultiLine", QStringLiteral("A multi-line caption wraps inside the panel when it does "
                                                           "not fit on one line, right aligned"));
    multi->setMultiLine(true);
    multi->setAlignment(Qt::AlignRight);
    multi->setHintColor(0xC0FFC0);
    multi->setToolTip(QStringLiteral("Hints over this panel are light green"));
    grid->addWidget(multi, 1, 1);

    auto *coloured = new QWidget;
    // A child QWidget does not paint the Window colour of its palette unless this is on. Without
    // it the transparent panel would have no coloured background to show through.
    coloured->setAutoFillBackground(true);
    QPalette palette = coloured->palette();
    // A QPalette works with QColor, so the TColor number has to be converted here, while the
    // panels' own colour setters take a TColor directly.
    palette.setColor(QPalette::Window, fromTColor(0xF8E8D0));
    coloured->setPalette(palette);
    auto *colouredLayout = new QVBoxLayout(coloured);
    TdnPanel *transparent = panel("panTransparent", QStringLiteral("Transparent over a coloured parent"));
    transparent->setTransparent(true);
    // Adding the panel to this layout makes it a child of the coloured widget and not of the box,
    // which is what puts the colour behind it.
    colouredLayout->addWidget(transparent);
    grid->addWidget(coloured, 2, 0);
    TdnPanel *disabled = panel("panDisabled", QStringLiteral("Disabled caption"));
    disabled->setEnabled(false);
    grid->addWidget(disabled, 2, 1);
    return box;
}

// Makes a flat, left-aligned bar 24 pixels high that runs between two colours. These are only
// starting values: the caller may change them on the returned bar, as panVertical does with its
// bevel, alignment and height.
TdnGradientPanel *titleBar(const char *name, const QString &caption, TColor start, TColor end)
{
    auto *bar = new TdnGradientPanel;
    bar->setObjectName(QString::fromLatin1(name));
    bar->setCaption(caption);
    bar->setGrStartColor(start);
    bar->setGrEndColor(end);
    bar->setBevelOuter(BevelPanel::Bevel::None);
    bar->setAlignment(Qt::AlignLeft);
    bar->setFixedHeight(24);
    return bar;
}

QWidget *panelsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgPanels"));
    auto *layout = new QVBoxLayout(page);
    TdnGradientPanel *title = titleBar(
        "panTitleBar", QStringLiteral("Outgoing waybill"), TColors::clActiveCaption, TColors::clGradientActiveCaption);
    // The font() call yields a copy, so the change takes effect only once it is set back. Starting
    // from the bar's own font keeps its family and size.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // Also a copy of the current palette, so that only the text colour changes and the other roles
    // stay as they were.
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    title->setRightMargin(60);
    layout->addWidget(title);
    layout->addWidget(titleBar("panHeader", QStringLiteral("Header, horizontal, window to face"), TColors::clWindow,
                               TColors::clBtnFace));
    TdnGradientPanel *vertical =
        titleBar("panVertical", QStringLiteral("Vertical, centred"), 0xF6F6F6, TColors::clBtnShadow);
    vertical->setGrDirection(gdVertical);
    vertical->setAlignment(Qt::AlignHCenter);
    vertical->setBevelOuter(BevelPanel::Bevel::Raised);
    // Replaces the fixed height of 24 set in titleBar; both the minimum and the maximum become 32.
    vertical->setFixedHeight(32);
    layout->addWidget(vertical);
    layout->addWidget(panels());
    // Takes up the spare height, so the bars and the grid stay together at the top of a tall
    // window.
    layout->addStretch();
    return page;
}

const bool panelsPageRegistered = registerGalleryPage(QStringLiteral("Panels"), panelsPage);

} // namespace
