/*
 * Runs tables of cases against four pieces of text handling: the version counter, the upgrade path
 * built on it, the hexadecimal reader and the names of backup files. Each table feeds one
 * parameterized test, while the plain tests take up what stands outside the tables, such as the
 * counter's maximum. Versions enter through version(), which reports a text that SetVersion
 * refuses.
 */
#include "server/HexText.h"
#include "server/SrvAdminSettings.h"
#include "server/xVerInfo.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// EXPECT_TRUE reports a bad text but does not stop the test, which then goes on with 1.0.0, the
// value SetVersion leaves after a refusal.
TxVerInfo version(const char *text)
{
    TxVerInfo v;
    EXPECT_TRUE(v.SetVersion(QString::fromLatin1(text))) << text;
    return v;
}

struct StepCase
{
    const char *from;
    const char *next;
};

class VersionStep : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(VersionStep, GoesToTheNextVersion)
{
    TxVerInfo v = version(GetParam().from);
    v.Inc();
    EXPECT_EQ(v.AsString(), QString::fromLatin1(GetParam().next));
}

// The release carries into the minor number and that into the major one: 2.0.50 gives 2.1.0 and
// 1.50.50 gives 2.0.0. Inc alone also reaches 1.4.11, which only IncDbVersion passes over.
INSTANTIATE_TEST_SUITE_P(Versions, VersionStep,
                         ::testing::Values(StepCase{"1.0.0", "1.0.1"}, StepCase{"2.0.50", "2.1.0"},
                                           StepCase{"1.4.50", "1.5.0"}, StepCase{"1.50.50", "2.0.0"},
                                           StepCase{"10.50.50", "10.50.50"}, StepCase{"1.4.10", "1.4.11"}));

TEST(VersionCounter, StopsAtItsMaximum)
{
    TxVerInfo v = version("10.50.50");
    EXPECT_TRUE(v.IsMax());
    IncDbVersion(v);
    EXPECT_EQ(v.AsString(), "10.50.50");
    EXPECT_FALSE(version("10.50.49").IsMax());
}

struct SetCase
{
    const char *text;
    bool valid;
    const char *value;
};

class VersionText : public ::testing::TestWithParam<SetCase>
{
};

TEST_P(VersionText, IsTakenOnlyWithinTheBounds)
{
    // Starts from 5.5.5 so that a refusal that left the old value, or part of the new one, would
    // differ from the expected 1.0.0.
    TxVerInfo v = version("5.5.5");
    EXPECT_EQ(v.SetVersion(QString::fromLatin1(GetParam().text)), GetParam().valid);
    EXPECT_EQ(v.AsString(), QString::fromLatin1(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Texts, VersionText,
                         ::testing::Values(SetCase{"3.0.0", true, "3.0.0"}, SetCase{"10.50.50", true, "10.50.50"},
                                           SetCase{"0.5.1", false, "1.0.0"}, SetCase{"1.51.0", false, "1.0.0"},
                                           SetCase{"1.0.51", false, "1.0.0"}, SetCase{"11.0.0", false, "1.0.0"},
                                           SetCase{"2.x.1", false, "1.0.0"}, SetCase{"", false, "1.0.0"},
                                           SetCase{"2.1", false, "1.0.0"}, SetCase{"2.1.3.4", false, "1.0.0"}));

TEST(DbVersionSteps, PassOverTheVersionsNoDatabaseCarried)
{
    TxVerInfo v = version("1.4.10");
    IncDbVersion(v);
    EXPECT_EQ(v.AsString(), "2.0.5");
    v = version("2.0.6");
    IncDbVersion(v);
    EXPECT_EQ(v.AsString(), "2.1.1");
}

struct PathCase
{
    const char *from;
    const char *target;
    QStringList steps;  // empty: refused
};

class UpgradePath : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(UpgradePath, ListsTheStepsOrRefusesATargetOffThePath)
{
    EXPECT_EQ(DbUpdateSteps(version(GetParam().from), QString::fromLatin1(GetParam().target)), GetParam().steps);
}

// The refusals have different causes: 1.4.11 and 2.0.7 are passed over, 3.0.0 and 3.0.1 are not
// above their start, and "3.0", "3.51.0" and "latest" are no versions. The last case ends exactly
// at the maximum, where the loop would stop anyway.
INSTANTIATE_TEST_SUITE_P(
    Paths, UpgradePath,
    ::testing::Values(PathCase{"2.1.1", "2.1.3", {"2.1.2", "2.1.3"}}, PathCase{"1.4.10", "2.0.6", {"2.0.5", "2.0.6"}},
                      PathCase{"2.0.6", "2.1.1", {"2.1.1"}}, PathCase{"3.0.50", "3.1.0", {"3.1.0"}},
                      PathCase{"1.4.10", "1.4.11", {}}, PathCase{"2.0.6", "2.0.7", {}}, PathCase{"3.0.0", "3.0.0", {}},
                      PathCase{"3.0.2", "3.0.1", {}}, PathCase{"3.0.0", "3.0", {}}, PathCase{"3.0.0", "3.51.0", {}},
                      PathCase{"3.0.0", "latest", {}}, PathCase{"10.50.49", "10.50.50", {"10.50.50"}}));

struct HexCase
{
    const char *text;
    QByteArray bytes;
};

class HexText : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexText, GivesTheBytesOfEachPairOfDigits)
{
    EXPECT_EQ(HexToStream(QString::fromLatin1(GetParam().text)), GetParam().bytes);
}

// A last digit without a partner is dropped: "0A0B0" gives two bytes. The lengths are spelled out
// because a QByteArray made from a literal alone would end at the zero byte of the last case.
INSTANTIATE_TEST_SUITE_P(Texts, HexText,
                         ::testing::Values(HexCase{"", QByteArray()}, HexCase{"A5", QByteArray("\xa5", 1)},
                                           HexCase{"0F", QByteArray("\x0f", 1)},
                                           HexCase{"0A0B0", QByteArray("\x0a\x0b", 2)},
                                           HexCase{"00FF7E", QByteArray("\x00\xff\x7e", 3)}));

TEST(HexDigits, RefuseWhatIsNoUpperCaseHexadecimalDigit)
{
    EXPECT_EQ(HexByte(u"A5"), 165);
    EXPECT_EQ(HexByte(u"0F"), 15);
    EXPECT_THROW(HexByte(u"a5"), std::invalid_argument);
    EXPECT_THROW(HexByte(u"5"), std::invalid_argument);
    // The valid pair 00 in front does not help: one bad digit refuses the whole text.
    EXPECT_THROW(HexToStream(u"00G1"), std::invalid_argument);
}

struct FileNameCase
{
    const char *name;
    bool allowed;
};

class BackupFileName : public ::testing::TestWithParam<FileNameCase>
{
};

TEST_P(BackupFileName, StaysInTheBackupFolder)
{
    SrvAdminSettings settings;
    settings.backupDir = QStringLiteral("/srv/velto/backup");
    const QString path = settings.backupFilePath(QString::fromUtf8(GetParam().name));
    if (GetParam().allowed)
        EXPECT_EQ(path, QStringLiteral("/srv/velto/backup/") + QString::fromUtf8(GetParam().name));
    else
        EXPECT_EQ(path, QString());
}

// Two dots within a name are allowed; a separator of either kind, a leading dot or a line break is
// not. A refusal shows as an empty path.
INSTANTIATE_TEST_SUITE_P(
    Names, BackupFileName,
    ::testing::Values(FileNameCase{"workdb1.fbk", true}, FileNameCase{"Shop 07032009_0205.fbk", true},
                      FileNameCase{"Магазин.fbk", true}, FileNameCase{"a..b.fbk", true}, FileNameCase{"", false},
                      FileNameCase{"../escape.fbk", false}, FileNameCase{"/etc/passwd", false},
                      FileNameCase{"sub/x.fbk", false}, FileNameCase{"..", false}, FileNameCase{".hidden", false},
                      FileNameCase{"c:\\backup\\x.fbk", false}, FileNameCase{"line\nbreak.fbk", false}));

} // namespace
