// The progress window: the runs the client's work shows in it (a scope that
// always ends them, runs inside runs, the clock, Cancel), the panels it grows
// by, its buttons, and the user who cannot close it.

#include "shell/Progress.h"

#include "core/data/CallStop.h"
#include "core/session/ClientShell.h"
#include "core/session/ProgressScope.h"
#include "shell/DornaShell.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/WireCalls.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The program's shell installed, and its progress window found by name.
class ProgramProgress : public ::testing::Test
{
protected:
    // Looks the window up by object name among the top-level widgets, so it has to exist once the
    // shell is installed. The fatal assertion makes gtest skip the test body, which would
    // otherwise use a null pointer.
    void SetUp() override
    {
        SetClientShell(&shell);
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"frmProgress")
                progress = qobject_cast<TfrmProgress *>(window);
        }
        ASSERT_NE(progress, nullptr);
    }
    // Runs before gtest destroys the fixture, so the installed pointer is withdrawn while the
    // shell member is still alive.
    void TearDown() override { SetClientShell(nullptr); }

    DornaShell shell{stagedClientFolder()};
    TfrmProgress *progress = nullptr;
};

// The throw leaves two open scopes. Unwinding destroys inner before deleting, so the nested run
// ends first and the outer one then hides the window and gives up its modality.
TEST_F(ProgramProgress, EndsTheRunAndFreesTheOtherWindowsWhenTheWorkThrows)
{
    QWidget mainWindow;
    mainWindow.show();
    try {
        ProgressScope deleting(QStringLiteral("Deleting"), 10);
        deleting.step(QStringLiteral("row 1"));
        const ProgressScope inner(QStringLiteral("Row 1 positions"), 3);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), progress) << "the other windows take no input meanwhile";
        throw std::runtime_error("the server went away");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(progress->lText->text().isEmpty()) << "the next run starts from the reset layout";
    // Had the unwinding left a level open, this scope would count as a nested run and show the
    // detail panel, which the last check rules out.
    const ProgressScope next(QStringLiteral("Moving"), 2);
    EXPECT_TRUE(progress->isVisible()) << "the next run is an outer one again";
    EXPECT_FALSE(progress->panDetail->isVisible());
}

TEST_F(ProgramProgress, CountsItsStepsAndNamesThem)
{
    ProgressScope deleting(QStringLiteral("Deleting"), 2);
    EXPECT_EQ(progress->windowTitle(), u"Deleting");
    EXPECT_EQ(progress->pbMain->maximum(), 2);
    deleting.step(QStringLiteral("Nails"));
    // A step without a text still counts: three steps are taken against a maximum of 2, and the
    // bar stays at 2.
    deleting.step();
    deleting.step(QStringLiteral("Saw"));
    EXPECT_EQ(progress->pbMain->value(), 2) << "the bar stops at its end";
    EXPECT_EQ(progress->lText->text(), u"Saw");
    EXPECT_FALSE(progress->panButtons->isVisible());
}

// The outer run keeps the window title and the main bar. The inner run's title goes to lText, its
// step texts to lDet and its count to pbDet, so one inner step out of 3 leaves pbMain at 0.
TEST_F(ProgramProgress, ARunInsideAnotherShowsOnTheDetailLine)
{
    ProgressScope warehouses(QStringLiteral("Writing off"), 2);
    {
        ProgressScope document(QStringLiteral("Write-off 7 (Shop)"), 3);
        document.step(QStringLiteral("Nails - 4 kg"));
        EXPECT_EQ(progress->windowTitle(), u"Writing off");
        EXPECT_EQ(progress->lText->text(), u"Write-off 7 (Shop)");
        EXPECT_TRUE(progress->panDetail->isVisible());
        EXPECT_EQ(progress->lDet->text(), u"Nails - 4 kg");
        EXPECT_EQ(progress->pbDet->value(), 1);
        EXPECT_EQ(progress->pbDet->maximum(), 3);
        EXPECT_EQ(progress->pbMain->value(), 0);
    }
    EXPECT_FALSE(progress->panDetail->isVisible());
    EXPECT_TRUE(progress->isVisible()) << "the outer run goes on";
    // The end of the inner run did not advance the outer bar; the outer scope has to count its own
    // step, which takes it from 0 to 1.
    warehouses.step();
    EXPECT_EQ(progress->pbMain->value(), 1);
}

TEST_F(ProgramProgress, AnUncountedRunFollowsTheClock)
{
    const ProgressScope upgrading(QStringLiteral("Upgrading the database"), ProgressScope::Uncounted);
    EXPECT_EQ(progress->windowTitle(), u"Upgrading the database");
    EXPECT_EQ(progress->lText->text(), u"Upgrading the database");
    EXPECT_EQ(progress->pbMain->maximum(), 60);
    // The clock puts its reading and "... " in front of the text. It needs a running event loop,
    // which qWaitFor provides for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress->lText->text().endsWith(u"... Upgrading the database"); },
                                3000));
}

TEST_F(ProgramProgress, TellsWhenTheUserCancelledARunThatOffersIt)
{
    {
        // Cancel is not offered by default. This scope closes before the next one opens, so
        // exporting is an outer run too and sets up the buttons itself.
        const ProgressScope counted(QStringLiteral("Deleting"), 2);
        EXPECT_FALSE(progress->butCancel->isVisible());
    }
    ProgressScope exporting(QStringLiteral("Excel..."), 3, ProgressCancel::Offered);
    ASSERT_TRUE(progress->butCancel->isVisible());
    exporting.step();
    EXPECT_FALSE(exporting.isCancelled());
    // The click only changes what isCancelled() reports. Work that never asks would carry on to
    // its end, and the window stays until the scope is destroyed.
    QTest::mouseClick(progress->butCancel, Qt::LeftButton);
    EXPECT_TRUE(exporting.isCancelled());
    EXPECT_TRUE(progress->isVisible()) << "the work ends the run, not the button";
}

// The progress window over a task that a real server runs.
class ServerTaskProgress : public WithSharedTestServer<ProgramProgress>
{
};

// The call blocks the test until the task ends, yet the click comes from a timer on the same
// thread, so the call has to process events while it waits.
TEST_F(ServerTaskProgress, ItsCancelStopsTheTaskOnTheServerAndTheSessionGoesOn)
{
    auto connection = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    // Started before the call, as nothing after the call runs until it ends. A failed assertion in
    // the lambda leaves only the lambda, and then no click is made.
    QTimer::singleShot(300, [&] {
        ASSERT_TRUE(progress->butCancel->isVisible());
        QTest::mouseClick(progress->butCancel, Qt::LeftButton);
    });
    EXPECT_THROW(CallStoppableTask(*connection, QStringLiteral("Counting"), ServerMethods::AS_GetRecords,
                                   wire::slowRecordsArgs(120000)),
                 CallCancelled);
    EXPECT_FALSE(progress->isVisible());
    // Uses the same connection without a new login: a row coming back proves that the cancel ended
    // the task and not the session.
    EXPECT_EQ(connection->callServer(ServerMethods::AS_GetRecords, wire::slowRecordsArgs(0)).value<DataPacket>().rows.size(),
              1);
}

// Heights are compared with the bare window. Calls with no buttons add nothing, a second
// SetButtons or ShowDetail finds its panel already shown and adds nothing, and hiding and showing
// again brings back the bare height.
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

// While the run goes on, a click is only recorded, the later one replacing the earlier: brSkip,
// then brOK. Finish() takes Cancel away and leaves OK, whose next click hides the window.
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
    // Hidden by the code's own call, because close() and the keys above leave the window visible.
    progress.hide();
}

// Two steps against a maximum of 1 fill the bar and leave it at 1. The clock goes on changing the
// text after that, without moving the bar.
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
