// The progress window: a scope that always hides it, the panels it grows by,
// its buttons, and the user who cannot close it.

#include "shell/Progress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ProgressScope, HidesTheWindowAndFreesTheOthersWhenTheWorkThrows)
{
    QWidget mainWindow;
    mainWindow.show();
    TfrmProgress progress;
    try {
        const ProgressScope working(progress, QStringLiteral("Deleting"), QStringLiteral("row 1"), 10);
        EXPECT_TRUE(progress.isVisible());
        EXPECT_EQ(progress.windowTitle(), u"Deleting");
        EXPECT_EQ(progress.lText->text(), u"row 1");
        EXPECT_EQ(QApplication::activeModalWidget(), &progress) << "the other windows take no input meanwhile";
        throw std::runtime_error("the server went away");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(progress.lText->text().isEmpty()) << "the next show starts from the reset layout";
}

TEST(ProgressWindow, GrowsOnceByEachPanelAndShrinksOnlyWhenItShowedIt)
{
    TfrmProgress progress;
    progress.show();
    const int bare = progress.height();
    progress.SetButtons(false, false, false);
    EXPECT_EQ(progress.height(), bare);
    progress.SetButtons(true, false, false);
    const int withButtons = progress.height();
    EXPECT_GT(withButtons, bare);
    progress.SetButtons(true, true, true);
    EXPECT_EQ(progress.height(), withButtons);
    progress.ShowDetail();
    progress.ShowDetail();
    EXPECT_EQ(progress.height(), withButtons + progress.panDetail->height());
    progress.hide();
    progress.show();
    EXPECT_FALSE(progress.panDetail->isVisible());
    EXPECT_FALSE(progress.panButtons->isVisible());
    EXPECT_EQ(progress.height(), bare);
}

TEST(ProgressWindow, OkHidesItOnlyAfterTheWorkStopped)
{
    TfrmProgress progress;
    progress.Start(3);
    progress.SetButtons(true, true, true);
    QTest::mouseClick(progress.butSkip, Qt::LeftButton);
    EXPECT_EQ(progress.ButtonResult(), TfrmProgress::brSkip);
    QTest::mouseClick(progress.butOK, Qt::LeftButton);
    EXPECT_EQ(progress.ButtonResult(), TfrmProgress::brOK);
    EXPECT_TRUE(progress.isVisible());
    progress.Finish();
    EXPECT_TRUE(progress.butOK->isVisible());
    EXPECT_FALSE(progress.butCancel->isVisible());
    QTest::mouseClick(progress.butOK, Qt::LeftButton);
    EXPECT_FALSE(progress.isVisible());
}

TEST(ProgressWindow, TheUserCannotCloseIt)
{
    TfrmProgress progress;
    progress.Start(5);
    progress.close();
    QTest::keyClick(&progress, Qt::Key_Escape);
    QTest::keyClick(&progress, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(progress.isVisible());
    progress.hide();
}

TEST(ProgressWindow, TheClockRunsPastTheBarsEnd)
{
    TfrmProgress progress;
    progress.Start(1);
    progress.SetText(QStringLiteral("Waiting for the server"));
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.pbMain->value(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.lText->text() != u"Waiting for the server"; }, 3000));
    EXPECT_EQ(progress.pbMain->value(), 1);
    EXPECT_TRUE(progress.lText->text().endsWith(u"... Waiting for the server")) << progress.lText->text().toStdString();
    progress.hide();
}

} // namespace
