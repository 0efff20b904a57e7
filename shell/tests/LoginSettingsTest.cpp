// What the login dialog remembers, and the days of the New Year picture.

#include "shell/LoginSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the semicolon-separated text form of a list, the login values kept between runs, and the
// dates on which the New Year picture shows. The list and date functions are driven by tables of
// cases. The remembered login is written and read back through a settings file in a temporary
// folder, which an environment variable points to.
struct DelimitedCase
{
    QStringList items;
    const char *text;
};

class DelimitedTexts : public ::testing::TestWithParam<DelimitedCase>
{};

TEST_P(DelimitedTexts, RoundTrip)
{
    const DelimitedCase &c = GetParam();
    EXPECT_EQ(DelimitedText(c.items), QString::fromUtf8(c.text));
    EXPECT_EQ(ParseDelimitedText(QString::fromUtf8(c.text)), c.items);
}

// An item with a space, a semicolon or a quote is put in quotes, and a quote inside it is doubled:
// say "hi" becomes "say ""hi""". The colon of a host and port needs no quotes.
INSTANTIATE_TEST_SUITE_P(
    Lists, DelimitedTexts,
    ::testing::Values(DelimitedCase{{}, ""}, DelimitedCase{{"admin"}, "admin"},
                      DelimitedCase{{"admin", "anna"}, "admin;anna"},
                      DelimitedCase{{"Anna Berg", "store-1:21100"}, "\"Anna Berg\";store-1:21100"},
                      DelimitedCase{{"a;b", "say \"hi\""}, "\"a;b\";\"say \"\"hi\"\"\""},
                      DelimitedCase{{"", "x"}, "\"\";x"}));

TEST(RememberedLogins, KeepNamesHostsAndTheDatabaseForTheUser)
{
    QTemporaryDir home;
    // Set before the first read, so the test starts from a file that does not exist yet; this is
    // also why the first run counted below is number 1.
    qputenv("VT_USER_SETTINGS", home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
    EXPECT_EQ(RememberedLogin::read().dbid, -1) << "nothing remembered: the server's default database";

    RememberedLogin remembered;
    remembered.users = {QStringLiteral("anna"), QStringLiteral("Bo Li")};
    remembered.hosts = {QStringLiteral("localhost"), QStringLiteral("store-1:21100")};
    remembered.defaultHost = QStringLiteral("store-1:21100");
    remembered.dbid = 3;
    remembered.dbName = QStringLiteral("Branch");
    remembered.write();
    const RememberedLogin read = RememberedLogin::read();
    EXPECT_EQ(read.users, remembered.users);
    EXPECT_EQ(read.hosts, remembered.hosts);
    EXPECT_EQ(read.defaultHost, remembered.defaultHost);
    EXPECT_EQ(read.dbid, 3);
    EXPECT_EQ(read.dbName, u"Branch");

    EXPECT_EQ(CountRun(), 1);
    EXPECT_EQ(CountRun(), 2);
    // The temporary folder goes with this test, so the variable must not stay set for the tests
    // that run after it in the same process.
    qunsetenv("VT_USER_SETTINGS");
}

struct NewYearCase
{
    QDate date;
    bool shown;
};

class NewYearDays : public ::testing::TestWithParam<NewYearCase>
{};

TEST_P(NewYearDays, ShowThePicture)
{
    EXPECT_EQ(IsNewYearTime(GetParam().date), GetParam().shown) << GetParam().date.toString(Qt::ISODate).toStdString();
}

// The first day in December moves with the leap year: the 27th in 2025 and the 26th in 2024, which
// are both day 361 of their year. In January the 14th is the last day.
INSTANTIATE_TEST_SUITE_P(Dates, NewYearDays,
                         ::testing::Values(NewYearCase{QDate(2025, 1, 1), true}, NewYearCase{QDate(2025, 1, 14), true},
                                           NewYearCase{QDate(2025, 1, 15), false},
                                           NewYearCase{QDate(2025, 12, 26), false},
                                           NewYearCase{QDate(2025, 12, 27), true},
                                           NewYearCase{QDate(2024, 12, 25), false},
                                           NewYearCase{QDate(2024, 12, 26), true},
                                           NewYearCase{QDate(2024, 12, 31), true}));

} // namespace
