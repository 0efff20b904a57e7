/*
 * Runs backup, restore and validation through fb::Service on real database files in a temporary
 * folder, and checks how a connection string is split into a service name and a file path. The
 * fixture creates a small notes database, closes its attachment and hands the path to the service;
 * scalarIn then attaches afresh to look at the outcome. A task that cannot complete must throw
 * fb::Error, and the tests provoke this with a missing file, a false backup, a damaged page and a
 * time limit of zero.
 */
#include "ScratchDatabase.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbService.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The second row is null in both text and body, so the round trip covers a null blob next to a
// filled one.
const QString notesWithBodies = QStringLiteral(
    "create table notes (id integer not null primary key, text varchar(40), body blob sub_type text);"
    "insert into notes values (1, 'first', 'a long text');"
    "insert into notes values (2, null, null);");

class ServiceTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    static QVariant scalarIn(const QString &database, const QString &sql)
    {
        fb::ConnectParams params;
        params.database = database;
        // The attachment lives only for this call, so the file is free again for the next service
        // task.
        fb::Attachment attachment = fb::Attachment::attach(params);
        fb::Transaction transaction(attachment);
        return fb::Statement(transaction, sql).execute({}).rows.value(0).value(0);
    }

    // The source database, detached so that nothing holds it during the tasks.
    QString sourceDatabase()
    {
        const QString file = path(QStringLiteral("source.fdb"));
        fb::ConnectParams params;
        params.database = file;
        fb::Attachment attachment = fb::Attachment::create(params);
        // On an attachment runScript commits its own work, so the rows outlast the attachment that
        // closes on return.
        fb::runScript(attachment, notesWithBodies);
        return file;
    }

    QTemporaryDir folder;
    fb::Service service{fb::ServiceParams{}};
};

TEST_F(ServiceTest, BackupRestoredIntoANewFileKeepsTheRowsAndValidates)
{
    // The Cyrillic file names check that paths outside ASCII reach the service intact.
    const QString backup = path(QStringLiteral("заметки.fbk"));
    service.backup(sourceDatabase(), backup);
    ASSERT_TRUE(QFile::exists(backup));

    const QString restored = path(QStringLiteral("восстановлено.fdb"));
    service.restore(backup, restored);
    EXPECT_EQ(scalarIn(restored, QStringLiteral("select count(*) from notes")), QVariant(2LL));
    EXPECT_EQ(scalarIn(restored, QStringLiteral("select body from notes where id = 1")), QVariant("a long text"));
    EXPECT_NO_THROW(service.validate(restored));
}

TEST_F(ServiceTest, RestoreReplacesAnExistingDatabase)
{
    const QString backup = path(QStringLiteral("notes.fbk"));
    const QString database = sourceDatabase();
    service.backup(database, backup);
    {
        fb::ConnectParams params;
        params.database = database;
        fb::Attachment attachment = fb::Attachment::attach(params);
        // Emptying the table first means that the two rows counted at the end can only come from
        // the backup. The enclosing block closes this attachment before the restore replaces the
        // file.
        fb::runScript(attachment, QStringLiteral("delete from notes;"));
    }
    service.restore(backup, database);
    EXPECT_EQ(scalarIn(database, QStringLiteral("select count(*) from notes")), QVariant(2LL));
}

TEST_F(ServiceTest, BackupOfAMissingDatabaseFailsWithTheServicesStatus)
{
    const QString missing = path(QStringLiteral("missing.fdb"));
    try {
        service.backup(missing, path(QStringLiteral("missing.fbk")));
        FAIL() << "a failed backup must not pass for a successful one";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Backup of %1").arg(missing))) << e.message().toStdString();
        // Codes must be present too, which shows that the engine's status was carried over and not
        // just a text.
        EXPECT_FALSE(e.gdsCodes().isEmpty());
    }
}

TEST_F(ServiceTest, RestoreOfAFileThatIsNoBackupFails)
{
    const QString notABackup = path(QStringLiteral("text.fbk"));
    QFile file(notABackup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a backup at all");
    // Closing flushes the text to disk before the service opens the file.
    file.close();
    EXPECT_THROW(service.restore(notABackup, path(QStringLiteral("restored.fdb"))), fb::Error);
}

TEST_F(ServiceTest, ValidationOfADamagedDatabaseFails)
{
    const QString database = sourceDatabase();
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray pages = file.readAll();
    // Overwrite the header of the last data page (page type 5).
    constexpr qint64 pageSize = 8192;
    // Index of the last whole page: a file of 1638400 bytes has 200 pages, so the search starts at
    // 199 and walks back to the nearest page whose first byte is 5. pageSize has to match the page
    // size of the created database, or these offsets miss the page starts.
    qint64 dataPage = pages.size() / pageSize - 1;
    while (dataPage > 0 && pages.at(dataPage * pageSize) != 5)
        --dataPage;
    // The loop also stops at page 0 when nothing matched, so 0 means that no data page was found.
    ASSERT_GT(dataPage, 0);
    // Bytes 16 to 79 of the page are overwritten. The type byte at its start stays, so the page
    // still passes for a data page while its content is broken.
    file.seek(dataPage * pageSize + 16);
    file.write(QByteArray(64, char(0xff)));
    file.close();
    try {
        service.validate(database);
        FAIL() << "damage must not pass for a healthy database";
    } catch (const fb::Error &e) {
        // Which kinds of error the engine counts depends on what the page held.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Validation of %1 failed").arg(database)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("validation errors"))) << e.message().toStdString();
    }
}

TEST_F(ServiceTest, ATaskBeyondItsTimeLimitIsAFailure)
{
    const QString database = sourceDatabase();
    // The database is healthy, so with a limit of zero seconds only the time can make this
    // validation fail.
    const fb::Service hurried(fb::ServiceParams{QStringLiteral("SYSDBA"), QString(), std::chrono::seconds(0)});
    try {
        hurried.validate(database);
        FAIL() << "a task that ran out of time must not pass for a successful one";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("did not finish within the time limit"))) << e.message().toStdString();
    }
}

struct TargetCase
{
    const char *database;
    const char *serviceName;
    const char *databaseFile;
};

class ServiceTargetTest : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(ServiceTargetTest, NamesTheServiceManagerOfTheDatabasesHost)
{
    const fb::ServiceTarget target = fb::serviceTargetOf(QString::fromUtf8(GetParam().database));
    EXPECT_EQ(target.serviceName, QString::fromUtf8(GetParam().serviceName));
    EXPECT_EQ(target.databaseFile, QString::fromUtf8(GetParam().databaseFile));
}

// Text before the colon is taken as a host, with or without a port, and is kept in front of
// service_mgr. In relative/x:y.fdb the part before the colon is no host and port, so the whole
// text stays a local path. Outer spaces are trimmed, while the one inside "a b.gdb" is kept.
INSTANTIATE_TEST_SUITE_P(
    Databases, ServiceTargetTest,
    ::testing::Values(TargetCase{"/srv/velto/userdb/workdb1.gdb", "service_mgr", "/srv/velto/userdb/workdb1.gdb"},
                      TargetCase{"  /srv/db/a b.gdb  ", "service_mgr", "/srv/db/a b.gdb"},
                      TargetCase{"dbhost:/srv/db/shop.fdb", "dbhost:service_mgr", "/srv/db/shop.fdb"},
                      TargetCase{"dbhost/3051:/srv/db/shop.fdb", "dbhost/3051:service_mgr", "/srv/db/shop.fdb"},
                      TargetCase{"relative/x:y.fdb", "service_mgr", "relative/x:y.fdb"}));

} // namespace
