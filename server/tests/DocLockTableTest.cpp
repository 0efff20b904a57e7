// The document locks that sessions keep in the server-wide table.

#include "RunTogether.h"
#include "server/tables/DocLockTable.h"

#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("/db/a");

class DocLocks : public ::testing::Test
{
protected:
    // The call answers Done whether or not the document is locked, so the text alone tells: empty
    // means free.
    QString holderOf(int id, int docType)
    {
        QString holder;
        EXPECT_EQ(m_table.CheckDocLock(Db, id, docType, holder), TableResult::Done);
        return holder;
    }

    // A new fixture object is made for each test, so the table starts without locks.
    DocLockTable m_table;
};

// Database, id and document type together identify a document; changing one of them gives a
// separate lock.
TEST_F(DocLocks, ADocumentHasOneHolderAndOthersHearWhoItIs)
{
    QString heldBy;
    EXPECT_EQ(m_table.AddDocLock(1, Db, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy), TableResult::Done);
    EXPECT_EQ(m_table.AddDocLock(2, Db, 10, 20, QStringLiteral("bob (Bob Ray)"), heldBy), TableResult::Held);
    EXPECT_EQ(heldBy, "ann (Ann Lee)");
    // Cleared so that the next comparison cannot pass on the name left by the call before.
    heldBy.clear();
    EXPECT_EQ(m_table.AddDocLock(1, Db, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy), TableResult::Held)
        << "one user cannot open a document twice either";
    EXPECT_EQ(heldBy, "ann (Ann Lee)");
    EXPECT_EQ(m_table.AddDocLock(2, Db, 10, 21, QStringLiteral("bob (Bob Ray)"), heldBy), TableResult::Done)
        << "the same id of another kind of document is another document";
    EXPECT_EQ(m_table.AddDocLock(2, QStringLiteral("/db/b"), 10, 20, QStringLiteral("bob (Bob Ray)"), heldBy),
              TableResult::Done)
        << "so is the same document of another database";
    EXPECT_EQ(holderOf(10, 20), "ann (Ann Lee)");
    EXPECT_EQ(holderOf(11, 20), QString());
}

TEST_F(DocLocks, ASessionReleasesOnlyItsOwn)
{
    QString heldBy;
    m_table.AddDocLock(1, Db, 10, 20, QStringLiteral("ann (Ann Lee)"), heldBy);
    m_table.AddDocLock(1, Db, 11, 20, QStringLiteral("ann (Ann Lee)"), heldBy);
    m_table.AddDocLock(2, Db, 12, 20, QStringLiteral("bob (Bob Ray)"), heldBy);
    // Answers Done even though session 2 does not hold the document, so the result proves nothing
    // and the holder is read back.
    EXPECT_EQ(m_table.DeleteDocLock(2, Db, 10, 20), TableResult::Done);
    EXPECT_EQ(holderOf(10, 20), "ann (Ann Lee)");
    EXPECT_EQ(m_table.DeleteDocLock(1, Db, 10, 20), TableResult::Done);
    EXPECT_EQ(holderOf(10, 20), QString());
    // With id -1 the session gives up all it still holds. Document 11 becomes free while session 2
    // keeps document 12.
    EXPECT_EQ(m_table.DeleteDocLock(1, QString(), -1, 0), TableResult::Done);
    EXPECT_EQ(holderOf(11, 20), QString());
    EXPECT_EQ(holderOf(12, 20), "bob (Bob Ray)");
}

// The 16 callers use the session numbers 1 to 16 and compete for one document. If checking and
// adding were separate steps, two of them could both find it free.
TEST_F(DocLocks, OfSessionsLockingOneDocumentAtOnceExactlyOneGetsIt)
{
    // Atomic, because the callers may count at the same time.
    std::atomic<int> taken{0};
    runTogether(16, [&](int i) {
        QString heldBy;
        if (m_table.AddDocLock(i + 1, Db, 99, 22, QStringLiteral("user%1").arg(i), heldBy) == TableResult::Done)
            ++taken;
    });
    EXPECT_EQ(taken, 1);
}

} // namespace
