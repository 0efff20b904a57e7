// The only files the client names to the server are backups in the server's
// backup folder, by their bare names.

#include "shell/ServerFileDialog.h"

#include <gtest/gtest.h>

namespace {

// Checks by table which names IsServerFileName accepts, then the length limit and the extension
// that WithDefaultExtension adds. Each case holds the name as UTF-8 bytes and the expected
// verdict.
struct NameCase
{
    const char *name;
    bool accepted;
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << '"' << c.name << '"';
}

class ServerFileNames : public ::testing::TestWithParam<NameCase>
{};

TEST_P(ServerFileNames, AreBareNamesOfTheBackupFolder)
{
    EXPECT_EQ(IsServerFileName(QString::fromUtf8(GetParam().name)), GetParam().accepted);
}

// Refused are the empty name, names with a slash or backslash, a leading dot (which covers ".."
// too) and a line break. Letters outside ASCII, spaces and a missing extension are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFileNames,
    ::testing::Values(NameCase{"nightly.fbk", true}, NameCase{"Склад 2024-03.fbk", true}, NameCase{"nightly", true},
                      NameCase{"", false}, NameCase{"/tmp/nightly.fbk", false}, NameCase{"../nightly.fbk", false},
                      NameCase{"backup/nightly.fbk", false}, NameCase{"C:\\backup\\nightly.fbk", false},
                      NameCase{".hidden.fbk", false}, NameCase{"..", false}, NameCase{"night\nly.fbk", false}));

// The limit is inclusive: 200 characters pass, 201 do not.
TEST(ServerFileNames, ALongerNameThanTheServerTakesIsRefused)
{
    EXPECT_TRUE(IsServerFileName(QString(200, u'a')));
    EXPECT_FALSE(IsServerFileName(QString(201, u'a')));
}

// Another extension is kept, so "nightly.bak" does not become "nightly.bak.fbk".
TEST(ServerFileNames, GetTheBackupExtensionOnlyWhenTheyHaveNone)
{
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("nightly"), QStringLiteral("fbk")), u"nightly.fbk");
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("nightly.fbk"), QStringLiteral("fbk")), u"nightly.fbk");
    EXPECT_EQ(WithDefaultExtension(QStringLiteral("nightly.bak"), QStringLiteral("fbk")), u"nightly.bak");
}

} // namespace
