// The tool buttons of bars and title bars and the push buttons of dialogs.

#include "kit/gallery/GalleryPage.h"
#include "kit/gallery/pages/SampleGlyphs.h"
#include "kit/widgets/ImageList.h"
#include "kit/widgets/dnSpeedButton.h"
#include "kit/widgets/xButton.h"
#include "kit/widgets/xGradient.h"
#include "kit/widgets/xStyleContainer.h"

#include <QAction>
#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

namespace {

// Appends a button at the right end of the bar. The bar must already have a layout, as one from
// toolbar has, because the layout is used without a check. The button is returned so that callers
// can chain a setting or replace the size given here.
TdnSpeedButton *speedButton(QWidget *bar, ImageList *glyphs, const char *name, int glyph)
{
    auto *button = new TdnSpeedButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setImages(glyphs);
    button->setImageIndex(glyph);
    button->setFixedSize(25, 25);
    bar->layout()->addWidget(button);
    return button;
}

// Makes an empty bar whose layout is a QHBoxLayout. speedButton, dialogButton and finishRow all
// rely on that layout being there.
QWidget *toolbar(QWidget *page)
{
    auto *bar = new QWidget(page);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    return bar;
}

// Packs the buttons to the left. Call it last, since a button added after the stretch would land
// at the far right. The cast is needed because QLayout has no addStretch, and it holds only for
// bars made by toolbar.
void finishRow(QWidget *bar)
{
    static_cast<QHBoxLayout *>(bar->layout())->addStretch();
}

QWidget *flatBar(QWidget *page, ImageList *glyphs)
{
    QWidget *bar = toolbar(page);
    speedButton(bar, glyphs, "btnNew", 0);
    speedButton(bar, glyphs, "btnEdit", 1);
    speedButton(bar, glyphs, "btnDel", 2)->setEnabled(false);
    speedButton(bar, glyphs, "btnRefresh", 3)->setAllwaysShowFrame(true);
    auto *print = speedButton(bar, glyphs, "btnPrint", 4);
    print->setDroppedDown(true);
    // Replaces the 25 by 25 size set in speedButton and leaves room for the drop-down part beside
    // the glyph.
    print->setFixedSize(40, 25);
    // The button is the menu's parent, so the menu is deleted along with it.
    auto *menu = new QMenu(print);
    menu->addAction(QStringLiteral("Waybill"));
    menu->addAction(QStringLiteral("Invoice"));
    print->setPopupMenu(menu);
    finishRow(bar);
    return bar;
}

QWidget *userBar(QWidget *page, ImageList *glyphs)
{
    QWidget *bar = toolbar(page);
    // std::pair turns each literal into a const char pointer, so names of different lengths still
    // give one element type, which the braced list needs.
    for (const auto &[name, glyph] :
        {std::pair{"btnUserNew", 0}, std::pair{"btnUserEdit", 1}, std::pair{"btnUserFind", 5}})
        speedButton(bar, glyphs, name, glyph)->setStyle(dnbsUser);
    auto *active = speedButton(bar, glyphs, "btnUserActive", 3);
    active->setStyle(dnbsUser);
    active->setActive(true);
    auto *caption = speedButton(bar, glyphs, "btnUserPrint", 4);
    caption->setStyle(dnbsUser);
    caption->setViewStyle(dnvsCaptionGlyph);
    caption->setCaption(QStringLiteral("Print"));
    caption->setDroppedDown(true);
    caption->setFixedSize(80, 25);
    finishRow(bar);
    return bar;
}

// Shows two ways to hold a checked state: List and Tree take it from actions in one group, while
// the archive button has no action and keeps its own.
QWidget *checkedBar(QWidget *page, ImageList *glyphs)
{
    QWidget *bar = toolbar(page);
    // An action group is exclusive by default, so checking Tree unchecks List.
    auto *views = new QActionGroup(bar);
    for (const auto &[name, glyph, text] : {std::tuple{"btnList", 6, "List"}, std::tuple{"btnTree", 7, "Tree"}}) {
        // An action created with a group as its parent joins that group by itself, so no addAction
        // call is needed.
        auto *action = new QAction(QString::fromLatin1(text), views);
        action->setCheckable(true);
        auto *button = speedButton(bar, glyphs, name, glyph);
        button->setButtonType(dnbtChecked);
        button->setAction(action);
    }
    // A new group starts with nothing checked. This picks List, the first action added, once both
    // buttons have their actions.
    views->actions().constFirst()->setChecked(true);
    auto *archive = speedButton(bar, glyphs, "btnArchive", 2);
    archive->setButtonType(dnbtChecked);
    archive->setChecked(true);
    finishRow(bar);
    return bar;
}

TxButton *dialogButton(QWidget *row, const char *name, const QString &caption)
{
    auto *button = new TxButton(row);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    row->layout()->addWidget(button);
    return button;
}

QWidget *dialogButtons(QWidget *page)
{
    QWidget *row = toolbar(page);
    // Dialog buttons stand further apart than tool buttons; this replaces the spacing of 1 from
    // toolbar.
    row->layout()->setSpacing(6);
    // One container serves OK, Apply and Cancel, so a change to its gradient concerns all three.
    // The row is its parent, so it is not tied to any single button.
    auto *style = new TxStyleContainer(row);
    style->setObjectName(QStringLiteral("xStyleContainer1"));
    style->Gradient()->setColorBegin(TColors::clBtnFace);
    style->Gradient()->setColorEnd(TColors::clWindow);
    style->Gradient()->setDirection(gdVertical);
    style->Gradient()->setEnabled(true);
    for (const auto &[name, caption] :
        {std::pair{"btnOK", "OK"}, std::pair{"btnApply", "Apply"}, std::pair{"btnCancel", "Cancel"}}) {
        TxButton *button = dialogButton(row, name, QString::fromLatin1(caption));
        button->setColorInner(TColors::clBtnShadow);
        button->setStyleContainer(style);
    }
    // The loop keeps no pointers, so the buttons are found again by object name. The results are
    // used unchecked: a name changed in the list above must be changed here too.
    row->findChild<TxButton *>(QStringLiteral("btnOK"))->setDefault(true);
    row->findChild<TxButton *>(QStringLiteral("btnApply"))->setEnabled(false);
    dialogButton(row, "btnPlain", QStringLiteral("Plain"));
    TxButton *half = dialogButton(row, "btnHalf", QStringLiteral("Half effect"));
    // This button uses its own gradient, not the container, with the two colours in the opposite
    // order to the shared one.
    half->Gradient()->setColorBegin(TColors::clWindow);
    half->Gradient()->setColorEnd(TColors::clBtnFace);
    half->Gradient()->setDirection(gdVertical);
    half->Gradient()->setHalfEffect(true);
    half->Gradient()->setHalfColorPercent(30);
    half->Gradient()->setEnabled(true);
    finishRow(row);
    return row;
}

// The glyph list is made once and shared by the three tool bars. Each builder parents its bar to
// the page, and the grid then only places it.
QWidget *buttonsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pgButtons"));
    ImageList *glyphs = sampleGlyphs(page);
    auto *grid = new QGridLayout(page);
    // A braced list is evaluated in order, so the rows are built from top to bottom, after the
    // glyphs they need.
    const std::pair<const char *, QWidget *> rows[] = {
        {"Flat tool buttons (disabled, framed, drop-down)", flatBar(page, glyphs)},
        {"User style: hot fill, active, caption and arrow", userBar(page, glyphs)},
        {"Checked: a group of two through actions, and alone", checkedBar(page, glyphs)},
        {"Dialog buttons: shared gradient, default, disabled", dialogButtons(page)},
    };
    int row = 0;
    for (const auto &[title, widget] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(title)), row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Hands over the function, so no button is built until the gallery calls it.
const bool buttonsPageRegistered = registerGalleryPage(QStringLiteral("Buttons"), buttonsPage);

} // namespace
