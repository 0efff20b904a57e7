/*
 * Checks the settings store against INI files in a temporary folder, from type round trips and key
 * removal to shared, unwritable and malformed files. The base fixture points both environment
 * variables at that folder, and a store reads its variable when it is constructed, so files must
 * be redirected before a store is made. Two further fixtures build on it: one runs once per typed
 * value, the other starts from a small tree of keys. The test with two processes starts this same
 * executable again to run a disabled test as the writer.
 */
#include "platform/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString serverKey = QStringLiteral("Software\\Fenwald\\Server");

// A failed assertion here ends just this helper and not the calling test. The file is closed on
// return, so the content is written out before a store opens it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Both scopes point into a fresh folder, so no test touches a real settings file.
class SettingsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        useFiles(path(QStringLiteral("user.ini")), path(QStringLiteral("system.ini")));
    }
    void TearDown() override
    {
        // The variables belong to the whole process and would otherwise still point into the
        // folder that is deleted with the fixture.
        qunsetenv("VT_USER_SETTINGS");
        qunsetenv("VT_SYSTEM_SETTINGS");
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    static void useFiles(const QString &user, const QString &system)
    {
        qputenv("VT_USER_SETTINGS", user.toUtf8());
        qputenv("VT_SYSTEM_SETTINGS", system.toUtf8());
    }

private:
    QTemporaryDir m_folder;
};

struct TypedValue
{
    const char *name;
    QVariant value;
};

void PrintTo(const TypedValue &typed, std::ostream *os)
{
    *os << typed.name;
}

class SettingsTypes : public SettingsFiles, public ::testing::WithParamInterface<TypedValue>
{
};

// The file is copied before it is read back, so the value really comes from
// the text and not from what the writing process still holds.
TEST_P(SettingsTypes, ValueComesBackFromTheFileWithItsType)
{
    const QVariant written = GetParam().value;
    {
        SettingsStore store(SettingsScope::System);
        store.setValue(serverKey, QStringLiteral("Value"), written);
        ASSERT_TRUE(store.sync()) << store.lastError().toStdString();
    }
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("system.ini")), path(QStringLiteral("copy.ini"))));
    useFiles(path(QStringLiteral("user.ini")), path(QStringLiteral("copy.ini")));

    const QVariant read = SettingsStore(SettingsScope::System).value(serverKey, QStringLiteral("Value"));
    // The type is compared on its own because QVariant treats equal numbers of different types as
    // equal, so an int read back as qlonglong would pass the next line.
    EXPECT_EQ(read.metaType(), written.metaType());
    EXPECT_EQ(read, written);
}

// The integers cover both types integerValue returns: 100 comes back as int, 1 shifted by 40 as
// qlonglong. A leading @ and a comma have a meaning of their own in QSettings INI files, and two
// texts imitate the store's tags. The byte array is given its length because the first zero would
// otherwise end it. The names become part of the test names, so they must be unique.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, SettingsTypes,
    ::testing::Values(TypedValue{"Integer", 100}, TypedValue{"NegativeInteger", -7},
                      TypedValue{"LargeInteger", QVariant(qlonglong(1) << 40)},
                      TypedValue{"DoubleWithoutExactDecimal", 0.1}, TypedValue{"DateAsDays", 45292.75},
                      TypedValue{"True", true}, TypedValue{"False", false},
                      TypedValue{"PlainText", QStringLiteral("/var/lib/velto")},
                      TypedValue{"EmptyText", QStringLiteral("")},
                      TypedValue{"DigitsAsText", QStringLiteral("211")},
                      TypedValue{"TextThatLooksTagged", QStringLiteral("int:5")},
                      TypedValue{"TextWithTheStringTag", QStringLiteral("str:x")},
                      TypedValue{"TextWithAtSign", QStringLiteral("@ByteArray(x)")},
                      TypedValue{"TextWithComma", QStringLiteral("D, W")},
                      TypedValue{"CyrillicText", QStringLiteral("Склад №1 — їжак")},
                      TypedValue{"EightBytesWithZeros", QByteArray("\x00\x00\x00\x00\x30\x1c\xe6\x40", 8)}),
    [](const ::testing::TestParamInfo<TypedValue> &info) { return std::string(info.param.name); });

TEST_F(SettingsFiles, HandWrittenFileReadsAsItsTypes)
{
    // "%5C" is how a backslash is written in a section name, so this is the one section
    // "Software\Fenwald\Server". Path has no tag and reads as text; "bad" is not a number, so
    // Ratio keeps its whole text.
    writeFile(path(QStringLiteral("system.ini")), "[Software%5CFenwald%5CServer]\n"
                                                  "Path=/opt/velto\n"
                                                  "MaxLogSize=int:250\n"
                                                  "Ratio=double:bad\n");
    const SettingsStore store(SettingsScope::System);
    EXPECT_EQ(store.value(serverKey, QStringLiteral("Path")), QVariant(QStringLiteral("/opt/velto")));
    EXPECT_EQ(store.value(serverKey, QStringLiteral("MaxLogSize")), QVariant(250));
    EXPECT_EQ(store.value(serverKey, QStringLiteral("Ratio")), QVariant(QStringLiteral("double:bad")));
    EXPECT_EQ(store.value(serverKey, QStringLiteral("Missing"), 5), QVariant(5));
}

TEST_F(SettingsFiles, TwoStoresOnOneFileKeepEachOthersValues)
{
    // Both stores are open before either writes, so neither has seen the other's value at the
    // start.
    SettingsStore first(SettingsScope::System);
    SettingsStore second(SettingsScope::System);
    first.setValue(serverKey, QStringLiteral("MaxLogSize"), 100);
    ASSERT_TRUE(first.sync());
    second.setValue(serverKey, QStringLiteral("MaxLogBackups"), 5);
    ASSERT_TRUE(second.sync());
    ASSERT_TRUE(first.sync());

    EXPECT_EQ(first.value(serverKey, QStringLiteral("MaxLogBackups")), QVariant(5));
    const SettingsStore fresh(SettingsScope::System);
    EXPECT_EQ(fresh.value(serverKey, QStringLiteral("MaxLogSize")), QVariant(100));
    EXPECT_EQ(fresh.value(serverKey, QStringLiteral("MaxLogBackups")), QVariant(5));
}

constexpr int valuesPerWriter = 40;

// Run only as a child of TwoProcessesWritingOneFileLoseNothing.
TEST(SettingsWriterProcess, DISABLED_WritesItsValues)
{
    // Without the variable the test fails before it opens a store, so running the disabled tests
    // by hand writes nothing here.
    const QString writer = qEnvironmentVariable("VT_SETTINGS_WRITER");
    ASSERT_FALSE(writer.isEmpty());
    SettingsStore store(SettingsScope::System);
    for (int i = 0; i < valuesPerWriter; ++i) {
        store.setValue(QStringLiteral("Software\\Fenwald\\BackupSvc\\DB") + writer, QString::number(i), i);
        // A sync after each value makes every writer go through 40 rounds of merging with the
        // file, which gives the two many chances to collide.
        ASSERT_TRUE(store.sync()) << store.lastError().toStdString();
    }
}

TEST_F(SettingsFiles, TwoProcessesWritingOneFileLoseNothing)
{
    const QStringList writers{QStringLiteral("1"), QStringLiteral("2")};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString &writer : writers) {
        auto process = std::make_unique<QProcess>();
        // The copy includes VT_SYSTEM_SETTINGS as set by the fixture, so the children write to the
        // temporary file.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VT_SETTINGS_WRITER"), writer);
        process->setProcessEnvironment(environment);
        // Both processes are started before either is waited for, so that they can overlap. The
        // filter keeps the child to the writer test; without it the child would run this test too
        // and start more children.
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=SettingsWriterProcess.DISABLED_WritesItsValues")});
        processes.push_back(std::move(process));
    }
    for (const auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(60000));
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
    }

    const SettingsStore store(SettingsScope::System);
    for (const QString &writer : writers) {
        const QString key = QStringLiteral("Software\\Fenwald\\BackupSvc\\DB") + writer;
        EXPECT_EQ(store.valueNames(key).size(), valuesPerWriter) << key.toStdString();
        EXPECT_EQ(store.value(key, QString::number(valuesPerWriter - 1)), QVariant(valuesPerWriter - 1));
    }
}

TEST_F(SettingsFiles, ScopesAreSeparateFiles)
{
    SettingsStore user(SettingsScope::User);
    user.setValue(QStringLiteral("Software\\Fenwald\\Dorna"), QStringLiteral("Lang"), QStringLiteral("UKR"));
    ASSERT_TRUE(user.sync());

    EXPECT_EQ(SettingsStore::filePath(SettingsScope::User), path(QStringLiteral("user.ini")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("user.ini"))));
    EXPECT_FALSE(SettingsStore(SettingsScope::System).keyExists(QStringLiteral("Software\\Fenwald\\Dorna")));
}

TEST_F(SettingsFiles, WithoutOverridesTheFilesAreTheProgramsOwn)
{
    qunsetenv("VT_USER_SETTINGS");
    qunsetenv("VT_SYSTEM_SETTINGS");
    // Only the end of the path is compared, since the folder before it depends on the account and
    // machine.
    EXPECT_TRUE(SettingsStore::filePath(SettingsScope::User).endsWith(QLatin1StringView("/Fenwald/velto.ini")));
    EXPECT_TRUE(
        SettingsStore::filePath(SettingsScope::System).endsWith(QLatin1StringView("/Fenwald/velto-system.ini")));
}

class SettingsTree : public SettingsFiles
{
protected:
    void SetUp() override
    {
        // The base must run first: it sets the variables that the store's constructor reads.
        SettingsFiles::SetUp();
        store = std::make_unique<SettingsStore>(SettingsScope::User);
        // The value B of A and the subkey A\B are stored side by side as "A/B" and "A\B/V", and
        // A\BB is a sibling whose name merely starts like A\B.
        store->setValue(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("value of A named B"));
        store->setValue(QStringLiteral("A\\B"), QStringLiteral("V"), 1);
        store->setValue(QStringLiteral("A\\B\\C"), QStringLiteral("W"), 2);
        store->setValue(QStringLiteral("A\\BB"), QStringLiteral("X"), 3);
        store->setValue(QStringLiteral("Software\\Fenwald\\BackupSvc\\DB1"), QStringLiteral("IntervalType"),
                        QStringLiteral("D"));
        store->setValue(serverKey, QStringLiteral("MaxLogSize"), 100);
        ASSERT_TRUE(store->sync());
    }

    // As a member of the derived fixture this is destroyed before the folder in the base, so the
    // folder is still there when the store closes.
    std::unique_ptr<SettingsStore> store;
};

TEST_F(SettingsTree, RemovingAKeyRemovesItsSubkeysOnly)
{
    store->removeKey(QStringLiteral("A\\B"));
    ASSERT_TRUE(store->sync());

    const SettingsStore fresh(SettingsScope::User);
    EXPECT_FALSE(fresh.keyExists(QStringLiteral("A\\B")));
    EXPECT_FALSE(fresh.keyExists(QStringLiteral("A\\B\\C")));
    EXPECT_EQ(fresh.value(QStringLiteral("A\\BB"), QStringLiteral("X")), QVariant(3));
    EXPECT_EQ(fresh.value(QStringLiteral("A"), QStringLiteral("B")), QVariant(QStringLiteral("value of A named B")));
}

TEST_F(SettingsTree, RemovingAValueKeepsTheSubkeyOfTheSameName)
{
    store->removeValue(QStringLiteral("A"), QStringLiteral("B"));
    ASSERT_TRUE(store->sync());

    EXPECT_FALSE(store->valueExists(QStringLiteral("A"), QStringLiteral("B")));
    EXPECT_EQ(store->value(QStringLiteral("A\\B\\C"), QStringLiteral("W")), QVariant(2));
}

TEST_F(SettingsTree, RemovingTheRootRemovesNothing)
{
    store->removeKey(QString());
    EXPECT_TRUE(store->keyExists(serverKey));
}

TEST_F(SettingsTree, KeysWithOnlySubkeysExistAndAreListed)
{
    EXPECT_TRUE(store->keyExists(QStringLiteral("Software\\Fenwald")));
    // As plain text this is a prefix of existing sections, but no backslash follows it there.
    EXPECT_FALSE(store->keyExists(QStringLiteral("Software\\Fen")));
    EXPECT_FALSE(store->keyExists(QStringLiteral("software\\fenwald\\server")));
    EXPECT_EQ(store->subKeys(QStringLiteral("Software\\Fenwald")),
              (QStringList{QStringLiteral("BackupSvc"), QStringLiteral("Server")}));
    // Three sections lie below A, but A\B and A\B\C both give B, which is listed once.
    EXPECT_EQ(store->subKeys(QStringLiteral("A")), (QStringList{QStringLiteral("B"), QStringLiteral("BB")}));
    EXPECT_EQ(store->valueNames(QStringLiteral("A")), QStringList{QStringLiteral("B")});
    EXPECT_EQ(store->valueNames(serverKey), QStringList{QStringLiteral("MaxLogSize")});
}

TEST_F(SettingsTree, SlashesAndStrayBackslashesNameTheSameKey)
{
    // Splitting drops the empty parts at both ends, so the same three parts are joined again.
    EXPECT_EQ(store->value(QStringLiteral("\\Software\\Fenwald\\Server\\"), QStringLiteral("MaxLogSize")), 100);
    EXPECT_EQ(store->value(QStringLiteral("Software/Fenwald/Server"), QStringLiteral("MaxLogSize")), 100);
}

TEST_F(SettingsFiles, UnwritableFileFailsTheSyncAndNamesTheFile)
{
    // A plain file where a folder is needed makes the path impossible to create whatever rights
    // the test runs with, root included.
    writeFile(path(QStringLiteral("plain")), "not a folder");
    useFiles(path(QStringLiteral("plain/user.ini")), path(QStringLiteral("system.ini")));
    SettingsStore store(SettingsScope::User);
    store.setValue(serverKey, QStringLiteral("Path"), QStringLiteral("/opt"));

    EXPECT_FALSE(store.sync());
    EXPECT_TRUE(store.lastError().contains(path(QStringLiteral("plain/user.ini"))));
}

TEST_F(SettingsFiles, FailedSyncDoesNotSpoilTheNextOne)
{
    writeFile(path(QStringLiteral("plain")), "not a folder");
    useFiles(path(QStringLiteral("plain/user.ini")), path(QStringLiteral("system.ini")));
    SettingsStore store(SettingsScope::User);
    store.setValue(serverKey, QStringLiteral("Path"), QStringLiteral("/opt"));
    ASSERT_FALSE(store.sync());

    // Putting a real folder in the place of the plain file makes the same path writable for the
    // same store.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("plain"))));
    ASSERT_TRUE(QDir(path(QString())).mkdir(QStringLiteral("plain")));
    store.setValue(serverKey, QStringLiteral("MaxLogSize"), 100);
    EXPECT_TRUE(store.sync()) << store.lastError().toStdString();
    // lastError() reads the current QSettings, so this holds only because sync() replaced the one
    // that had failed.
    EXPECT_TRUE(store.lastError().isEmpty());
    EXPECT_EQ(SettingsStore(SettingsScope::User).value(serverKey, QStringLiteral("MaxLogSize")), QVariant(100));
}

TEST_F(SettingsFiles, BrokenFileIsNotOverwritten)
{
    // The section header has no closing bracket and the quoted value never ends, so the file
    // cannot be parsed as INI and the change below is dropped.
    const QByteArray broken("[Software%5CFenwald%5CServer\nPath=\"unterminated\n");
    writeFile(path(QStringLiteral("system.ini")), broken);
    SettingsStore store(SettingsScope::System);
    store.setValue(serverKey, QStringLiteral("Path"), QStringLiteral("/opt"));

    EXPECT_FALSE(store.sync());
    EXPECT_TRUE(store.lastError().contains(QLatin1StringView("not a valid INI file")));
    QFile file(path(QStringLiteral("system.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
}

} // namespace
