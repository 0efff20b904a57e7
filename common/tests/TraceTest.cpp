// The method trace: its ring with folded short calls, the call stack, the
// dumps, the profiler's top lists, the log file and duration texts.

#include "common/Trace.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Registered when the program starts, as every unit is.
bool testUnitTrace = false;
const int TestUnit = RegisterUnit(QStringLiteral("TraceTest"), testUnitTrace, QStringLiteral("the trace's own tests"));

void shortCall(const QString &methodName)
{
    const Tdebug scope(10, methodName, TestUnit);
}

// The entry lines of a dump of the newest `count` entries, each without its
// time stamp (the indentation and text stay).
QStringList newestEntries(int count)
{
    const QStringList lines = GetTraceDump(false, count).split(u'\n');
    const qsizetype title = lines.indexOf(QRegularExpression(QStringLiteral("^Trace log for \\d+ positions$")));
    QStringList entries;
    for (qsizetype i = title + 1; i < lines.size() && !lines[i].startsWith(QStringLiteral("Debug dump ends")); ++i)
        entries.append(lines[i].mid(QStringLiteral("hh:mm:ss.zzz").size()));
    return entries;
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString messageOf(const QString &logLine)
{
    return logLine.mid(logLine.indexOf(QStringLiteral(": ")) + 2);
}

QStringList messagesOf(const QStringList &logLines)
{
    QStringList messages;
    for (const QString &line : logLines)
        messages.append(messageOf(line));
    return messages;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// --- Durations as text --------------------------------------------------------

struct DurationCase
{
    qint64 msecs;
    bool withMSecs;
    const char *text;
};

class DurationText : public testing::TestWithParam<DurationCase>
{
};

TEST_P(DurationText, ReadsAsExpected)
{
    EXPECT_EQ(MSecsToStr(GetParam().msecs, GetParam().withMSecs), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(MSecsToStr, DurationText,
                         testing::Values(DurationCase{0, true, "zero time"}, DurationCase{3600000, true, "1 hour"},
                                         DurationCase{7200000, false, "2 hours"}, DurationCase{3600500, true, "1 hour"},
                                         DurationCase{60000, true, "1 minute"},
                                         DurationCase{180000, false, "3 minutes"}, DurationCase{1000, true, "1 second"},
                                         DurationCase{1500, true, "1 second"}, DurationCase{45000, false, "45 seconds"},
                                         DurationCase{61000, false, "01:01"}, DurationCase{61000, true, "01:01.000"},
                                         DurationCase{3661000, false, "01:01:01"}, DurationCase{500, true, "00:00.500"},
                                         DurationCase{500, false, "00:00"}, DurationCase{5, true, "00:00.005"},
                                         DurationCase{61050, true, "01:01.050"},
                                         DurationCase{36061007, true, "10:01:01.007"},
                                         DurationCase{360001000, false, "100:00:01"},
                                         DurationCase{-61000, false, "-01:01"}));

// --- The ring -----------------------------------------------------------------

struct FoldCase
{
    const char *name;
    QStringList calls;     // short calls, in order
    QStringList expected;  // the ring's newest entries afterwards
};

class ShortCallFolding : public testing::TestWithParam<FoldCase>
{
};

TEST_P(ShortCallFolding, LeavesOneEntryPerRunOfTheSameMethod)
{
    const FoldCase &fold = GetParam();
    const QString prefix = QString::fromUtf8(fold.name) + u'.';
    TraceMsg(QStringLiteral("start of ") + prefix);
    for (const QString &call : fold.calls)
        shortCall(prefix + call);
    QStringList expected;
    for (const QString &entry : fold.expected)
        expected.append(u' ' + prefix + entry);
    EXPECT_EQ(newestEntries(int(expected.size())), expected);
    EXPECT_EQ(newestEntries(int(expected.size()) + 1).first(), QStringLiteral(" start of ") + prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, ShortCallFolding,
    testing::Values(FoldCase{"One", {"A"}, {"A/TraceTest"}},
                    FoldCase{"Ten", QStringList(10, QStringLiteral("A")), {"A/TraceTest (10 times)"}},
                    FoldCase{"Two", {"A", "A"}, {"A/TraceTest (2 times)"}},
                    FoldCase{"Alternating", {"A", "B", "A"}, {"A/TraceTest", "B/TraceTest", "A/TraceTest"}},
                    FoldCase{"Runs",
                             {"A", "A", "A", "B", "B", "A"},
                             {"A/TraceTest (3 times)", "B/TraceTest (2 times)", "A/TraceTest"}}),
    [](const testing::TestParamInfo<FoldCase> &info) { return std::string(info.param.name); });

TEST(Ring, AScopeWithEventsInsideWritesItsBeginAndEnd)
{
    {
        const Tdebug outer(10, QStringLiteral("Nest.Outer"), TestUnit);
        shortCall(QStringLiteral("Nest.Inner"));
    }
    const QStringList expected{QStringLiteral(" +++++ Begin lvl: 1 Nest.Outer/TraceTest"),
                               QStringLiteral("   Nest.Inner/TraceTest"),
                               QStringLiteral(" ----- End lvl: 1 Nest.Outer/TraceTest")};
    EXPECT_EQ(newestEntries(3), expected);
}

TEST(Ring, AnEndWhoseBeginLiesBeforeTheDumpHasNoLevel)
{
    {
        const Tdebug outer(10, QStringLiteral("Scroll.Outer"), TestUnit);
        TraceMsg(QStringLiteral("inside"));
    }
    EXPECT_EQ(newestEntries(2),
              (QStringList{QStringLiteral(" inside"), QStringLiteral(" ----- End Scroll.Outer/TraceTest")}));
}

struct MessageCase
{
    const char *name;
    QList<QStringList> messages;  // text, extra 1, extra 2
    QStringList expected;
};

class Messages : public testing::TestWithParam<MessageCase>
{
};

TEST_P(Messages, FoldWhenTheTextRepeats)
{
    const MessageCase &messages = GetParam();
    TraceMsg(QStringLiteral("start of ") + QString::fromUtf8(messages.name));
    for (const QStringList &message : messages.messages)
        TraceMsgEx(message.value(0), message.value(1), message.value(2));
    QStringList expected;
    for (const QString &entry : messages.expected)
        expected.append(u' ' + entry);
    EXPECT_EQ(newestEntries(int(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(Ring, Messages,
                         testing::Values(MessageCase{"Repeated", {{"m1"}, {"m1"}, {"m1"}}, {"m1 (3 times)"}},
                                         MessageCase{"Extras", {{"m2", "first", "second"}}, {"m2 of first / second"}},
                                         MessageCase{"SecondExtraOnly", {{"m3", "", "second"}}, {"m3 / second"}},
                                         MessageCase{"Different", {{"m4"}, {"m5"}, {"m4"}}, {"m4", "m5", "m4"}}),
                         [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST(Ring, AMessageNamedLikeTheShortCallBeforeItStaysAMessage)
{
    shortCall(QStringLiteral("Same.Name"));
    TraceMsg(QStringLiteral("Same.Name"));
    EXPECT_EQ(newestEntries(2), (QStringList{QStringLiteral(" Same.Name/TraceTest"), QStringLiteral(" Same.Name")}));
}

TEST(Ring, KeepsTheLastThousandEntriesOldestFirst)
{
    for (int i = 0; i < 1200; ++i)
        TraceMsg(QStringLiteral("wrap %1").arg(i));
    const QStringList entries = newestEntries(1000);
    ASSERT_EQ(entries.size(), 1000);
    EXPECT_EQ(entries.first(), QStringLiteral(" wrap 200"));
    EXPECT_EQ(entries.last(), QStringLiteral(" wrap 1199"));
    EXPECT_TRUE(GetTraceDump(false, 5000).contains(QStringLiteral("\nTrace log for 1000 positions\n")));
}

TEST(Ring, AFoldedCallGivesItsEntryBackAfterTheRingWrapped)
{
    for (int i = 0; i < 1100; ++i)
        TraceMsg(QStringLiteral("fill %1").arg(i));
    shortCall(QStringLiteral("Wrap.Fold"));
    shortCall(QStringLiteral("Wrap.Fold"));
    const QStringList entries = newestEntries(1000);
    EXPECT_EQ(entries.last(), QStringLiteral(" Wrap.Fold/TraceTest (2 times)"));
    EXPECT_FALSE(entries.contains(QStringLiteral(" +++++ Begin lvl: 1 Wrap.Fold/TraceTest")));
}

TEST(Ring, RegisteringAUnitSwitchesItOnAndTracesIt)
{
    bool traceSwitch = false;
    const int first = RegisterUnit(QStringLiteral("UnitA"), traceSwitch, QString());
    EXPECT_TRUE(traceSwitch);
    EXPECT_EQ(newestEntries(1), QStringList{QStringLiteral(" Unit registered: UnitA")});
    bool otherSwitch = false;
    EXPECT_EQ(RegisterUnit(QStringLiteral("UnitB"), otherSwitch, QString()), first + 1);
    {
        const Tdebug scope(10, QStringLiteral("Named.Scope"), first + 1);
    }
    EXPECT_EQ(newestEntries(1), QStringList{QStringLiteral(" Named.Scope/UnitB")});
}

TEST(Ring, TheScopeMacroTracesOnlyWhenTheSwitchIsOn)
{
    TraceMsg(QStringLiteral("before the macro"));
    for (const bool traceSwitch : {false, true}) {
        TDEBUG_SCOPE(traceSwitch, TestUnit, "Macro.Method");
    }
    EXPECT_EQ(newestEntries(2),
              (QStringList{QStringLiteral(" before the macro"), QStringLiteral(" Macro.Method/TraceTest")}));
}

// --- The call stack -------------------------------------------------------------

TEST(CallStack, ListsTheRunningScopesFromTheBottom)
{
    EXPECT_EQ(GetCallStack(false), QStringLiteral("CallStack: Empty..."));
    const Tdebug outer(10, QStringLiteral("Stack.Outer"), TestUnit);
    const Tdebug inner(10, QStringLiteral("Stack.Inner"), TestUnit);
    const QStringList lines = GetCallStack(false).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("CallStack:"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^  1/ *\\d+ - Stack.Outer/TraceTest $")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^  2/ *\\d+ - Stack.Inner/TraceTest $")).match(lines[2]).hasMatch())
        << lines[2].toStdString();
}

TEST(CallStack, ShowsCheckPointsUnderTheirScope)
{
    Tdebug scope(10, QStringLiteral("Stack.Checked"), TestUnit);
    scope.CheckPoint(QStringLiteral("loaded"));
    scope.CheckPoint(QString());
    const QStringList lines = GetCallStack(false).split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("CheckPoints: 1: loaded"));
    EXPECT_EQ(lines[3], QStringLiteral("2"));
}

TEST(CallStack, TheNextOuterExitRemovesScopesThatAnExceptionSkipped)
{
    std::vector<std::unique_ptr<Tdebug>> skipped;
    auto outer = std::make_unique<Tdebug>(10, QStringLiteral("Skip.Outer"), TestUnit);
    for (const char *name : {"Skip.A", "Skip.B", "Skip.C"})
        skipped.push_back(std::make_unique<Tdebug>(10, QString::fromUtf8(name), TestUnit));
    EXPECT_EQ(GetCallStack(false).count(u'\n'), 4);
    outer.reset();
    EXPECT_EQ(GetCallStack(false), QStringLiteral("CallStack: Empty..."));

    // Closed after their items went, they leave stalled items until the
    // scope around them closes.
    {
        const Tdebug cleanup(10, QStringLiteral("Skip.Cleanup"), TestUnit);
        skipped.clear();
        const QString stack = GetCallStack(false);
        EXPECT_TRUE(stack.contains(QStringLiteral("Skip.C/TraceTest --- Stalled stack item"))) << stack.toStdString();
    }
    EXPECT_EQ(GetCallStack(false), QStringLiteral("CallStack: Empty..."));
}

TEST(CallStack, MarkErrorWritesTheMarkAndTheStackIntoTheRing)
{
    const Tdebug scope(10, QStringLiteral("Mark.Scope"), TestUnit);
    MarkError();
    const QString mark = QStringLiteral("-*-*-*-*-*-*-*- Error here -*-*-*-*-*-*-*-");
    const QString dump = GetTraceDump(false, 2);
    const QString entries = dump.mid(dump.indexOf(QStringLiteral("Trace log for 2 positions")));
    EXPECT_TRUE(entries.contains(u' ' + mark + QStringLiteral(" of ") + mark + QStringLiteral(" / ") + mark + u'\n'))
        << entries.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(" CallStack:\n  1/ *\\d+ - Mark.Scope/TraceTest \n"))
                    .match(entries)
                    .hasMatch())
        << entries.toStdString();
}

// --- Dumps -----------------------------------------------------------------------

TEST(Dump, HasHeaderStackAndFooter)
{
    TraceMsg(QStringLiteral("dump me"));
    const QStringList lines = GetTraceDump(false, 1).split(u'\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Debug dump starts here.")));
    EXPECT_EQ(lines[1], QString(20, u'-'));
    EXPECT_EQ(lines[2], QStringLiteral("CallStack: Empty..."));
    EXPECT_EQ(lines[3], QStringLiteral("Trace log for 1 positions"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} dump me$")).match(lines[4]).hasMatch())
        << lines[4].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("Debug dump ends here ---------------------------------------------"));
}

TEST(Dump, AsHtmlNestsScopesAsListsAndEscapesTexts)
{
    {
        const Tdebug outer(10, QStringLiteral("Html.Outer"), TestUnit);
        TraceMsg(QStringLiteral("a < b"));
    }
    const QString html = GetTraceDump(true, 3);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<P>Debug dump starts here."))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<H2>Trace log for 3 positions</H2><DIV>"))) << html.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("<BR>[0-9:.]+ \\+\\+\\+\\+\\+ Begin lvl: 1 Html.Outer/TraceTest\n<UL>\n"
                                          "<LI>[0-9:.]+ a &lt; b</LI>\n</UL>\n<BR>[0-9:.]+ ----- End lvl: 1 "
                                          "Html.Outer/TraceTest\n"))
            .match(html)
            .hasMatch())
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral("</div>")));
}

// --- Profiler ------------------------------------------------------------------

struct TopListCase
{
    const char *name;
    int capacity;
    QList<QPair<QString, qint64>> adds;
    QList<QPair<QString, qint64>> expected;  // largest first
};

class TopList : public testing::TestWithParam<TopListCase>
{
};

TEST_P(TopList, KeepsTheLargestValues)
{
    TprofTopList list(GetParam().capacity);
    for (const auto &[name, value] : GetParam().adds)
        list.add(name, value);
    QList<QPair<QString, qint64>> entries;
    for (const TprofTopList::Entry &entry : list.byValue())
        entries.append({entry.name, entry.value});
    EXPECT_EQ(entries, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Profiler, TopList,
    testing::Values(
        TopListCase{"SameNameAddsUp", 3, {{"a", 2}, {"b", 5}, {"a", 4}}, {{"a", 6}, {"b", 5}}},
        TopListCase{"SmallerNewcomerStaysOut", 2, {{"a", 2}, {"b", 5}, {"c", 1}}, {{"b", 5}, {"a", 2}}},
        TopListCase{"EqualNewcomerReplacesTheSmallest", 2, {{"a", 2}, {"b", 5}, {"c", 2}}, {{"b", 5}, {"c", 2}}},
        TopListCase{"LeastRecentlyUpdatedOfEqualsGoes",
                    3,
                    {{"a", 1}, {"b", 1}, {"c", 9}, {"a", 0}, {"d", 1}},
                    {{"c", 9}, {"a", 1}, {"d", 1}}},
        TopListCase{"EqualValuesKeepTheirOrder", 4, {{"x", 3}, {"y", 3}, {"z", 7}}, {{"z", 7}, {"x", 3}, {"y", 3}}}),
    [](const testing::TestParamInfo<TopListCase> &info) { return std::string(info.param.name); });

TEST(Profiler, ATopListHoldsAtMostItsCapacity)
{
    TprofTopList list;
    for (int i = 0; i < 150; ++i)
        list.add(QStringLiteral("m%1").arg(i), i);
    const QList<TprofTopList::Entry> entries = list.byValue();
    ASSERT_EQ(entries.size(), TprofTopList::DefaultCapacity);
    EXPECT_EQ(entries.first().value, 149);
    EXPECT_EQ(entries.last().value, 50);
}

class ProfilingOn : public testing::Test
{
protected:
    void SetUp() override { SetTraceProfiling(true); }
    void TearDown() override { SetTraceProfiling(false); }
};

TEST_F(ProfilingOn, CountsCallsPerMethodMostCalledFirst)
{
    static int run = 0;
    const QString three = QStringLiteral("Prof.Three%1").arg(++run);
    const QString five = QStringLiteral("Prof.Five%1").arg(run);
    for (int i = 0; i < 3; ++i)
        shortCall(three);
    for (int i = 0; i < 5; ++i)
        shortCall(five);
    const QStringList lines = GetTopByCalls().split(u'\n', Qt::SkipEmptyParts);
    const qsizetype fiveLine = lines.indexOf(QRegularExpression(QStringLiteral("^ *\\d+: 5 calls of %1$").arg(five)));
    const qsizetype threeLine = lines.indexOf(QRegularExpression(QStringLiteral("^ *\\d+: 3 calls of %1$").arg(three)));
    ASSERT_GE(fiveLine, 0) << GetTopByCalls().toStdString();
    ASSERT_GE(threeLine, 0) << GetTopByCalls().toStdString();
    EXPECT_LT(fiveLine, threeLine);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("  0: ")));
}

TEST_F(ProfilingOn, MeasuresTimeAndMarksSlowCalls)
{
    {
        const Tdebug scope(10, QStringLiteral("Prof.Slow"), TestUnit);
        QThread::msleep(520);
    }
    EXPECT_TRUE(newestEntries(1).first().endsWith(QStringLiteral(" <<<<<============ SLOW")))
        << newestEntries(1).first().toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("(^|\n) *\\d+: [^\n]+ on Prof.Slow\n")).match(GetTopByTime()).hasMatch())
        << GetTopByTime().toStdString();
}

TEST(Profiler, StaysIdleWhileProfilingIsOff)
{
    shortCall(QStringLiteral("Prof.Idle"));
    EXPECT_FALSE(GetTopByCalls().contains(QStringLiteral("Prof.Idle")));
    EXPECT_FALSE(newestEntries(1).first().contains(u','));
}

// --- The log file ----------------------------------------------------------------

class LogFile : public testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(LogFile, TheFirstWriteOfARunEmptiesTheFileAndLaterWritesAppend)
{
    const QString log = path(QStringLiteral("vt-client.log"));
    writeFile(log, "a line of the last run\n");
    SetLogFile(log);
    WriteToLog(QStringLiteral("one"));
    WriteToLog(QStringLiteral("two"), false);
    const QStringList lines = fileLines(log);
    EXPECT_EQ(messagesOf(lines), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: one$"))
                    .match(lines.value(0))
                    .hasMatch())
        << lines.value(0).toStdString();
}

TEST_F(LogFile, AKeptLogIsAppendedFromItsFirstWrite)
{
    const QString log = path(QStringLiteral("vt-server.log"));
    writeFile(log, "2000-01-01 00:00:00.000: earlier run\n");
    SetLogFile(log, LogFileStart::KeepsEarlierRuns);
    WriteToLog(QStringLiteral("this run"));
    EXPECT_EQ(messagesOf(fileLines(log)), (QStringList{QStringLiteral("earlier run"), QStringLiteral("this run")}));
}

TEST_F(LogFile, BindingCreatesTheFile)
{
    const QString log = path(QStringLiteral("new.log"));
    SetLogFile(log);
    EXPECT_TRUE(QFile::exists(log));
}

TEST_F(LogFile, AlsoTraceDecidesWhetherTheRingGetsTheLine)
{
    SetLogFile(path(QStringLiteral("trace.log")));
    WriteToLog(QStringLiteral("traced line"), true);
    EXPECT_EQ(newestEntries(1), QStringList{QStringLiteral(" traced line")});
    WriteToLog(QStringLiteral("untraced line"), false);
    EXPECT_EQ(newestEntries(1), QStringList{QStringLiteral(" traced line")});
}

TEST_F(LogFile, AtDebugLevelFifteenEveryTracedCallWritesTwoLines)
{
    const QString log = path(QStringLiteral("level.log"));
    SetLogFile(log);
    SetTraceDebugLevel(15);
    shortCall(QStringLiteral("Level.Call"));
    SetTraceDebugLevel(14);
    shortCall(QStringLiteral("Level.Quiet"));
    SetTraceDebugLevel(0);
    EXPECT_EQ(messagesOf(fileLines(log)),
              (QStringList{QStringLiteral("TDebug.Create(Level.Call)"), QStringLiteral("TDebug.Destroy(Level.Call)")}));
}

TEST_F(LogFile, LinesFromManyThreadsAllArrive)
{
    const QString log = path(QStringLiteral("threads.log"));
    SetLogFile(log);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                WriteToLog(QStringLiteral("thread %1 line %2").arg(t).arg(i));
                TraceMsgEx(QStringLiteral("thread %1").arg(t), QString::number(i), QString());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const QStringList messages = messagesOf(fileLines(log));
    EXPECT_EQ(messages.size(), 800);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(messages.contains(QStringLiteral("thread %1 line 199").arg(t)));
}

} // namespace
