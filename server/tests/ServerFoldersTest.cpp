// The server's folders and the paths a client may have it use, the file list,
// the id counters' names and the provider administration's busy flag.

#include "server/IdCounterSource.h"
#include "server/ServerFolders.h"
#include "server/SrvRuntime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Builds a small tree of real files in a temporary folder, because the path rules depend on what
// exists and where links lead. SetUp() makes the folders and two database files, and each test
// adds its own links and files through touch() and path(). The tests without this fixture check
// rules that need only text, such as host prefixes, bare names and counter lookups, and the busy
// flag.
class Folders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("userdb/sub")));
        // The name starts with userdb, so a plain comparison of path beginnings would take this
        // neighbour for the folder itself.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("userdb2")));
        touch(QStringLiteral("userdb/work.gdb"));
        touch(QStringLiteral("outside.gdb"));
    }

    // The folder must already exist. An existing file is emptied first, and a failed assertion
    // leaves only this helper, not the calling test.
    void touch(const QString &name, const QByteArray &content = QByteArray())
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    QString userDb() const { return path(QStringLiteral("userdb")); }

    QTemporaryDir m_dir;
};

TEST_F(Folders, OnlyPathsThatStayInsideTheFolderAreInside)
{
    // The three links lead out of the folder, to a file within it, and to a file outside that does
    // not exist.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside.gdb")), path(QStringLiteral("userdb/escape.gdb"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("userdb/work.gdb")), path(QStringLiteral("userdb/alias.gdb"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("gone.gdb")), path(QStringLiteral("userdb/dangling.gdb"))));
    struct Case
    {
        QString path;
        bool inside;
    };
    // A file need not exist yet, but its folder must: userdb/sub/new.gdb passes and
    // userdb/missing/new.gdb does not. A link is judged by its target, even a missing one. Paths
    // with .. are refused even when they end inside, as userdb/sub/../work.gdb does, and so are
    // relative and empty paths.
    const Case cases[] = {
        {path(QStringLiteral("userdb/work.gdb")), true},
        {path(QStringLiteral("userdb/new.gdb")), true},
        {path(QStringLiteral("userdb/sub/new.gdb")), true},
        {path(QStringLiteral("userdb/alias.gdb")), true},
        {path(QStringLiteral("userdb")), true},
        {path(QStringLiteral("outside.gdb")), false},
        {path(QStringLiteral("userdb/../outside.gdb")), false},
        {path(QStringLiteral("userdb/sub/../work.gdb")), false},
        {path(QStringLiteral("userdb/escape.gdb")), false},
        {path(QStringLiteral("userdb/dangling.gdb")), false},
        {path(QStringLiteral("userdb/missing/new.gdb")), false},
        {path(QStringLiteral("userdb2/new.gdb")), false},
        {QStringLiteral("userdb/work.gdb"), false},
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isInsideFolder(c.path, userDb()), c.inside) << c.path.toStdString();
}

TEST_F(Folders, ADatabaseFileHasOneKeyHoweverItsPathIsSpelt)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("userdb/work.gdb")), path(QStringLiteral("userdb/alias.gdb"))));
    // Links and .. steps are resolved for a local file, so different spellings meet in one key.
    // The path with a host only loses its surrounding blanks.
    const QString key = databaseKey(path(QStringLiteral("userdb/work.gdb")));
    EXPECT_EQ(databaseKey(path(QStringLiteral("userdb/alias.gdb"))), key);
    EXPECT_EQ(databaseKey(path(QStringLiteral("userdb/sub/../work.gdb"))), key);
    EXPECT_EQ(databaseKey(QStringLiteral(" dbhost:/data/a.fdb ")), "dbhost:/data/a.fdb");
}

TEST_F(Folders, TheProposedFileNumberIsOneMoreThanTheGreatest)
{
    // An empty folder starts at 1. workdbX.gdb has no number but still moves the proposal to 2.
    EXPECT_EQ(proposedDatabaseFile(path(QStringLiteral("userdb/sub"))), path(QStringLiteral("userdb/sub/workdb1.gdb")));
    touch(QStringLiteral("userdb/sub/workdbX.gdb"));
    EXPECT_EQ(proposedDatabaseFile(path(QStringLiteral("userdb/sub"))), path(QStringLiteral("userdb/sub/workdb2.gdb")));
    touch(QStringLiteral("userdb/sub/workdb1.gdb"));
    touch(QStringLiteral("userdb/sub/workdb7.fdb"));
    // The extension counts too: workdb7.fdb is taken into account and workdb9.zdb is not, so the
    // next number is 7 + 1 = 8. The proposal itself ends in .gdb.
    touch(QStringLiteral("userdb/sub/workdb9.zdb"));
    EXPECT_EQ(proposedDatabaseFile(path(QStringLiteral("userdb/sub"))), path(QStringLiteral("userdb/sub/workdb8.gdb")));
}

TEST_F(Folders, TheFileListShowsNamesSizesAndAttributes)
{
    touch(QStringLiteral("userdb/sub/a.fbk"), QByteArray(5, 'x'));
    touch(QStringLiteral("userdb/sub/.hidden.fbk"));
    ASSERT_TRUE(QDir(path(QStringLiteral("userdb/sub"))).mkdir(QStringLiteral("b.fbk")));
    // Without the owner's write permission the file has to show the R attribute.
    QFile::setPermissions(path(QStringLiteral("userdb/sub/a.fbk")), QFileDevice::ReadOwner);
    QString text;
    EXPECT_EQ(GetFileList(path(QStringLiteral("userdb/sub/*.fbk")), text), 0);
    // Each entry ends with a line break, the last one too, so the empty part after it is skipped
    // before counting.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    // The entries come in name order with the hidden file first. Size and attributes are the last
    // two fields, and a folder shows D and size 0.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(".hidden.fbk|"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("|0|-H----")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("a.fbk|")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|5|R-----")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("b.fbk|")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("|0|----D-")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(Folders, AListOfNothingAnswersTheSystemsCodeForAMissingFile)
{
    // The text starts out filled to show that a search without a match clears it and leaves no old
    // list behind.
    QString text = QStringLiteral("stale");
    EXPECT_EQ(GetFileList(path(QStringLiteral("userdb/*.none")), text), ENOENT);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(GetFileList(path(QStringLiteral("nowhere/*")), text), ENOENT);
    EXPECT_FALSE(SysErrorMessage(ENOENT).isEmpty());
}

TEST(DatabasePaths, AServerDatabaseIsAHostBeforeAColon)
{
    struct Case
    {
        const char *path;
        bool remote;
    };
    const Case cases[] = {
        {"dbhost:/data/a.fdb", true},  {"dbhost/3051:/data/a.fdb", true}, {"10.0.0.7:C:\\db\\a.fdb", true},
        {"/data/a.fdb", false},        {"a.fdb", false},                  {":/data/a.fdb", false},
        {"dbhost:", false},            {"/data/x:y.fdb", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isRemoteDatabase(QString::fromLatin1(c.path)), c.remote) << c.path;
}

TEST(DatabasePaths, ANewDatabaseIsNamedByABareFileName)
{
    struct Case
    {
        const char *name;
        bool bare;
    };
    // The extension may be in capitals, but the name needs something before it and takes no
    // blanks, folders or Cyrillic letters. The name with a line break at its end guards against a
    // pattern closed with $, which would match before that break.
    const Case cases[] = {
        {"workdb2.gdb", true},  {"Shop_2024-b.FDB", true}, {"../x.gdb", false},  {"/tmp/x.gdb", false},
        {"sub/x.gdb", false},   {"x.txt", false},          {".gdb", false},      {"x y.gdb", false},
        {"x.gdb\n", false},     {"тест.gdb", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isBareDatabaseName(QString::fromUtf8(c.name)), c.bare) << c.name;
}

TEST(IdCounters, OnlyTheSchemasKeysHaveCountersWhateverTheLetterCase)
{
    const std::optional<IdCounterSource> lower = idCounterSource(QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    ASSERT_TRUE(lower);
    // The statement has the names in lower case. The inner select leaves room for several tables
    // that share a counter.
    EXPECT_EQ(lower->greatestKeyStatement(), "select max(k) from (select max(wbillid) as k from waybilllist)");
    const std::optional<IdCounterSource> upper = idCounterSource(QStringLiteral("WayBillList"), QStringLiteral("WBILLID"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->counter, lower->counter);
    // Both the table and its key must be known: waybilllist alone is not enough when the column is
    // num. The first entry spells out std::pair to fix the element type for the rest of the list.
    for (const auto &[table, key] : {std::pair{"vt_test_items", "id"}, {"waybilllist", "num"}, {"users; drop", "userid"},
                                     {"rdb$database", "rdb$relation_id"}, {"docs", "docid"}})
        EXPECT_FALSE(idCounterSource(QString::fromLatin1(table), QString::fromLatin1(key))) << table << "." << key;
}

TEST(IdCounters, GoodsAndServicePositionsShareOneCounter)
{
    const std::optional<IdCounterSource> goods = idCounterSource(QStringLiteral("waybilldet"), QStringLiteral("posid"));
    const std::optional<IdCounterSource> services = idCounterSource(QStringLiteral("WAYBILLSVC"), QStringLiteral("posid"));
    ASSERT_TRUE(goods && services);
    EXPECT_EQ(goods->counter, services->counter);
    // The greatest key is taken over both tables, so a number already used in either one is
    // counted.
    EXPECT_EQ(goods->greatestKeyStatement(), "select max(k) from (select max(posid) as k from waybilldet union all "
                                             "select max(posid) as k from waybillsvc)");
}

TEST(ProvEditBusy, AWaiterGivesUpWhenTheHolderTakesTooLong)
{
    ASSERT_TRUE(SetProvEditBusy(0));
    // The flag is already held by this same thread, and a second request still waits and fails, so
    // it cannot be taken twice in a row.
    EXPECT_FALSE(SetProvEditBusy(50));
    ClearProvEditBusy();
    EXPECT_TRUE(SetProvEditBusy(0));
    // The flag belongs to the whole process, so leaving it set would make a later test wait in
    // vain.
    ClearProvEditBusy();
}

} // namespace
