/*
 * Checks what becomes of a transaction's work when it is committed, rolled back, destroyed or
 * moved, and what a reader sees of another connection's commit. The fixture gives each of its
 * tests a scratch database with one table. The test works through a transaction on that database's
 * attachment and then counts the rows through the database object, not through the transaction it
 * has just ended. A last test, outside the fixture, drops a whole attachment while its transaction
 * is open.
 */
#include "ScratchDatabase.h"

#include "platform/fb/FbError.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

const QString notesSchema = QStringLiteral("create table notes (id integer not null primary key, text varchar(40));");

class TransactionTest : public ::testing::Test
{
protected:
    TransactionTest() : database(notesSchema) {}

    void insertNote(fb::Transaction &transaction, int id)
    {
        // Binds the id alone; text stays null, which the schema allows.
        fb::Statement insert(transaction, QStringLiteral("insert into notes (id) values (:id)"));
        insert.execute(valuesOf({{"id", id}}));
    }

    qlonglong countIn(fb::Transaction &transaction)
    {
        fb::Statement count(transaction, QStringLiteral("select count(*) from notes"));
        return count.execute({}).rows[0][0].toLongLong();
    }

    QVariant committedCount()
    {
        return database.scalar(QStringLiteral("select count(*) from notes"));
    }

    // GoogleTest builds a new fixture for each test, so tests can all insert id 1 without a key
    // clash. As a fixture member it also outlives the transactions local to a test body.
    ScratchDatabase database;
};

TEST_F(TransactionTest, CommittedRowsStay)
{
    fb::Transaction transaction(database.attachment());
    insertNote(transaction, 1);
    transaction.commit();
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(committedCount(), QVariant(1LL));
}

TEST_F(TransactionTest, RolledBackTransactionLeavesNothing)
{
    fb::Transaction transaction(database.attachment());
    insertNote(transaction, 1);
    // Proves the row was there before the rollback; otherwise a zero afterwards could also mean
    // that the insert did nothing.
    EXPECT_EQ(countIn(transaction), 1);
    transaction.rollback();
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(committedCount(), QVariant(0LL));
}

TEST_F(TransactionTest, DestructorRollsBackAnActiveTransaction)
{
    {
        // The block ends with neither commit nor rollback, so the count below shows the
        // destructor's work.
        fb::Transaction transaction(database.attachment());
        insertNote(transaction, 1);
    }
    EXPECT_EQ(committedCount(), QVariant(0LL));
}

TEST_F(TransactionTest, MovedTransactionIsRolledBackOnce)
{
    std::optional<fb::Transaction> target;
    {
        fb::Transaction transaction(database.attachment());
        insertNote(transaction, 1);
        target.emplace(std::move(transaction));
        // The moved-from object is destroyed at the end of this block. It must be inactive by
        // then, or its destructor would end the transaction that target still has to commit.
        EXPECT_FALSE(transaction.isActive());
    }
    EXPECT_TRUE(target->isActive());
    target->commit();
    EXPECT_EQ(committedCount(), QVariant(1LL));
}

TEST_F(TransactionTest, CommitOfAnEndedTransactionFails)
{
    fb::Transaction transaction(database.attachment());
    transaction.commit();
    EXPECT_THROW(transaction.commit(), fb::Error);
}

struct IsolationCase
{
    fb::Isolation isolation;
    // What the reader counts once another attachment has committed one row.
    qlonglong countAfterOtherCommit;
};

class Isolation : public TransactionTest, public ::testing::WithParamInterface<IsolationCase>
{
};

TEST_P(Isolation, DecidesWhetherOtherCommitsAreSeen)
{
    fb::Transaction reader(database.attachment(), GetParam().isolation);
    // Counting first puts the reader's transaction to use before the writer commits.
    EXPECT_EQ(countIn(reader), 0);
    {
        fb::Attachment other = database.attachAgain();
        fb::Transaction writer(other);
        insertNote(writer, 1);
        writer.commit();
    }
    EXPECT_EQ(countIn(reader), GetParam().countAfterOtherCommit);
}

INSTANTIATE_TEST_SUITE_P(Levels, Isolation,
                         ::testing::Values(IsolationCase{fb::Isolation::ReadCommitted, 1},
                                           IsolationCase{fb::Isolation::Snapshot, 0}));

TEST(AttachmentLifetimeTest, DestroyingAnAttachmentWithAnOpenTransactionReleasesEverything)
{
    ScratchDatabase database(notesSchema);
    {
        fb::Attachment attachment = database.attachAgain();
        std::optional<fb::Transaction> open(std::in_place, attachment);
        fb::Statement(*open, QStringLiteral("insert into notes (id) values (1)")).execute({});
        EXPECT_THROW(attachment.detach(), fb::Error);
        EXPECT_TRUE(attachment.isOpen());
        // Locals die in reverse order, so dropped, now holding the attachment, goes first, while
        // open still has its transaction.
        fb::Attachment dropped = std::move(attachment);
    }
    fb::Transaction transaction(database.attachment());
    // Reuses key 1, so the insert succeeds only if the uncommitted row from the dropped attachment
    // is gone.
    fb::Statement insert(transaction, QStringLiteral("insert into notes (id) values (1)"));
    insert.execute({});
    transaction.commit();
    EXPECT_EQ(database.scalar(QStringLiteral("select count(*) from notes")), QVariant(1LL));
}

} // namespace
