// The speed button driven as a user drives it: mouse presses and releases,
// checked groups among siblings, the drop-down arrow part with its menu, and
// the keyboard through the shortcuts of linked actions.

#include "kit/widgets/dnSpeedButton.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Offers two separate parents in one visible window, because buttons form groups only among
// siblings. The upper one covers rows 0 to 39 and the lower one rows 60 to 99, so the mouse can
// also move from a button to a place clear of it.
class SpeedButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(300, 120);
        m_toolbar = new QWidget(&m_window);
        m_toolbar->setObjectName(QStringLiteral("panTools"));
        m_toolbar->setGeometry(0, 0, 300, 40);
        m_other = new QWidget(&m_window);
        m_other->setGeometry(0, 60, 300, 40);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The parent owns the button. The window is already visible at this point, and a child added
    // to a visible parent stays hidden until it is shown itself.
    TdnSpeedButton *addButton(QWidget *parent, const QString &name, int left, TdnButtonType type = dnbtStandard,
                              int groupIndex = 0)
    {
        auto *button = new TdnSpeedButton(parent);
        button->setObjectName(name);
        button->setGeometry(left, 5, 25, 25);
        button->setButtonType(type);
        button->setGroupIndex(groupIndex);
        button->show();
        return button;
    }

    // Searches the whole window and returns the first match, so object names must be unique across
    // both parents. An unknown name gives null, and click() must not be called with one.
    TdnSpeedButton *button(const char *name) { return m_window.findChild<TdnSpeedButton *>(QString::fromLatin1(name)); }

    // The default point is the middle of a button of 25 by 25 pixels.
    void click(const char *name, const QPoint &at = QPoint(12, 12))
    {
        QTest::mouseClick(button(name), Qt::LeftButton, Qt::NoModifier, at);
    }

    QWidget m_window;
    QWidget *m_toolbar = nullptr;
    QWidget *m_other = nullptr;
};

TEST_F(SpeedButtonTest, ClicksWhenReleasedWhereItWasPressed)
{
    TdnSpeedButton *save = addButton(m_toolbar, QStringLiteral("btnSave"), 5);
    QSignalSpy clicks(save, &TdnSpeedButton::clicked);

    QTest::mousePress(save, Qt::LeftButton, Qt::NoModifier, {12, 12});
    EXPECT_TRUE(save->isDown());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseRelease(save, Qt::LeftButton, Qt::NoModifier, {12, 12});
    EXPECT_FALSE(save->isDown());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(save->Checked()) << "a standard button never stays checked";

    // The release is sent to the button although x = 60 lies beyond its width of 25. The click
    // count must stay at 1.
    QTest::mousePress(save, Qt::LeftButton, Qt::NoModifier, {12, 12});
    QTest::mouseRelease(save, Qt::LeftButton, Qt::NoModifier, {60, 12});
    EXPECT_EQ(clicks.count(), 1) << "released outside, it does not click";
}

TEST_F(SpeedButtonTest, CheckedButtonsOfAGroupExcludeEachOtherAmongSiblings)
{
    addButton(m_toolbar, QStringLiteral("btnList"), 5, dnbtChecked, 1);
    addButton(m_toolbar, QStringLiteral("btnTree"), 35, dnbtChecked, 1);
    addButton(m_toolbar, QStringLiteral("btnFilter"), 65, dnbtChecked, 2);
    addButton(m_toolbar, QStringLiteral("btnArchive"), 95, dnbtChecked, 0);
    addButton(m_other, QStringLiteral("btnOtherList"), 5, dnbtChecked, 1);

    // The buttons of the other group and the other parent are checked first. Had the later clicks
    // on btnList and btnTree reached beyond their own group, these two would have lost their
    // state.
    click("btnOtherList");
    click("btnFilter");
    click("btnList");
    EXPECT_TRUE(button("btnList")->Checked());
    click("btnTree");
    EXPECT_TRUE(button("btnTree")->Checked());
    EXPECT_FALSE(button("btnList")->Checked()) << "checking one unchecks the other of its group";
    click("btnTree");
    EXPECT_TRUE(button("btnTree")->Checked()) << "a click cannot uncheck the checked one of a group";
    EXPECT_TRUE(button("btnFilter")->Checked()) << "another group keeps its state";
    EXPECT_TRUE(button("btnOtherList")->Checked()) << "the same group index under another parent is another group";

    // Group index 0 means no group, so this button has no siblings to exclude and can be unchecked
    // by a click.
    click("btnArchive");
    EXPECT_TRUE(button("btnArchive")->Checked());
    click("btnArchive");
    EXPECT_FALSE(button("btnArchive")->Checked()) << "without a group a click toggles";

    button("btnTree")->setButtonType(dnbtStandard);
    EXPECT_FALSE(button("btnTree")->Checked()) << "becoming a standard button unchecks it";
}

TEST_F(SpeedButtonTest, ArrowPartDropsItsMenuDownAndTheRestClicks)
{
    TdnSpeedButton *print = addButton(m_toolbar, QStringLiteral("btnPrint"), 50);
    // At a width of 40 the arrow part includes x = 30 but not x = 20, the two points clicked
    // below.
    print->resize(40, 25);
    print->setDroppedDown(true);
    print->setPopupYOffset(3);
    QMenu menu;
    menu.addAction(QStringLiteral("Invoice"));
    print->setPopupMenu(&menu);
    QSignalSpy clicks(print, &TdnSpeedButton::clicked);

    QPoint menuTopLeft;
    bool arrowPressedWhileOpen = false;
    // Queued before the click, because the open menu runs its own event loop and the click returns
    // only after the menu has closed. The timer fires inside that loop, notes the state and closes
    // the menu; without it the test would hang.
    QTimer::singleShot(0, &menu, [&] {
        if (QApplication::activePopupWidget() == &menu)
            menuTopLeft = menu.geometry().topLeft();
        arrowPressedWhileOpen = print->isArrowPressed();
        menu.close();
    });
    QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, {30, 12});

    // The menu opens at the button's left edge, below its height of 25 plus the offset of 3, so at
    // y = 28 in the button's coordinates.
    EXPECT_EQ(menuTopLeft, print->mapToGlobal(QPoint(0, 25 + 3)));
    EXPECT_TRUE(arrowPressedWhileOpen);
    EXPECT_EQ(clicks.count(), 0) << "the arrow part opens the menu and does not click";
    // The menu swallows the mouse release, so the button has to drop its pressed, hot and arrow
    // states itself once the menu is gone.
    EXPECT_FALSE(print->isDown());
    EXPECT_FALSE(print->isHot());
    EXPECT_FALSE(print->isArrowPressed());

    QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, {20, 12});
    EXPECT_EQ(clicks.count(), 1) << "left of the arrow part the button clicks";
    EXPECT_FALSE(menu.isVisible());
}

// Both buttons have group index 0, so the exclusion comes from the action group alone:
// QActionGroup is exclusive by default, and the buttons mirror the checked state of their actions.
TEST_F(SpeedButtonTest, ShortcutsOfLinkedActionsDriveTheButtons)
{
    QActionGroup views(&m_window);
    auto *asList = new QAction(QStringLiteral("List"), &views);
    asList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    asList->setCheckable(true);
    auto *asTree = new QAction(QStringLiteral("Tree"), &views);
    asTree->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    asTree->setCheckable(true);
    TdnSpeedButton *list = addButton(m_toolbar, QStringLiteral("btnList"), 5, dnbtChecked);
    TdnSpeedButton *tree = addButton(m_toolbar, QStringLiteral("btnTree"), 35, dnbtChecked);
    list->setAction(asList);
    tree->setAction(asTree);
    QSignalSpy listRuns(asList, &QAction::triggered);
    // Qt delivers shortcuts only to the active window, so the key clicks have to wait for the
    // activation.
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));

    QTest::keyClick(&m_window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(listRuns.count(), 1);
    EXPECT_TRUE(list->Checked());
    QTest::keyClick(&m_window, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(tree->Checked());
    EXPECT_FALSE(list->Checked());

    // The click must go through the action rather than just check the button: the action's count
    // rises to 2, and its group then unchecks asTree and with it the other button.
    click("btnList");
    EXPECT_EQ(listRuns.count(), 2) << "a click runs the linked action";
    EXPECT_TRUE(asList->isChecked());
    EXPECT_FALSE(tree->Checked());

    asTree->setEnabled(false);
    EXPECT_FALSE(tree->isEnabled()) << "the button follows its action";
    asTree->setText(QStringLiteral("Tree view"));
    EXPECT_EQ(tree->Caption(), QStringLiteral("Tree view"));
}

TEST_F(SpeedButtonTest, ACaptionButtonInALayoutWidensWithALongerCaptionOfItsAction)
{
    auto *row = new QHBoxLayout(m_toolbar);
    auto *section = new QAction(QStringLiteral("Stock"), &m_window);
    auto *button = new TdnSpeedButton(m_toolbar);
    button->setViewStyle(dnvsCaptionOnly);
    button->setAction(section);
    row->addWidget(button);
    row->addStretch();
    // Lets the layout give the button its first width, which the next check compares with.
    QApplication::processEvents();
    const QString longer = QStringLiteral("Склад и остатки товаров");
    // Guards the test itself: if the long caption already fitted, the final check would prove
    // nothing.
    ASSERT_GT(button->fontMetrics().horizontalAdvance(longer), button->width());

    section->setText(longer);
    // The new caption changes the size hint, and the layout acts on that only when events are
    // processed.
    QApplication::processEvents();
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(longer)) << "the whole caption is shown";
}

TEST_F(SpeedButtonTest, UserStyleFillsWithTheHotColourWhileTheMouseIsOver)
{
    TdnSpeedButton *find = addButton(m_toolbar, QStringLiteral("btnFind"), 5);
    find->setStyle(dnbsUser);
    const QRgb hotFill = fromTColor(TColors::clHotFill).rgb();
    const QRgb hotBorder = fromTColor(TColors::clHotBorder).rgb();

    QTest::mouseMove(find, {12, 12});
    ASSERT_TRUE(QTest::qWaitFor([&] { return find->isHot(); }));
    // Samples the fill in the middle and the border at two places; in a button of 25 by 25 the
    // pixel (24, 24) is the bottom right corner.
    const QImage hot = find->grab().toImage();
    EXPECT_EQ(hot.pixel(12, 12), hotFill);
    EXPECT_EQ(hot.pixel(0, 12), hotBorder);
    EXPECT_EQ(hot.pixel(24, 24), hotBorder);

    // Moves on to the lower panel, so the button gets a leave event and has to lose both hot
    // colours.
    QTest::mouseMove(m_other, {200, 20});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find->isHot(); }));
    const QImage cold = find->grab().toImage();
    EXPECT_NE(cold.pixel(12, 12), hotFill);
    EXPECT_NE(cold.pixel(0, 12), hotBorder);
}

TEST_F(SpeedButtonTest, CheckedFlatButtonShowsThePressedInPattern)
{
    TdnSpeedButton *bold = addButton(m_toolbar, QStringLiteral("btnBold"), 5, dnbtChecked);
    bold->setChecked(true);
    const QImage image = bold->grab().toImage();
    const QRgb face = fromTColor(TColors::clBtnFace).rgb();
    const QRgb light = fromTColor(TColors::clBtnHighlight).rgb();
    // A chequered pattern: where x + y is even, as at (10, 10), the face colour is expected, and
    // where it is odd, as at (11, 10) and (10, 11), the highlight.
    EXPECT_EQ((QList<QRgb>{image.pixel(10, 10), image.pixel(11, 10), image.pixel(10, 11)}),
              (QList<QRgb>{face, light, light}))
        << "alternating pixels of the face and highlight colours";
    // Dark on the left and light on the right is the reverse of a raised button.
    EXPECT_EQ(image.pixel(0, 10), fromTColor(TColors::clBtnShadow).rgb()) << "a checked flat button is sunken";
    EXPECT_EQ(image.pixel(24, 10), light);
}

} // namespace
