#pragma once

namespace Firebird {
class ITransaction;
}

namespace fb {

class Attachment;

enum class Isolation { ReadCommitted, Snapshot };
// A read-only transaction is refused every write, DDL included.
enum class TransactionAccess { ReadWrite, ReadOnly };

// A transaction, rolled back by the destructor when still active. Move-only.
// Read committed sees the latest committed versions of rows; waits for locks
// unless `lockTimeoutSeconds` is given (0 = fail at once).
class Transaction
{
public:
    explicit Transaction(Attachment &attachment, Isolation isolation = Isolation::ReadCommitted,
                         int lockTimeoutSeconds = -1, TransactionAccess access = TransactionAccess::ReadWrite);
    ~Transaction();
    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&other) noexcept;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_transaction != nullptr; }
    void commit();
    void rollback();

    Attachment &attachment() const { return *m_attachment; }
    Firebird::ITransaction *raw() const { return m_transaction; }

private:
    Attachment *m_attachment;
    Firebird::ITransaction *m_transaction = nullptr;
};

} // namespace fb
