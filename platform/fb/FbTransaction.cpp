/*
 * Starts, owns and ends a Firebird transaction. The constructor packs access, isolation and lock
 * waiting into a parameter block and starts the transaction with it. From then on a non-null
 * m_transaction means active; commit, rollback and being moved from clear it. The destructor and
 * move assignment roll back what is still active, without throwing.
 */
#include "platform/fb/FbTransaction.h"

#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbParameterBlock.h"
#include "platform/fb/FbStatus.h"

namespace fb {

namespace {

void addIsolation(ParameterBlock &tpb, Isolation isolation)
{
    if (isolation == Isolation::Snapshot) {
        tpb.addTag(isc_tpb_concurrency);
        return;
    }
    // With record versions a reader gets the last committed version of a row that another
    // transaction is changing, instead of waiting or failing.
    tpb.addTag(isc_tpb_read_committed);
    tpb.addTag(isc_tpb_rec_version);
}

void addLockResolution(ParameterBlock &tpb, int lockTimeoutSeconds)
{
    if (lockTimeoutSeconds == 0) {
        tpb.addTag(isc_tpb_nowait);
        return;
    }
    // A negative timeout adds no limit, so the wait is endless; 5 waits at most five seconds.
    tpb.addTag(isc_tpb_wait);
    if (lockTimeoutSeconds > 0)
        tpb.addInt(isc_tpb_lock_timeout, lockTimeoutSeconds);
}

// Rolls back without throwing; a transaction that cannot be rolled back (its
// attachment is gone) is released all the same.
void rollbackQuietly(Firebird::ITransaction *&transaction) noexcept
{
    if (!transaction)
        return;
    try {
        Status status;
        transaction->rollback(&status);
    } catch (...) {
        transaction->release();
    }
    transaction = nullptr;
}

} // namespace

Transaction::Transaction(Attachment &attachment, Isolation isolation, int lockTimeoutSeconds, TransactionAccess access)
    : m_attachment(&attachment)
{
    if (!attachment.isOpen())
        throw Error(QStringLiteral("Cannot start a transaction: the database is not attached"));
    ParameterBlock tpb(ParameterBlock::Kind::Transaction);
    tpb.addTag(access == TransactionAccess::ReadOnly ? isc_tpb_read : isc_tpb_write);
    addIsolation(tpb, isolation);
    addLockResolution(tpb, lockTimeoutSeconds);
    Status status;
    m_transaction = attachment.raw()->startTransaction(&status, tpb.length(), tpb.buffer());
}

Transaction::~Transaction()
{
    rollbackQuietly(m_transaction);
}

Transaction::Transaction(Transaction &&other) noexcept
    : m_attachment(other.m_attachment)
    , m_transaction(std::exchange(other.m_transaction, nullptr))
{
}

Transaction &Transaction::operator=(Transaction &&other) noexcept
{
    if (this != &other) {
        // The transaction held so far must end first, or its handle would be lost when the pointer
        // is overwritten.
        rollbackQuietly(m_transaction);
        m_attachment = other.m_attachment;
        m_transaction = std::exchange(other.m_transaction, nullptr);
    }
    return *this;
}

void Transaction::commit()
{
    if (!m_transaction)
        throw Error(QStringLiteral("Cannot commit: the transaction is not active"));
    Status status;
    m_transaction->commit(&status);
    // Reached only when the commit succeeded, which also releases the interface. After a throw the
    // pointer stays set, so the destructor still rolls back.
    m_transaction = nullptr;
}

void Transaction::rollback()
{
    if (!m_transaction)
        return;
    Status status;
    m_transaction->rollback(&status);
    m_transaction = nullptr;
}

} // namespace fb
