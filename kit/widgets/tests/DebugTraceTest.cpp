// The trace viewer: what each mode shows, and how its buttons close it.

#include "common/Trace.h"
#include "kit/widgets/fmDebugTrace.h"
#include "kit/widgets/xButton.h"

#include <QPlainTextEdit>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests trace short methods of their own under a unit registered here, then switch the viewer
// to a mode and compare its text box with what those calls must have left. The fixture makes a new
// viewer for each test, but the trace and the profiling switch belong to the whole process, so the
// profiling test sets the switch on and off around the calls it wants counted.
bool viewerTestTrace = false;
const int ViewerTestUnit =
    RegisterUnit(QStringLiteral("DebugTraceTest"), viewerTestTrace, QStringLiteral("the trace viewer's tests"));

void tracedMethod()
{
    const Tdebug scope(10, QStringLiteral("TfmWaybillOut.DoRefresh"), ViewerTestUnit);
}

// Only methods that took time enter the list of the slowest.
void slowTracedMethod()
{
    const Tdebug scope(10, QStringLiteral("TfmWMat.DoOpen"), ViewerTestUnit);
    // The sleep falls within the lifetime of scope, so the time measured for this method is long
    // enough to list.
    QThread::msleep(5);
}

class TraceViewer : public testing::Test
{
protected:
    QString shown(int mode)
    {
        m_viewer.SetMode(mode);
        return m_viewer.findChild<QPlainTextEdit *>(QStringLiteral("debugOut"))->toPlainText();
    }

    TfmDebugTrace m_viewer;
};

TEST_F(TraceViewer, ModeZeroShowsTheLatestTraceEntries)
{
    tracedMethod();
    const QString text = shown(TfmDebugTrace::TraceDump);
    EXPECT_TRUE(text.contains(QStringLiteral("TfmWaybillOut.DoRefresh"))) << text.toStdString();
    // Nothing may be traced between filling the viewer and taking this dump, or the two texts
    // would differ.
    EXPECT_EQ(text, GetTraceDump(false, 1000));
}

// The top lists keep what profiling gathered, so both states are seen in one test.
TEST_F(TraceViewer, TopListsAreEmptyUntilProfilingFillsThem)
{
    // Profiling must still be off here, so a test that turns it on has to turn it off again.
    ASSERT_FALSE(TraceProfiling());
    tracedMethod();
    EXPECT_EQ(shown(TfmDebugTrace::TopByTime), QString());
    EXPECT_EQ(shown(TfmDebugTrace::TopByCalls), QString());

    SetTraceProfiling(true);
    tracedMethod();
    tracedMethod();
    slowTracedMethod();
    SetTraceProfiling(false);
    // Three calls were traced, but the first ran before profiling was on, so the count is 2.
    EXPECT_TRUE(shown(TfmDebugTrace::TopByCalls).contains(QStringLiteral("2 calls of TfmWaybillOut.DoRefresh")));
    EXPECT_TRUE(shown(TfmDebugTrace::TopByTime).contains(QStringLiteral(" on TfmWMat.DoOpen")));
}

TEST_F(TraceViewer, AnyOtherModeLeavesTheTextEmpty)
{
    tracedMethod();
    // The text is filled first, so the empty text below shows that mode 3 clears it.
    ASSERT_FALSE(shown(TfmDebugTrace::TraceDump).isEmpty());
    EXPECT_EQ(shown(3), QString());
}

TEST_F(TraceViewer, ButtonsCloseWithTheirResults)
{
    m_viewer.show();
    QTest::mouseClick(m_viewer.findChild<TxButton *>(QStringLiteral("ButOK")), Qt::LeftButton);
    EXPECT_EQ(m_viewer.result(), QDialog::Accepted);
    EXPECT_FALSE(m_viewer.isVisible());
    m_viewer.show();
    QTest::mouseClick(m_viewer.findChild<TxButton *>(QStringLiteral("ButCancel")), Qt::LeftButton);
    EXPECT_EQ(m_viewer.result(), QDialog::Rejected);
    EXPECT_FALSE(m_viewer.isVisible());
}

} // namespace
