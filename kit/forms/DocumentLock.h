#pragma once

#include <QString>
#include <variant>

class TdnSocketConnection;

// A document lock on the server: one record of one kind, open for editing by
// one session. Taken in one atomic call that answers the holder when another
// session (or this one, in another window) has it; held while the object
// lives and released when it goes, on every path.
class DocumentLock
{
public:
    // The lock, or the text of its holder when it is refused: "login (full
    // name)", or "?" while the server's lock table is busy.
    static std::variant<DocumentLock, QString> acquire(TdnSocketConnection &connection, int id, int docType);

    DocumentLock(DocumentLock &&other) noexcept;
    DocumentLock &operator=(DocumentLock &&) = delete;
    DocumentLock(const DocumentLock &) = delete;
    DocumentLock &operator=(const DocumentLock &) = delete;
    // Releases the lock; a failure goes to the log (the server drops the
    // locks of a session when it ends).
    ~DocumentLock();

private:
    DocumentLock(TdnSocketConnection &connection, int id, int docType);

    TdnSocketConnection *m_connection;
    int m_id;
    int m_docType;
};
