#pragma once

#include "common/TxMutex.h"
#include "server/tables/TableResult.h"

#include <QList>
#include <QString>

// Document locks of all sessions, one holder per document. A document is its
// id and kind within one database file (databaseKey): the same id in another
// database is another document.
class DocLockTable
{
public:
    TxMutex mtxDocLocked{TableMutexWaitMs};

    // Held (with the holder's text) when the document is locked already, by
    // this session or another.
    TableResult AddDocLock(int session, const QString &database, int id, int docType, const QString &holderText,
                           QString &heldBy);
    // -1 removes every lock of the session in every database; any other id
    // only the session's own.
    TableResult DeleteDocLock(int session, const QString &database, int id, int docType);
    // Done with the holder's text, empty when the document is free.
    TableResult CheckDocLock(const QString &database, int id, int docType, QString &holderText);

private:
    struct DocLock
    {
        QString database;
        int id;
        int session;
        int docType;
        QString holderText;

        bool isOf(const QString &otherDatabase, int otherId, int otherDocType) const
        {
            return id == otherId && docType == otherDocType && database == otherDatabase;
        }
    };

    QList<DocLock> m_docLocks;
};
