// The server log: its ring, levels, repeat folding, text forms, rotation at
// start-up, the busy-flag wait and the fault-address look-up.

#include "server/PrivateFiles.h"
#include "server/SrvLog.h"

#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

// Milliseconds. The value is never set back between tests, so time only moves on from one test to
// the next.
qint64 fakeNow = 0;

qint64 fakeClock()
{
    return fakeNow;
}

// Cuts after the first ": ", which ends the time stamp; the colons within the time have no blank
// behind them. Later separators stay, so "<stamp>: ! ERROR: first" gives "! ERROR: first". The
// argument must be a stamped line: without a separator the cut would start at index 1.
QString messageOf(const QString &logLine)
{
    return logLine.mid(logLine.indexOf(QStringLiteral(": ")) + 2);
}

QStringList messagesOf(const QStringList &lines)
{
    QStringList messages;
    for (const QString &line : lines)
        messages.append(messageOf(line));
    return messages;
}

// The messages of `lines` that follow the last line whose message is `marker`.
QStringList messagesAfter(const QStringList &lines, const QString &marker)
{
    // The ring outlives a single test, so a marker parts a test's own lines from older ones. If
    // the marker is not found, lastIndexOf gives -1 and all lines come back, which makes the
    // comparison fail visibly instead of passing on an empty list.
    const QStringList messages = messagesOf(lines);
    return messages.mid(messages.lastIndexOf(marker) + 1);
}

QStringList ringLines()
{
    // Each line ends with CR LF, so the split leaves an empty piece at the end, which is dropped.
    // An empty text also splits into one empty piece, so there is always one to remove.
    QStringList lines = GetLogText(false, 0).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file ends its lines with a bare line feed, unlike the text from GetLogText. The empty
    // piece behind the last one is dropped here too.
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    return lines;
}

// A missing file and an empty one give the same answer, so tests that care about the difference
// ask QFile::exists.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Opening with WriteOnly empties an existing file, so a test may write the same path twice.
    // The content is flushed when the object goes out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Every test writes to a log file of its own, at debug level 0, with a clock
// it moves itself.
class ServerLog : public testing::Test
{
protected:
    void SetUp() override
    {
        // File, level and clock belong to the log and not to this fixture, so each test has to set
        // all three anew.
        SetSrvLogFile(logPath());
        SetSrvDebugLevel(0);
        SetSrvLogClock(&fakeClock);
        // Moves on by 1000 seconds, far beyond the ten milliseconds within which equal lines are
        // folded, so lines of the preceding test are long past.
        fakeNow += 1000000;
    }
    void TearDown() override
    {
        // The level and the clock outlast the fixture, so neither may stay as a test left it.
        SetSrvLogClock(nullptr);
        SetSrvDebugLevel(0);
    }

    QString logPath() const { return m_dir.filePath(QStringLiteral("vt-server.log")); }

    // A line that no other line equals, written at the clock's current time.
    static void writeMarker(const QString &marker) { WriteSrvLog(marker, 0); }

    QTemporaryDir m_dir;
};

// --- TLoopedList ----------------------------------------------------------------

struct RingCase
{
    int size;
    int adds;
    // The tags in reading order. A ring of 3 after 5 adds has lost 0 and 1 and gives {2, 3, 4}.
    QList<int> expected;
};

class LoopedListReader : public testing::TestWithParam<RingCase>
{
};

TEST_P(LoopedListReader, SeesEveryStoredEntryOnceOldestFirst)
{
    TLoopedList ring(GetParam().size);
    for (int i = 0; i < GetParam().adds; ++i)
        ring.Add(QStringLiteral("v%1").arg(i), i);
    // The second pass shows that First rewinds and that reading removes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        QList<int> seen;
        for (ring.First(); !ring.Eof(); ring.Next()) {
            // The text repeats the tag, so a value stored or read beside the wrong tag is noticed
            // even if the order is right.
            EXPECT_EQ(ring.CurrentValue().toString(), QStringLiteral("v%1").arg(ring.CurrentTag().toInt()));
            seen.append(ring.CurrentTag().toInt());
        }
        EXPECT_EQ(seen, GetParam().expected) << "pass " << pass;
    }
}

// With three places, 3 adds fill the ring exactly, 4 overwrite the first entry, 6 end the second
// turn and 7 begin a third. Size 1 is the case where the oldest and the newest entry share a
// place. After 1500 adds a ring of 1000 starts at 500.
INSTANTIATE_TEST_SUITE_P(TLoopedList, LoopedListReader,
                         testing::Values(RingCase{3, 0, {}}, RingCase{3, 1, {0}}, RingCase{3, 2, {0, 1}},
                                         RingCase{3, 3, {0, 1, 2}}, RingCase{3, 4, {1, 2, 3}},
                                         RingCase{3, 5, {2, 3, 4}}, RingCase{3, 6, {3, 4, 5}},
                                         RingCase{3, 7, {4, 5, 6}}, RingCase{1, 5, {4}},
                                         RingCase{1000, 1500, [] {
                                                      QList<int> last;
                                                      for (int i = 500; i < 1500; ++i)
                                                          last.append(i);
                                                      return last;
                                                  }()}));

TEST(TLoopedList, AnEmptyRingIsAtItsEndAndHoldsNothing)
{
    TLoopedList ring(5);
    ring.First();
    EXPECT_TRUE(ring.Eof());
    EXPECT_FALSE(ring.CurrentValue().isValid());
    // Moving on at the end must stay at the end and not wrap round to the first place.
    ring.Next();
    EXPECT_TRUE(ring.Eof());
}

// --- Levels and the ring ----------------------------------------------------------

TEST_F(ServerLog, TheRingTakesEveryLevelAndTheFileOnlyLevelsUpToTheDebugLevel)
{
    writeMarker(QStringLiteral("levels start"));
    WriteSrvLog(QStringLiteral("deep line"), 10);
    WriteSrvLog(QStringLiteral("top line"), 0);
    const QString marker = QStringLiteral("levels start");
    EXPECT_EQ(messagesAfter(ringLines(), marker),
              (QStringList{QStringLiteral("deep line"), QStringLiteral("top line")}));
    EXPECT_EQ(messagesAfter(fileLines(logPath()), marker), QStringList{QStringLiteral("top line")});

    // The level counts when a line is written. "deep line" came at level 10 while the limit was 0,
    // so raising the limit now does not bring it into the file; only "deep again" is added.
    SetSrvDebugLevel(10);
    WriteSrvLog(QStringLiteral("deep again"), 10);
    EXPECT_EQ(messagesAfter(fileLines(logPath()), marker),
              (QStringList{QStringLiteral("top line"), QStringLiteral("deep again")}));
}

TEST_F(ServerLog, GetLogTextKeepsLinesOfAtLeastTheMinimumLevel)
{
    // This filter keeps high levels, whereas the file keeps low ones. The marker is written at 99
    // so that it passes the minimum of 5 itself and messagesAfter can find it.
    WriteSrvLog(QStringLiteral("minimum start"), 99);
    WriteSrvLog(QStringLiteral("level 3"), 3);
    WriteSrvLog(QStringLiteral("level 7"), 7);
    WriteSrvLog(QStringLiteral("level 5"), 5);
    QStringList lines = GetLogText(false, 5).split(QStringLiteral("\r\n"));
    lines.removeLast();
    EXPECT_EQ(messagesAfter(lines, QStringLiteral("minimum start")),
              (QStringList{QStringLiteral("level 7"), QStringLiteral("level 5")}));
}

TEST_F(ServerLog, AfterFifteenHundredLinesTheRingHoldsTheLastThousandOldestFirst)
{
    for (int i = 0; i < 1500; ++i)
        WriteSrvLog(QStringLiteral("ring line %1").arg(i), 20);
    const QStringList lines = ringLines();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(messageOf(lines.first()), QStringLiteral("ring line 500"));
    EXPECT_EQ(messageOf(lines.last()), QStringLiteral("ring line 1499"));
}

TEST_F(ServerLog, RingLinesCarryDateTimeAndMilliseconds)
{
    WriteSrvLog(QStringLiteral("stamped"), 0);
    const QString line = ringLines().last();
    // The form of the date is left open; only the two-digit time parts and the three digits of
    // milliseconds are fixed.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^.+ \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: stamped$")).match(line).hasMatch())
        << line.toStdString();
}

TEST_F(ServerLog, TextFormsEndLinesWithCrLfAndHtmlEscapesThem)
{
    WriteSrvLog(QStringLiteral("<b>bold</b> & more"), 0);
    EXPECT_TRUE(GetLogText(false, 0).endsWith(QStringLiteral(": <b>bold</b> & more\r\n")));
    const QString html = GetLogText(true, 0);
    // The list's own lines end with LF CR but its items with CR LF, and both are compared exactly.
    // Only the start and the end are checked, because the ring may hold lines of earlier tests in
    // between.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<UL>\n\r<LI>"))) << html.left(40).toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral(": &lt;b&gt;bold&lt;/b&gt; &amp; more</LI>\r\n</UL>\n\r")))
        << html.right(80).toStdString();
}

// --- Repeat folding ---------------------------------------------------------------

struct Write
{
    const char *text;
    qint64 at;  // milliseconds after the case's first line
};

struct FoldCase
{
    const char *name;
    QList<Write> writes;
    QStringList fileLines;  // the ring holds the same without the empty ones
};

// ServerLog is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RepeatFolding : public ServerLog, public testing::WithParamInterface<FoldCase>
{
};

TEST_P(RepeatFolding, WritesRepeatsOnceWithTheirCount)
{
    const QString marker = QStringLiteral("start of ") + QString::fromUtf8(GetParam().name);
    // The writes' times count from here, so the first A at 1 comes one millisecond after the
    // marker.
    const qint64 start = fakeNow;
    writeMarker(marker);
    for (const Write &write : GetParam().writes) {
        fakeNow = start + write.at;
        WriteSrvLog(QString::fromUtf8(write.text), 0);
    }
    QStringList ring = GetParam().fileLines;
    ring.removeAll(QString());
    EXPECT_EQ(messagesAfter(fileLines(logPath()), marker), GetParam().fileLines);
    EXPECT_EQ(messagesAfter(ringLines(), marker), ring);
}

// The first A is written at once and equal lines after it are only counted. The next different
// line releases the count, which includes the line already written: A at 1, 2 and 3, then B, gives
// "A: repeated 3 times". An equal line ten or more milliseconds after the first releases it too.
// In the flood, A at 11 writes "repeated 11 times", A at 12 starts afresh, A at 13 is its second,
// and B releases "repeated 2 times". Without a next line a count stays unwritten.
INSTANTIATE_TEST_SUITE_P(
    ServerLog, RepeatFolding,
    testing::Values(
        FoldCase{
            "ThreeWithinTenMsThenAnother", {{"A", 1}, {"A", 2}, {"A", 3}, {"B", 4}}, {"A", "A: repeated 3 times", "B"}},
        FoldCase{"TwiceTwentyMsApartThenAgain", {{"A", 1}, {"A", 21}, {"A", 22}}, {"A", "A: repeated 2 times", "A"}},
        FoldCase{"APendingRepeatWaitsForTheNextLine", {{"A", 1}, {"A", 5}}, {"A"}},
        FoldCase{"DifferentLinesAreAllWritten", {{"A", 1}, {"B", 2}, {"A", 3}}, {"A", "B", "A"}},
        FoldCase{"BlanksAndControlCharactersAreTrimmed",
                 {{" A\t", 1}, {"A\r\n", 2}, {"B", 3}},
                 {"A", "A: repeated 2 times", "B"}},
        FoldCase{"AFloodWritesARepeatLineEveryTenMs",
                 {{"A", 1},
                  {"A", 2},
                  {"A", 3},
                  {"A", 4},
                  {"A", 5},
                  {"A", 6},
                  {"A", 7},
                  {"A", 8},
                  {"A", 9},
                  {"A", 10},
                  {"A", 11},
                  {"A", 12},
                  {"A", 13},
                  {"B", 14}},
                 {"A", "A: repeated 11 times", "A", "A: repeated 2 times", "B"}},
        FoldCase{"AnEmptyLineAfterARepeatLineIsWritten",
                 {{"A", 1}, {"A", 21}, {"", 22}, {"B", 23}},
                 {"A", "A: repeated 2 times", "", "B"}}),
    [](const testing::TestParamInfo<FoldCase> &info) { return std::string(info.param.name); });

TEST_F(ServerLog, ARepeatLineKeepsTheLevelOfItsMessage)
{
    const qint64 start = fakeNow;
    writeMarker(QStringLiteral("repeat level start"));
    fakeNow = start + 1;
    WriteSrvLog(QStringLiteral("deep"), 10);
    // The second line comes 29 ms after the first, so it releases the repeat line itself and no
    // further line is needed.
    fakeNow = start + 30;
    WriteSrvLog(QStringLiteral("deep"), 10);
    EXPECT_EQ(messagesAfter(ringLines(), QStringLiteral("repeat level start")),
              (QStringList{QStringLiteral("deep"), QStringLiteral("deep: repeated 2 times")}));
    // A repeat line written at level 0 would show up here. The marker itself is in the file, so an
    // empty list really means that nothing followed it.
    EXPECT_TRUE(messagesAfter(fileLines(logPath()), QStringLiteral("repeat level start")).isEmpty());
}

// WriteSrvError puts an empty line before and after its text. The one after "first" and the one
// before "second" are equal neighbours one millisecond apart, so the second is only counted. "!
// ERROR: second" then releases the count, and as the repeated text is empty, the line reads ":
// repeated 2 times". The ring leaves out empty lines but does take this repeat line.
TEST_F(ServerLog, TwoErrorsWithinTenMsFoldTheEmptyLineBetweenThem)
{
    const qint64 start = fakeNow;
    writeMarker(QStringLiteral("errors start"));
    fakeNow = start + 1;
    WriteSrvError(QStringLiteral("first"));
    fakeNow = start + 2;
    WriteSrvError(QStringLiteral("second"));
    const QString marker = QStringLiteral("errors start");
    EXPECT_EQ(messagesAfter(fileLines(logPath()), marker),
              (QStringList{QString(), QStringLiteral("! ERROR: first"), QString(), QStringLiteral(": repeated 2 times"),
                           QStringLiteral("! ERROR: second"), QString()}));
    EXPECT_EQ(messagesAfter(ringLines(), marker),
              (QStringList{QStringLiteral("! ERROR: first"), QStringLiteral(": repeated 2 times"),
                           QStringLiteral("! ERROR: second")}));
}

TEST_F(ServerLog, LinesFromManySessionThreadsAllArrive)
{
    // The threads only read fakeNow, which does not move meanwhile, so the plain global needs no
    // lock here.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i)
                WriteSrvLog(QStringLiteral("session %1 line %2").arg(t).arg(i), 0);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const QStringList ring = ringLines();
    EXPECT_EQ(ring.size(), 1000);
    // The file belongs to this test alone, so 4 times 250 lines must give exactly 1000; a lost,
    // doubled or torn line changes the count. The ring's size could also be made up by older
    // lines, hence the look for the last line of each thread.
    EXPECT_EQ(fileLines(logPath()).size(), 1000);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(ring.join(u'\n').contains(QStringLiteral(": session %1 line 249").arg(t)));
}

// --- Rotation ---------------------------------------------------------------------

struct RotationCase
{
    const char *name;
    qint64 logSize;
    QList<int> backups;  // existing before, each holding its number as text
    // In thousands of bytes: 100 means 100000, and only a larger file is rotated.
    int maxLogSize;
    int maxLogBackups;
    QMap<int, QByteArray> expected;  // backup number to content ("log": the log's own); others must be gone
    bool rotated;
};

class Rotation : public ServerLog, public testing::WithParamInterface<RotationCase>
{
};

TEST_P(Rotation, ShiftsBackupsWhenTheLogIsTooLarge)
{
    const RotationCase &rotation = GetParam();
    const QByteArray log(rotation.logSize, 'L');
    writeFile(logPath(), log);
    // Each backup holds the number it starts with, so its content later tells where it came from:
    // "1" in bak2 means that bak1 moved up.
    for (const int number : rotation.backups)
        writeFile(logPath() + QStringLiteral("bak%1").arg(number), QByteArray::number(number));

    RotateServerLog(rotation.maxLogSize, rotation.maxLogBackups);

    // Goes past the highest number used in the table, so that a backup moved too far is found as
    // well.
    for (int number = 1; number <= 7; ++number) {
        const QString backup = logPath() + QStringLiteral("bak%1").arg(number);
        if (rotation.expected.contains(number))
            EXPECT_EQ(contentOf(backup), rotation.expected[number] == "log" ? log : rotation.expected[number])
                << number;
        else
            EXPECT_FALSE(QFile::exists(backup)) << number;
    }
    ASSERT_TRUE(QFile::exists(logPath()));
    // A rotated log must exist again and be empty; one that was not rotated keeps its size.
    EXPECT_EQ(QFileInfo(logPath()).size(), rotation.rotated ? 0 : rotation.logSize);
}

// With five backups, the old bak5 is lost, 4 to 1 each move up by one and the log becomes bak1.
// Gaps do no harm: with bak1 alone, only bak1 and the log move. Files beyond the count are left
// alone, so with one backup allowed bak2 keeps its "2". A count of 0 acts like 1, so the log's
// content is never dropped at once.
INSTANTIATE_TEST_SUITE_P(
    ServerLog, Rotation,
    testing::Values(
        RotationCase{"OverTheLimitEveryBackupMovesUp",
                     100001,
                     {1, 2, 3, 4, 5},
                     100,
                     5,
                     {{1, "log"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}},
                     true},
        RotationCase{"AtTheLimitNothingMoves", 100000, {1}, 100, 5, {{1, "1"}}, false},
        RotationCase{"OneBackupReplacesTheOldOne", 1001, {1, 2}, 1, 1, {{1, "log"}, {2, "2"}}, true},
        RotationCase{"MissingBackupsAreSkipped", 2001, {1}, 1, 3, {{1, "log"}, {2, "1"}}, true},
        RotationCase{"TheOldestBeyondTheCountIsDeleted", 2001, {1, 2, 3}, 1, 3, {{1, "log"}, {2, "1"}, {3, "2"}}, true},
        RotationCase{"NoBackupsAskedStillKeepsOne", 1001, {}, 1, 0, {{1, "log"}}, true}),
    [](const testing::TestParamInfo<RotationCase> &info) { return std::string(info.param.name); });

TEST_F(ServerLog, NewLinesGoToTheFreshLogAfterRotation)
{
    writeFile(logPath(), QByteArray(2000, 'L'));
    // If writing went on into the renamed file, the new line would end up in bak1 and both checks
    // below would fail.
    RotateServerLog(1, 5);
    WriteSrvLog(QStringLiteral("first line after rotation"), 0);
    EXPECT_EQ(messagesOf(fileLines(logPath())), QStringList{QStringLiteral("first line after rotation")});
    EXPECT_EQ(contentOf(logPath() + QStringLiteral("bak1")), QByteArray(2000, 'L'));
}

TEST_F(ServerLog, AMissingLogIsCreatedEmpty)
{
    // Ensures that the file found afterwards was made by the rotation.
    QFile::remove(logPath());
    RotateServerLog(100, 5);
    ASSERT_TRUE(QFile::exists(logPath()));
    EXPECT_EQ(QFileInfo(logPath()).size(), 0);
}

TEST_F(ServerLog, WhileRunningALogPastItsSizeGoesToItsBackups)
{
    // This call also sets the limits for the writes that follow: 1000 bytes and two backups.
    // Without it the loop would write too little to rotate.
    RotateServerLog(1, 2);
    const QString line = QStringLiteral("a line of about sixty characters, written again and again: ");
    // The number makes each line different, so none is folded. With its stamp a line takes over 80
    // bytes, so the loop fills the log several times and a third backup would appear if the count
    // were not kept.
    for (int i = 0; i < 100; ++i)
        WriteSrvLog(line + QString::number(i), 0);
    // The limit is passed by at most one line, for which the extra 100 bytes leave room. For the
    // same reason bak1 is larger than 1000: the line that passes the limit moves along with it.
    EXPECT_LE(QFileInfo(logPath()).size(), 1100) << "rotated as soon as a line took it past the limit";
    EXPECT_GT(QFileInfo(logPath() + QStringLiteral("bak1")).size(), 1000);
    EXPECT_TRUE(QFile::exists(logPath() + QStringLiteral("bak2")));
    EXPECT_FALSE(QFile::exists(logPath() + QStringLiteral("bak3")));
    EXPECT_TRUE(messagesOf(fileLines(logPath())).contains(line + QStringLiteral("99")));
}

TEST_F(ServerLog, LogFilesAreTheServerAccountsAlone)
{
    const QFile::Permissions othersAccess = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    writeFile(logPath(), QByteArray(2000, 'L'));
    QFile::setPermissions(logPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // 2000 bytes are below the limit of 100000, so the file stays in place and only its access
    // changes. The later call with a limit of 1000 bytes moves it away and creates a new one.
    RotateServerLog(100, 5);
    EXPECT_FALSE(QFile::permissions(logPath()) & othersAccess) << "an existing file is made the owner's";
    RotateServerLog(1, 5);
    EXPECT_FALSE(QFile::permissions(logPath()) & othersAccess) << "a new file is the owner's from the start";
    EXPECT_TRUE(CreatePrivateFile(m_dir.filePath(QStringLiteral("messages.log"))));
    EXPECT_FALSE(QFile::permissions(m_dir.filePath(QStringLiteral("messages.log"))) & othersAccess);
}

TEST_F(ServerLog, ControlCharactersAreEscapedSoThatNoLineCanBeForged)
{
    // Unescaped, the line feed would begin a second line with a stamp of its own. Line feed and
    // carriage return become \n and \r, other such characters their hexadecimal code in braces:
    // the escape character gives \x{1b} and the line separator \x{2028}.
    WriteSrvLog(QStringLiteral("host pc\n2030-01-01 00:00:00.000: ! ERROR: forged\r\x1b[31m\u2028end"), 0);
    const QStringList lines = messagesOf(fileLines(logPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("host pc\\n2030-01-01 00:00:00.000: ! ERROR: forged\\r\\x{1b}[31m\\x{2028}end"));
}

TEST_F(ServerLog, AVeryLongLineIsCut)
{
    WriteSrvLog(QString(100000, u'h'), 0);
    const QStringList lines = messagesOf(fileLines(logPath()));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_LT(lines.first().size(), 17000);
    // 100000 less 83616 leaves 16384 characters of the message; the bound of 17000 above leaves
    // room for the note.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("... (83616 more characters)")));
}

class RotationSettings : public ServerLog
{
protected:
    void SetUp() override
    {
        ServerLog::SetUp();
        // Points the system settings at a file in this test's folder that does not exist yet, so a
        // test that stores nothing sees the defaults.
        qputenv("VT_SYSTEM_SETTINGS", m_dir.filePath(QStringLiteral("system.ini")).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VT_SYSTEM_SETTINGS");
        ServerLog::TearDown();
    }
};

TEST_F(RotationSettings, LimitsComeFromTheSystemSettings)
{
    {
        SettingsStore settings(SettingsScope::System);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("MaxLogSize"), 1);
        settings.setValue(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("MaxLogBackups"), 1);
        // The values must be on disk before RotateServerLog asks for them.
        ASSERT_TRUE(settings.sync());
    }
    writeFile(logPath() + QStringLiteral("bak1"), "old");
    writeFile(logPath() + QStringLiteral("bak2"), "older");
    writeFile(logPath(), QByteArray(1001, 'L'));
    RotateServerLog();
    EXPECT_EQ(contentOf(logPath() + QStringLiteral("bak1")), QByteArray(1001, 'L'));
    // The stored count of 1 leaves bak2 out of the shift, so it keeps its content while "old" in
    // bak1 is replaced.
    EXPECT_EQ(contentOf(logPath() + QStringLiteral("bak2")), QByteArray("older"));
}

TEST_F(RotationSettings, WithoutSettingsTheLimitIsAHundredThousandBytes)
{
    // Exactly at the default limit nothing moves; the one byte more further down brings the
    // rotation.
    writeFile(logPath(), QByteArray(100000, 'L'));
    RotateServerLog();
    EXPECT_FALSE(QFile::exists(logPath() + QStringLiteral("bak1")));
    writeFile(logPath(), QByteArray(100001, 'L'));
    RotateServerLog();
    EXPECT_EQ(QFileInfo(logPath() + QStringLiteral("bak1")).size(), 100001);
}

// --- The busy-flag wait -------------------------------------------------------------

// Holds a flag on another thread until told to let it go.
class FlagHolder
{
public:
    explicit FlagHolder(std::timed_mutex &flag)
        : m_thread([this, &flag] {
              const std::lock_guard hold(flag);
              m_held.set_value();
              m_release.get_future().wait();
          })
    {
        // Returns only once the other thread has the flag. Otherwise a test could find the flag
        // still free and take it itself.
        m_held.get_future().wait();
    }
    ~FlagHolder()
    {
        // Must come before the join: the thread waits for this signal and would never end without
        // it.
        release();
        m_thread.join();
    }
    void release()
    {
        // A promise may be set only once and throws the second time. The destructor releases again
        // after a test has done so, and this makes the second call do nothing. The plain bool
        // needs the two calls to come one after the other.
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }

private:
    std::promise<void> m_held;
    std::promise<void> m_release;
    bool m_released = false;
    // Declared last because the thread starts in the initialiser list and uses both promises at
    // once; they must have been constructed by then.
    std::thread m_thread;
};

TEST(WaitBusyFlag, TakesAFreeFlagForItsScope)
{
    std::timed_mutex flag;
    {
        const std::unique_lock busy = WaitBusyFlag(flag, 10000);
        EXPECT_TRUE(busy.owns_lock());
        EXPECT_FALSE(flag.try_lock());
    }
    EXPECT_TRUE(flag.try_lock());
    // The check above really took the flag, and a mutex must not be destroyed while it is locked.
    flag.unlock();
}

TEST(WaitBusyFlag, GivesUpOnAFlagHeldPastTheWait)
{
    std::timed_mutex flag;
    const FlagHolder holder(flag);
    // 150 is not under a hundred and counts as milliseconds. The holder lets go only in its
    // destructor, so the wait has to run out.
    EXPECT_FALSE(WaitBusyFlag(flag, 150).owns_lock());
}

TEST(WaitBusyFlag, AWaitUnderAHundredCountsInSeconds)
{
    std::timed_mutex flag;
    FlagHolder holder(flag);
    std::thread releaser([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.release();
    });
    // 10 means ten seconds here, so the release after 200 ms comes in good time. Read as ten
    // milliseconds, the wait would give up long before it.
    EXPECT_TRUE(WaitBusyFlag(flag, 10).owns_lock());
    // Has to end before the holder is destroyed, since the thread calls release on it; a
    // std::thread destroyed without a join would end the program.
    releaser.join();
}

// --- Fault addresses ----------------------------------------------------------------

QString addressText(const void *address)
{
    // Sixteen digits filled with zeros, in capitals: 0x7f12 becomes "0000000000007F12".
    return QStringLiteral("%1").arg(quintptr(address), 16, 16, QLatin1Char('0')).toUpper();
}

QString violationAt(const QString &address)
{
    // The text ends with a second address, the one that was read. The look-up has to use the
    // first, where the fault happened.
    return QStringLiteral("Access violation at address %1 in module 'x'. Read of address 00000000").arg(address);
}

TEST(LookupFaultAddress, NamesTheFunctionAndModuleThatHoldTheAddress)
{
    const QString name = LookupFaultAddress(QStringLiteral("borlfl32.dat"),
                                            violationAt(addressText(reinterpret_cast<const void *>(&qVersion))));
    // The address is the function's very start, hence the offset 0x0. The module named is the one
    // holding the address, not the file name passed as first argument.
    EXPECT_EQ(name, QStringLiteral("qVersion+0x0 (libQt6Core.so.6)"));
}

TEST(LookupFaultAddress, DemanglesFunctionNamesAndKeepsTheOffset)
{
    // QString::number is overloaded, so the cast is needed to pick the one whose address is taken.
    const auto number = static_cast<QString (*)(int, int)>(&QString::number);
    // Four bytes into the function no symbol begins, so the look-up must find the one before it
    // and report the distance.
    const auto *inside = reinterpret_cast<const char *>(number) + 4;
    EXPECT_EQ(LookupFaultAddress(QString(), violationAt(addressText(inside))),
              QStringLiteral("QString::number(int, int)+0x4 (libQt6Core.so.6)"));
}

TEST(LookupFaultAddress, ReadsTheAddressWhateverTheCase)
{
    // Turns the words of the message into capitals as well as the digits, so the text before the
    // address must be found in either form.
    const QString message = violationAt(addressText(reinterpret_cast<const void *>(&qVersion))).toUpper();
    EXPECT_TRUE(LookupFaultAddress(QString(), message).startsWith(QStringLiteral("qVersion+")));
}

// Has internal linkage through the unnamed namespace, so the module exports no name for it. Only
// its address is used.
int routineWithoutExportedSymbol(int value)
{
    return value * 3;
}

TEST(LookupFaultAddress, NamesModuleAndOffsetWhereTheModuleHasNoSymbol)
{
    const auto *routine = reinterpret_cast<const void *>(&routineWithoutExportedSymbol);
    const QString name = LookupFaultAddress(QString(), violationAt(addressText(routine)));
    // The module is the test program itself, so the expected name has to follow if the program is
    // renamed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^server_log_tests\\+0x[0-9a-f]+$")).match(name).hasMatch())
        << name.toStdString();
}

class FaultWithoutName : public testing::TestWithParam<const char *>
{
};

TEST_P(FaultWithoutName, AnswersAnEmptyName)
{
    EXPECT_EQ(LookupFaultAddress(QString(), QString::fromUtf8(GetParam())), QString());
}

// The first three messages hold no readable hexadecimal address. The last two do, 0x10 and 0, but
// no module is loaded there.
INSTANTIATE_TEST_SUITE_P(LookupFaultAddress, FaultWithoutName,
                         testing::Values("Division by zero", "Access violation at address",
                                         "Access violation at address zz12",
                                         "Access violation at address 0000000000000010 in module 'x'",
                                         "Access violation at address 00000000 in module 'x'"));

} // namespace
