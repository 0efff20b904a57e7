/*
 * Runs the log against a real file in a temporary folder: the tests add lines through one TxLog
 * and read the file back as raw bytes. The fixture names the file and turns the time prefix off,
 * so that the expected content can be spelled out to the byte; the test of the prefix turns it on
 * again. Checked are what Add answers or throws, what reaches the file and what stays in the list
 * of recent lines.
 */
#include "common/TxLog.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Ends with its line break, which has to be cut off before comparing it with lines that were split
// at the breaks.
const QByteArray header("Log Started -------------------------------\n");

class LogFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        log.setFileName(path());
        log.setBeginStrWithTime(false);
    }

    QString path() const { return m_folder.filePath(QStringLiteral("Client_add.log")); }
    QByteArray content() const
    {
        // A file that cannot be opened reads as empty, so a log that was never written fails the
        // comparison of the content.
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TxLog log;

private:
    // Takes the folder and the log in it away with the fixture, so each test starts without a
    // file.
    QTemporaryDir m_folder;
};

TEST_F(LogFile, FirstLineOfARunFollowsTheMarkerAndTheHeader)
{
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("line of an earlier run\n");
    }
    EXPECT_EQ(log.Add(QStringLiteral("first")), 0);
    EXPECT_EQ(log.Add(QStringLiteral("second")), 0);
    // The marker and the header come once, ahead of the first line only; the earlier content stays
    // in front of them.
    EXPECT_EQ(content(), QByteArray("line of an earlier run\n") + "\n\r\n" + header + "first\nsecond\n");
}

TEST_F(LogFile, OnlyConsecutiveRepeatsAreSuppressed)
{
    // A line is compared with the one just before it: the fourth text is written again because B
    // came between, the fifth is not. A suppressed line still answers 0.
    for (const char *text : {"A", "A", "B", "A", "A"})
        EXPECT_EQ(log.Add(QString::fromLatin1(text)), 0);
    EXPECT_EQ(content(), QByteArray("\n\r\n") + header + "A\nB\nA\n");
}

TEST_F(LogFile, RecentListKeepsTheLastHundredLines)
{
    for (int i = 1; i <= 101; ++i)
        log.Add(QStringLiteral("line %1").arg(i));

    const QStringList recent = log.RecentLines();
    ASSERT_EQ(recent.size(), TxLog::RecentCapacity);
    EXPECT_EQ(recent.first(), QStringLiteral("line 2"));
    EXPECT_EQ(recent.last(), QStringLiteral("line 101"));
    // Repeats a text from the start of the run. It does not follow itself directly, so it is
    // written, and after 102 lines the header is still there only once.
    log.Add(QStringLiteral("line 1"));
    EXPECT_EQ(content().count(header), 1);
    EXPECT_TRUE(content().endsWith("line 101\nline 1\n"));
}

TEST_F(LogFile, LinesStartWithTheTimeAndTwoBlanks)
{
    log.setBeginStrWithTime(true);
    log.Add(QStringLiteral("Склад відкрито"));
    // The marker leaves one part that is not empty, its "\r", so the header is at index 1 and the
    // added line at index 2.
    const QStringList lines = QString::fromUtf8(content()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Leaves the date format open, but asks for minutes and seconds of two digits, then a colon
    // and two blanks; the group captures the rest.
    const QRegularExpression prefixed(QStringLiteral("^\\S.*\\d:\\d\\d:\\d\\d[^:]*:  (.*)$"));
    EXPECT_EQ(prefixed.match(lines.at(1)).captured(1), QStringLiteral("Log Started -------------------------------"));
    EXPECT_EQ(prefixed.match(lines.at(2)).captured(1), QStringLiteral("Склад відкрито"));
}

TEST_F(LogFile, NoFileNameWritesNothing)
{
    log.setFileName(QString());
    EXPECT_EQ(log.Add(QStringLiteral("lost")), -1);
    EXPECT_TRUE(log.RecentLines().isEmpty());
}

TEST_F(LogFile, UnwritableFileThrowsAndKeepsTheLineOutOfTheList)
{
    // The folder itself as the file name: a directory cannot be opened for writing.
    log.setFileName(QFileInfo(path()).absolutePath());
    EXPECT_THROW(log.Add(QStringLiteral("lost")), std::runtime_error);
    EXPECT_TRUE(log.RecentLines().isEmpty());
}

TEST_F(LogFile, WritersOnSeveralThreadsLoseNoLine)
{
    constexpr int threads = 4;
    constexpr int linesEach = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([this, t] {
            for (int i = 0; i < linesEach; ++i)
                log.Add(QStringLiteral("writer %1 line %2").arg(t).arg(i));
        });
    }
    for (std::thread &writer : writers)
        writer.join();

    const QList<QByteArray> lines = content().split('\n');
    EXPECT_EQ(lines.count(header.chopped(1)), 1);
    const auto isWritersLine = [](const QByteArray &line) { return line.startsWith("writer"); };
    // The texts all differ, so none is dropped as a repeat: 4 writers with 50 lines each must give
    // 200.
    EXPECT_EQ(std::count_if(lines.cbegin(), lines.cend(), isWritersLine), threads * linesEach);
}

} // namespace
