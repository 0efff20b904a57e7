/*
 * Checks the comparison of version texts with a table of cases, and the reading of version data
 * from program files. The running test program serves as the file that carries a version, and a
 * plain text file and a missing path as those that do not.
 */
#include "common/VersionInfo.h"
#include "VtVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct CompareCase
{
    const char *v1;
    const char *v2;
    // 1 when v2 is the higher version, 2 when v1 is, 0 when they are equal, or VersionsUnreadable.
    int result;
};

class CompareVersionsCases : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(CompareVersionsCases, ComparesMajorMinorAndRelease)
{
    const CompareCase &c = GetParam();
    EXPECT_EQ(CompareVersions(QString::fromUtf8(c.v1), QString::fromUtf8(c.v2)), c.result);
}

// Parts compare as numbers, so 2.10.0 is above 2.9.9. A missing third part counts as zero, a
// fourth is ignored even when it is no number, and a line break at the end does no harm. An empty
// text or letters within the first three parts make the pair unreadable.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareVersionsCases,
    ::testing::Values(CompareCase{"2.1.4", "2.1.5", 1}, CompareCase{"2.1.5", "2.1.4", 2},
                      CompareCase{"2.1.5", "2.1.5.2310", 0}, CompareCase{"2.10.0", "2.9.9", 2},
                      CompareCase{"1.4.11", "2.0.5", 1}, CompareCase{"2.1", "2.1.0", 0},
                      CompareCase{"3.0.0\r\n", "3.0.0", 0}, CompareCase{"", "3.0.0", VersionsUnreadable},
                      CompareCase{"3.0.0", "abc", VersionsUnreadable},
                      CompareCase{"2.x.1", "2.1.1", VersionsUnreadable},
                      CompareCase{"2.1.1.x", "2.1.1", 0}));

TEST(VersionInfo, TheProgramCarriesTheBuildVersion)
{
    const TVersionInfo info;
    ASSERT_TRUE(info.isValid());
    quint32 mostSignificant = 0;
    quint32 leastSignificant = 0;
    ASSERT_TRUE(info.GetFileVersion(mostSignificant, leastSignificant));
    // Each value packs two parts of 16 bits: 0x0002000A in the first reads as 2.10, and the upper
    // half of the second is the release.
    const QString version = QStringLiteral("%1.%2.%3")
                                .arg(mostSignificant >> 16)
                                .arg(mostSignificant & 0xFFFF)
                                .arg(leastSignificant >> 16);
    // Only the start is compared, as VT_VERSION may go on after the release.
    EXPECT_TRUE(QStringLiteral(VT_VERSION).startsWith(version)) << version.toStdString();
    EXPECT_EQ(info.FixedInfo()->fileVersionMS, mostSignificant);
}

TEST(VersionInfo, ProgramFileIsTheRunningProgram)
{
    EXPECT_EQ(GetProgramFileName(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_TRUE(TVersionInfo(QCoreApplication::applicationFilePath()).isValid());
}

TEST(VersionInfo, OtherFilesHaveNoVersion)
{
    const TVersionInfo info(QStringLiteral("/etc/hostname"));
    EXPECT_FALSE(info.isValid());
    EXPECT_FALSE(info.FixedInfo().has_value());
    // A start value other than zero shows that a failed call leaves the output as it was.
    quint32 mostSignificant = 7;
    quint32 leastSignificant = 7;
    EXPECT_FALSE(info.GetFileVersion(mostSignificant, leastSignificant));
    EXPECT_EQ(mostSignificant, 7u);
    EXPECT_FALSE(TVersionInfo(QStringLiteral("/no/such/file")).isValid());
}

} // namespace
