/*
 * Checks that errors raised by a real Firebird engine arrive as fb::Error with the right
 * classification, SQL code and text. The ErrorTest cases provoke failures through failureOf on a
 * scratch database, and the lock cases add a second attachment that competes for a row. The
 * AttachmentErrorTest cases work on database files of their own in a temporary folder.
 */
#include "ScratchDatabase.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString ordersSchema = QStringLiteral(R"sql(
create table customers (id integer not null primary key, email varchar(80) unique);
create table orders (id integer not null primary key, customer_id integer not null references customers (id));
insert into customers (id, email) values (1, 'first@example.org');
)sql");

// The test framework builds a new fixture for each test, so changes made by one test are not seen
// by the next.
class ErrorTest : public ::testing::Test
{
protected:
    ErrorTest() : database(ordersSchema) {}

    fb::Error failureOf(fb::Attachment &attachment, const QString &sql, int lockTimeoutSeconds = -1)
    {
        // The transaction is never committed, so it is rolled back on leaving and the statement
        // has no lasting effect.
        fb::Transaction transaction(attachment, fb::Isolation::ReadCommitted, lockTimeoutSeconds);
        try {
            fb::Statement(transaction, sql).execute({});
        } catch (const fb::Error &e) {
            return e;
        }
        ADD_FAILURE() << "no error from " << sql.toStdString();
        // ADD_FAILURE does not leave the function, so an empty error is returned for the caller's
        // checks to run on.
        return fb::Error(QString());
    }

    ScratchDatabase database;
};

TEST_F(ErrorTest, ForeignKeyViolationIsRecognisedByItsCode)
{
    // Only customer 1 exists, so an order for customer 99 breaks the reference.
    const fb::Error e =
        failureOf(database.attachment(), QStringLiteral("insert into orders (id, customer_id) values (1, 99)"));
    EXPECT_TRUE(e.isForeignKeyViolation()) << e.what();
    EXPECT_FALSE(e.isUniqueViolation());
    EXPECT_FALSE(e.isLockConflict());
    EXPECT_FALSE(e.isCorruption());
    EXPECT_TRUE(e.message().contains(QStringLiteral("ORDERS"))) << e.what();
    EXPECT_EQ(e.sqlCode(), -530);
}

TEST_F(ErrorTest, UniqueViolationIsRecognisedByItsCode)
{
    // The first insert repeats the primary key and leaves the email null; the second has a new id
    // but repeats the unique email. Both kinds of key must be reported alike.
    for (const QString &sql : {QStringLiteral("insert into customers (id) values (1)"),
                               QStringLiteral("insert into customers (id, email) values (2, 'first@example.org')")}) {
        const fb::Error e = failureOf(database.attachment(), sql);
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
        EXPECT_FALSE(e.isForeignKeyViolation());
        EXPECT_FALSE(e.isLockConflict());
        EXPECT_EQ(e.sqlCode(), -803);
    }
}

TEST_F(ErrorTest, LockConflictWithAnotherAttachmentIsRecognisedByItsCode)
{
    // The holder stays open to the end of the test; its uncommitted update keeps the row locked
    // while the other attachment tries.
    fb::Transaction holder(database.attachment());
    fb::Statement(holder, QStringLiteral("update customers set email = 'held@example.org' where id = 1")).execute({});

    fb::Attachment other = database.attachAgain();
    // The timeout of 0 matters: with the default the call would wait forever, since the holder
    // lives in this same thread and cannot end meanwhile.
    const fb::Error e =
        failureOf(other, QStringLiteral("update customers set email = 'mine@example.org' where id = 1"), 0);
    EXPECT_TRUE(e.isLockConflict()) << e.what();
    EXPECT_FALSE(e.isUniqueViolation());
    EXPECT_FALSE(e.isForeignKeyViolation());
}

TEST_F(ErrorTest, LockTimeoutEndsTheWait)
{
    fb::Transaction holder(database.attachment());
    fb::Statement(holder, QStringLiteral("delete from customers where id = 1")).execute({});

    fb::Attachment other = database.attachAgain();
    // Here the engine waits one second before giving up, and the expired wait must count as a lock
    // conflict too.
    const fb::Error e = failureOf(other, QStringLiteral("delete from customers where id = 1"), 1);
    EXPECT_TRUE(e.isLockConflict()) << e.what();
}

TEST_F(ErrorTest, SyntaxErrorKeepsTheEngineText)
{
    const fb::Error e = failureOf(database.attachment(), QStringLiteral("selec nothing"));
    EXPECT_TRUE(e.message().contains(QStringLiteral("selec"))) << e.what();
    EXPECT_FALSE(e.gdsCodes().isEmpty());
    EXPECT_EQ(e.sqlCode(), -104);
    // The text from what() must be the UTF-8 form of message(), so both ways of reading the error
    // agree.
    EXPECT_STREQ(e.what(), e.message().toStdString().c_str());
}

TEST(AttachmentErrorTest, MissingDatabaseFailsWithAReadableMessage)
{
    const QTemporaryDir folder;
    fb::ConnectParams params;
    params.database = folder.filePath(QStringLiteral("missing.fdb"));
    try {
        fb::Attachment::attach(params);
        FAIL() << "attached to a missing file";
    } catch (const fb::Error &e) {
        EXPECT_TRUE(e.message().contains(params.database)) << e.what();
        EXPECT_FALSE(e.gdsCodes().isEmpty());
    }
    // The failed attach must not have created the file.
    EXPECT_FALSE(QFileInfo::exists(params.database));
}

TEST(AttachmentErrorTest, CreatedDatabaseTalksUtf8)
{
    const QTemporaryDir folder;
    fb::ConnectParams params;
    // The non-ASCII name also checks that the path reaches the engine and the file system in the
    // same encoding.
    params.database = folder.filePath(QStringLiteral("ñandú.fdb"));
    {
        // The inner scope destroys this attachment, so the checks below run on a newly opened one
        // and read what the file itself holds.
        fb::Attachment created = fb::Attachment::create(params, 4096);
        EXPECT_TRUE(created.isOpen());
        EXPECT_EQ(created.database(), params.database);
    }
    EXPECT_TRUE(QFileInfo::exists(params.database));
    fb::Attachment attachment = fb::Attachment::attach(params);
    fb::Transaction transaction(attachment);
    fb::Statement select(transaction, QStringLiteral(
        "select trim(rdb$character_set_name), mon$page_size from rdb$database cross join mon$database"));
    const DataRow row = select.execute({}).rows.value(0);
    EXPECT_EQ(row, (DataRow{QStringLiteral("UTF8"), 4096}));
    // Ended before the drop, because the transaction belongs to the attachment that dropDatabase
    // closes.
    transaction.commit();
    attachment.dropDatabase();
    EXPECT_FALSE(attachment.isOpen());
    EXPECT_FALSE(QFileInfo::exists(params.database));
}

} // namespace
