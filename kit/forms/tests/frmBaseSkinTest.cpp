// Every window takes the skin colour and its captions before it is first
// shown; a window inside the MDI area stays open on Esc.

#include "kit/forms/FormColors.h"
#include "kit/forms/MDIChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class TfrmCounted : public TfrmBaseSkin
{
    Q_OBJECT
public:
    void SetCaptions() override
    {
        // Counts the calls, so that a test can tell captions set once from captions set again at a
        // later show.
        ++captionsSet;
        setWindowTitle(QStringLiteral("Counted"));
    }
    int captionsSet = 0;
};

class TfmNavigation : public TMDIChild
{
    Q_OBJECT
public:
    void SetCaptions() override { setWindowTitle(QStringLiteral("Navigation")); }
};

TEST(FormBase, TakesTheSkinColourAndItsCaptionsOnceBeforeItIsFirstShown)
{
    TfrmCounted form;
    EXPECT_EQ(form.captionsSet, 0);
    form.show();
    EXPECT_EQ(form.captionsSet, 1);
    EXPECT_EQ(form.windowTitle(), u"Counted");
    EXPECT_EQ(form.palette().color(QPalette::Window), fromTColor(SkinColor));
    EXPECT_TRUE(form.autoFillBackground());
    // A second show after a hide must not ask for the captions again, so the count stays at 1.
    form.hide();
    form.show();
    EXPECT_EQ(form.captionsSet, 1);
    EXPECT_EQ(form.ClassName(), u"TfrmCounted");
}

TEST(FormBase, AnMdiChildStaysOpenOnEscapeAndKeepsItsDate)
{
    QMdiArea area;
    // Made without a parent: addSubWindow takes the child over, so the area frees it when the test
    // ends.
    auto *child = new TfmNavigation;
    QMdiSubWindow *window = area.addSubWindow(child);
    area.show();
    window->show();
    ASSERT_TRUE(child->isVisible());
    // The key goes straight to the child, so the test does not depend on which widget has the
    // focus.
    QTest::keyClick(child, Qt::Key_Escape);
    EXPECT_TRUE(child->isVisible());
    child->SetOnDate(QDateTime(QDate(2024, 5, 17), QTime(8, 0)));
    EXPECT_EQ(child->OnDate.date(), QDate(2024, 5, 17));
    EXPECT_FALSE(child->isWindow()) << "framed by the MDI area, not by a window of its own";
}

} // namespace

#include "frmBaseSkinTest.moc"
