// The delayed change of the text edit and of the data source: a burst of
// changes reported once after the quiet time, at once without a delay.

#include "core/session/KeyboardLanguage.h"
#include "kit/search/dnDataSource.h"
#include "kit/search/vtTextEdit.h"
#include "platform/data/TMemoryDataSet.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Long enough that a loaded machine never lets it pass between two changes
// made 50 ms apart.
constexpr int QuietTime = 1000;

// Looks the countdown up by its object name among the owner's children. The tests use the result
// without a null check, so the edit and the data source must both keep their timer as a child
// under exactly this name.
QTimer *changeTimer(QObject &owner)
{
    return owner.findChild<QTimer *>(QStringLiteral("tmChange"));
}

// Ten letters 50 ms apart take about 500 ms, half the quiet time, so nothing may be reported when
// the loop ends. The one report then has to come from the countdown still running.
TEST(TvtTextEdit, ABurstOfTypingFiresOnceAfterTheQuietTime)
{
    TvtTextEdit edit;
    edit.setChangeDelay(QuietTime);
    edit.show();
    // The spy must be connected before the typing starts: without a receiver of the signal the
    // countdown does not start at all.
    QSignalSpy delayed(&edit, &TvtTextEdit::OnDelayedChange);
    for (const char letter : QByteArray("abcdefghij")) {
        QTest::keyClick(&edit, letter);
        QTest::qWait(50);
    }
    EXPECT_EQ(delayed.count(), 0);
    EXPECT_TRUE(changeTimer(edit)->isActive());
    // The wait ends as soon as the first report arrives; the five seconds are only the limit for a
    // slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delayed.count() == 1; }, 5 * QuietTime));
    // A further 1200 ms is longer than one whole countdown, so a second report of the same burst
    // would be counted here.
    QTest::qWait(QuietTime + 200);
    EXPECT_EQ(delayed.count(), 1);
    EXPECT_EQ(edit.text(), QStringLiteral("abcdefghij"));
}

TEST(TvtTextEdit, WithoutADelayEveryChangeFiresAtOnce)
{
    TvtTextEdit edit;
    edit.setChangeDelay(0);
    QSignalSpy delayed(&edit, &TvtTextEdit::OnDelayedChange);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(delayed.count(), 3);
    // A change made by the program counts like a typed one: three letters and the clearing give
    // four reports.
    edit.clear();
    EXPECT_EQ(delayed.count(), 4);
}

// Nothing is connected to OnDelayedChange here, and that alone has to keep the timer idle.
TEST(TvtTextEdit, WithoutAHandlerNoCountdownStarts)
{
    TvtTextEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_FALSE(changeTimer(edit)->isActive());
}

TEST(TvtTextEdit, TheLayoutIndicatorIsHiddenUntilAskedForAndShowsTheLayoutCode)
{
    TvtTextEdit edit;
    // In Qt a child is visible only once its window is shown, so the check before setShowLang
    // would prove nothing on a hidden edit.
    edit.show();
    EXPECT_FALSE(edit.langIndicator()->isVisible());
    edit.setShowLang(true);
    // The layout of the machine that runs the test is not known, so the expected visibility is
    // worked out from its code instead of being fixed.
    EXPECT_EQ(edit.langIndicator()->isVisible(), IsKnownKbdLangCode(GetKbdLangCode()));
    EXPECT_EQ(edit.langIndicator()->pos(), QPoint(0, 0));
    EXPECT_EQ(edit.langIndicator()->text(), GetKbdLangCode());
}

struct IndicatorCase
{
    const char *code;
    bool wanted;
    // Whether the label is to be visible, which takes both a known code and the wish to see it.
    bool shown;
};

class KeyboardIndicator : public ::testing::TestWithParam<IndicatorCase>
{
};

// Where the layout's language is unknown, "??" would only puzzle the user.
TEST_P(KeyboardIndicator, ShowsAKnownCodeWhereWanted)
{
    QWidget field;
    auto *indicator = new QLabel(&field);
    // A label in a hidden parent is never visible, so without this the case that expects a visible
    // label would fail.
    field.show();
    ShowKbdLangCode(*indicator, QString::fromLatin1(GetParam().code), GetParam().wanted);
    EXPECT_EQ(indicator->isVisible(), GetParam().shown);
    EXPECT_EQ(indicator->text(), QString::fromLatin1(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Codes, KeyboardIndicator,
                         ::testing::Values(IndicatorCase{"EN", true, true}, IndicatorCase{"??", true, false},
                                           IndicatorCase{"RU", false, false}));

// Ten rows with the key 1 ... 10.
class DelayedDataSource : public ::testing::Test
{
protected:
    // The rows are loaded before the source is attached, so the tests begin with an open dataset
    // standing on its first row, key 1.
    void SetUp() override
    {
        rows.addField(QStringLiteral("id"), TFieldType::Integer);
        DataPacket packet{rows.fieldDefs(), {}};
        for (int id = 1; id <= 10; ++id)
            packet.rows.append(DataRow{id});
        rows.loadPacket(packet);
        source.setDataSet(&rows);
    }

    TMemoryDataSet rows;
    TdnDataSource source;
};

// Six steps from key 1 end on key 7 after about 300 ms. The handler reads the key when the signal
// arrives, so the list {7} proves both that there was one report and that it came on the last row.
TEST_F(DelayedDataSource, ScrollingThroughTheRowsIsReportedOnceOnTheRowWhereItStopped)
{
    source.SetChangeDelay(QuietTime);
    QList<int> reportedRows;
    QObject::connect(&source, &TdnDataSource::OnDelayedDataChange, [&] {
        reportedRows.append(rows.fieldByName(u"id")->asInteger());
    });
    for (int step = 0; step < 6; ++step) {
        rows.next();
        QTest::qWait(50);
    }
    EXPECT_TRUE(reportedRows.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reportedRows.isEmpty(); }, 5 * QuietTime));
    QTest::qWait(QuietTime + 200);
    EXPECT_EQ(reportedRows, QList<int>{7});
}

// With a delay of 0 the signal is sent within next() itself, so the count is right without any
// waiting.
TEST_F(DelayedDataSource, WithoutADelayEveryScrollIsReportedAtOnce)
{
    source.SetChangeDelay(0);
    QSignalSpy delayed(&source, &TdnDataSource::OnDelayedDataChange);
    rows.next();
    rows.next();
    EXPECT_EQ(delayed.count(), 2);
}

TEST_F(DelayedDataSource, ChangingTheDelayDuringTheCountdownKeepsItRunning)
{
    // No delay is set first, so the countdown that starts below runs with the source's own
    // default, and the spy is the receiver it needs.
    QSignalSpy delayed(&source, &TdnDataSource::OnDelayedDataChange);
    rows.next();
    ASSERT_TRUE(changeTimer(source)->isActive());
    // The new interval has to reach the running timer without stopping it or reporting early;
    // otherwise the pending change would be lost or come too soon.
    source.SetChangeDelay(2 * QuietTime);
    EXPECT_TRUE(changeTimer(source)->isActive());
    EXPECT_EQ(changeTimer(source)->interval(), 2 * QuietTime);
    EXPECT_EQ(source.ChangeDelay(), 2 * QuietTime);
    EXPECT_EQ(delayed.count(), 0);
}

TEST_F(DelayedDataSource, APendingChangeAskedForIsReportedAtOnceAndOnlyThen)
{
    source.SetChangeDelay(QuietTime);
    QSignalSpy delayed(&source, &TdnDataSource::OnDelayedDataChange);
    // With no countdown running the call must stay silent, so a caller may use it without asking
    // first whether something is pending.
    source.ReportPendingChange();
    EXPECT_EQ(delayed.count(), 0) << "nothing was pending";
    rows.next();
    source.ReportPendingChange();
    EXPECT_EQ(delayed.count(), 1);
    // Waits past the end of the countdown that next() started: the early report must have ended
    // it, or the same change would be counted twice.
    QTest::qWait(QuietTime + 200);
    EXPECT_EQ(delayed.count(), 1) << "the countdown reported it once";
}

TEST_F(DelayedDataSource, WithoutAHandlerNoCountdownStarts)
{
    rows.next();
    EXPECT_FALSE(changeTimer(source)->isActive());
}

} // namespace
