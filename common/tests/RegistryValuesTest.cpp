#include "common/RegistryValues.h"

#include "platform/settings/SettingsStore.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QString dornaKey = QStringLiteral("Software\\Fenwald\\Dorna");
const QString statKey = QStringLiteral("Software\\Fenwald\\Dorna\\Stat");

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        useUserFile(path(QStringLiteral("user.ini")));
        qputenv("VT_SYSTEM_SETTINGS", path(QStringLiteral("system.ini")).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("VT_USER_SETTINGS");
        qunsetenv("VT_SYSTEM_SETTINGS");
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    static void useUserFile(const QString &file) { qputenv("VT_USER_SETTINGS", file.toUtf8()); }
    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(Registry, WrittenValuesReadBackUnderANewKey)
{
    const QDateTime when(QDate(2024, 1, 31), QTime(9, 15, 30, 123));
    ASSERT_TRUE(WriteToRegStr(dornaKey, QStringLiteral("Lang"), QStringLiteral("UKR"), RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegInt(statKey, QStringLiteral("RunCount"), 42, RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegDate(dornaKey, QStringLiteral("FromDate"), when, RegRoot::HKCU));

    QString lang;
    int runCount = 0;
    QDateTime fromDate;
    EXPECT_TRUE(ReadFromRegStr(dornaKey, QStringLiteral("Lang"), lang, RegRoot::HKCU));
    EXPECT_TRUE(ReadFromRegInt(statKey, QStringLiteral("RunCount"), runCount, RegRoot::HKCU));
    EXPECT_TRUE(ReadFromRegDate(dornaKey, QStringLiteral("FromDate"), fromDate, RegRoot::HKCU));
    EXPECT_EQ(lang, QStringLiteral("UKR"));
    EXPECT_EQ(runCount, 42);
    EXPECT_EQ(fromDate, when);
    EXPECT_TRUE(RegLastError().isEmpty());
}

TEST_F(Registry, RootsAreTheTwoScopes)
{
    ASSERT_TRUE(WriteToRegInt(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("MaxLogSize"), 100,
                              RegRoot::HKLM));
    EXPECT_EQ(SettingsStore(SettingsScope::System).value(QStringLiteral("Software\\Fenwald\\Server"),
                                                         QStringLiteral("MaxLogSize")),
              QVariant(100));
    int size = 0;
    EXPECT_FALSE(ReadFromRegInt(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("MaxLogSize"), size,
                                RegRoot::HKCU));
}

TEST_F(Registry, IntegerStoredAsTextIsOfTheWrongType)
{
    ASSERT_TRUE(WriteToRegStr(dornaKey, QStringLiteral("CountryID"), QStringLiteral("804"), RegRoot::HKCU));
    int country = -1;
    EXPECT_FALSE(ReadFromRegInt(dornaKey, QStringLiteral("CountryID"), country, RegRoot::HKCU));
    EXPECT_EQ(RegLastError(), QStringLiteral("Value of wrong type: CountryID in Software\\Fenwald\\Dorna"));
    EXPECT_EQ(country, -1);
}

TEST_F(Registry, DateOfOtherThanEightBytesIsOfTheWrongType)
{
    SettingsStore store(SettingsScope::User);
    store.setValue(dornaKey, QStringLiteral("FromDate"), QByteArray("\x01\x02\x03\x04", 4));
    ASSERT_TRUE(store.sync());
    QDateTime date;
    EXPECT_FALSE(ReadFromRegDate(dornaKey, QStringLiteral("FromDate"), date, RegRoot::HKCU));
    EXPECT_EQ(RegLastError(), QStringLiteral("Value of wrong type: FromDate in Software\\Fenwald\\Dorna"));
}

TEST_F(Registry, MissingKeyGivesFalseWithoutErrorText)
{
    int value = 0;
    ReadFromRegInt(QStringLiteral("Software\\Nowhere"), QStringLiteral("X"), value, RegRoot::HKCR);
    ASSERT_FALSE(RegLastError().isEmpty());

    EXPECT_FALSE(ReadFromRegInt(QStringLiteral("Software\\Nowhere"), QStringLiteral("X"), value, RegRoot::HKCU));
    EXPECT_TRUE(RegLastError().isEmpty());
}

TEST_F(Registry, MissingValueOfAnExistingKeyIsNamed)
{
    ASSERT_TRUE(WriteToRegInt(statKey, QStringLiteral("RunCount"), 1, RegRoot::HKCU));
    QString text;
    EXPECT_FALSE(ReadFromRegStr(statKey, QStringLiteral("LastVer"), text, RegRoot::HKCU));
    EXPECT_EQ(RegLastError(), QStringLiteral("Value not found: LastVer in Software\\Fenwald\\Dorna\\Stat"));
}

TEST_F(Registry, BoolIsAnIntegerOtherThanZero)
{
    ASSERT_TRUE(WriteToRegInt(dornaKey, QStringLiteral("FilterOnSearch"), 2, RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegInt(dornaKey, QStringLiteral("ShowRetNDS"), 0, RegRoot::HKCU));
    bool value = false;
    EXPECT_TRUE(ReadFromRegBool(dornaKey, QStringLiteral("FilterOnSearch"), value, RegRoot::HKCU));
    EXPECT_TRUE(value);
    EXPECT_TRUE(ReadFromRegBool(dornaKey, QStringLiteral("ShowRetNDS"), value, RegRoot::HKCU));
    EXPECT_FALSE(value);
    value = true;
    EXPECT_FALSE(ReadFromRegBool(dornaKey, QStringLiteral("Missing"), value, RegRoot::HKCU));
    EXPECT_FALSE(value);
}

TEST_F(Registry, DroppingAKeyTakesItsSubkeysAndAMissingKeyCountsAsDropped)
{
    ASSERT_TRUE(WriteToRegStr(dornaKey, QStringLiteral("Lang"), QStringLiteral("RUS"), RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegInt(statKey, QStringLiteral("RunCount"), 3, RegRoot::HKCU));
    ASSERT_TRUE(WriteToRegStr(QStringLiteral("Software\\Fenwald\\Server"), QStringLiteral("Path"),
                              QStringLiteral("/opt"), RegRoot::HKCU));

    EXPECT_TRUE(DropRegKey(dornaKey, RegRoot::HKCU));
    const SettingsStore store(SettingsScope::User);
    EXPECT_FALSE(store.keyExists(dornaKey));
    EXPECT_FALSE(store.keyExists(statKey));
    EXPECT_TRUE(store.keyExists(QStringLiteral("Software\\Fenwald\\Server")));
    EXPECT_TRUE(DropRegKey(dornaKey, RegRoot::HKCU));
    EXPECT_TRUE(RegLastError().isEmpty());
}

TEST_F(Registry, TheRootCannotBeDropped)
{
    ASSERT_TRUE(WriteToRegStr(dornaKey, QStringLiteral("Lang"), QStringLiteral("RUS"), RegRoot::HKCU));
    EXPECT_FALSE(DropRegKey(QStringLiteral("\\"), RegRoot::HKCU));
    EXPECT_TRUE(RegLastError().startsWith(QLatin1StringView("DropRegKey(HKCU\\")));
    EXPECT_TRUE(SettingsStore(SettingsScope::User).keyExists(dornaKey));
}

TEST_F(Registry, ClassesRootIsRefused)
{
    const QString comClass = QStringLiteral("CLSID\\{9E8D2FA1-591C-11D0-BF52-0020AF32BD64}");
    EXPECT_FALSE(DropRegKey(comClass, RegRoot::HKCR));
    EXPECT_TRUE(RegLastError().startsWith(QStringLiteral("DropRegKey(HKCR\\") + comClass + QStringLiteral("): ")));
    EXPECT_FALSE(WriteToRegStr(comClass, QStringLiteral("X"), QStringLiteral("y"), RegRoot::HKCR));
    EXPECT_TRUE(RegLastError().startsWith(QLatin1StringView("WriteToRegStr(HKCR\\")));
}

TEST_F(Registry, FailedWriteNamesTheFunctionAndTheValue)
{
    writeFile(QStringLiteral("plain"), "not a folder");
    useUserFile(path(QStringLiteral("plain/user.ini")));
    EXPECT_FALSE(WriteToRegInt(statKey, QStringLiteral("RunCount"), 1, RegRoot::HKCU));
    EXPECT_TRUE(RegLastError().startsWith(
        QLatin1StringView("WriteToRegInt(HKCU\\Software\\Fenwald\\Dorna\\Stat\\RunCount): ")))
        << RegLastError().toStdString();
}

TEST_F(Registry, UnreadableFileNamesTheFunctionAndTheValue)
{
    writeFile(QStringLiteral("user.ini"), "[Software%5CFenwald%5CDorna\nLang=\"RUS\n");
    QString lang;
    EXPECT_FALSE(ReadFromRegStr(dornaKey, QStringLiteral("Lang"), lang, RegRoot::HKCU));
    EXPECT_TRUE(RegLastError().startsWith(QLatin1StringView("ReadFromRegStr(HKCU\\Software\\Fenwald\\Dorna\\Lang): ")))
        << RegLastError().toStdString();
}

struct DateCase
{
    const char *name;
    QDateTime value;
    double days;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.name;
}

class RegistryDates : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(RegistryDates, StoredAsDaysFromDayZero)
{
    const DateCase &c = GetParam();
    const QByteArray bytes = regDateBytes(c.value);
    ASSERT_EQ(bytes.size(), 8);
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    EXPECT_DOUBLE_EQ(days, c.days);
    if (c.value.isValid()) {
        EXPECT_EQ(regDateFromBytes(bytes), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegistryDates,
    ::testing::Values(DateCase{"DayZero", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
                      DateCase{"NoonOfNewYear1900", QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
                      DateCase{"BeforeDayZero", QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
                      DateCase{"Invalid", QDateTime(), 0.0},
                      DateCase{"WithMilliseconds", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999)),
                               45351.0 + 86399999.0 / 86400000.0}),
    [](const ::testing::TestParamInfo<DateCase> &info) { return std::string(info.param.name); });

TEST(RegistryDateBytes, NonNumbersAreRefused)
{
    EXPECT_FALSE(regDateFromBytes(QByteArray(4, '\0')).has_value());
    EXPECT_FALSE(regDateFromBytes(QByteArray("\x00\x00\x00\x00\x00\x00\xf8\x7f", 8)).has_value());
    EXPECT_FALSE(regDateFromBytes(QByteArray("\x00\x00\x00\x00\x00\x00\xf0\x7f", 8)).has_value());
}

} // namespace
