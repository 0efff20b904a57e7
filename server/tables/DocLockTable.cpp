/*
 * Keeps the document locks in one list, which each method searches under mtxDocLocked; when the
 * wait for that mutex fails, they return waitResult and leave the list and the output texts as
 * they were.
 */
#include "server/tables/DocLockTable.h"

TableResult DocLockTable::AddDocLock(int session, const QString &database, int id, int docType,
                                     const QString &holderText, QString &heldBy)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    // The search and the append below share one hold of the mutex, so two sessions cannot both
    // find the document free.
    for (const DocLock &held : m_docLocks) {
        if (held.isOf(database, id, docType)) {
            heldBy = held.holderText;
            return TableResult::Held;
        }
    }
    m_docLocks.append({database, id, session, docType, holderText});
    return TableResult::Done;
}

TableResult DocLockTable::DeleteDocLock(int session, const QString &database, int id, int docType)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    m_docLocks.removeIf([&](const DocLock &held) {
        // With id -1 the database and docType arguments are ignored. Removing nothing is still
        // Done.
        return held.session == session && (id == -1 || held.isOf(database, id, docType));
    });
    return TableResult::Done;
}

TableResult DocLockTable::CheckDocLock(const QString &database, int id, int docType, QString &holderText)
{
    TxMutexLocker lock(mtxDocLocked);
    if (!lock.acquired())
        return waitResult(lock);
    holderText.clear();
    for (const DocLock &held : m_docLocks) {
        if (held.isOf(database, id, docType)) {
            holderText = held.holderText;
            break;
        }
    }
    return TableResult::Done;
}
