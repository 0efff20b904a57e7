#pragma once

#include "common/TxMutex.h"
#include "server/tables/TableResult.h"

#include <QList>
#include <QString>

// Document locks of all sessions, one holder per document.
class DocLockTable
{
public:
    TxMutex mtxDocLocked{TableMutexWaitMs};

    // Held (with the holder's text) when the document is locked already, by
    // this session or another.
    TableResult AddDocLock(int session, int id, int docType, const QString &holderText, QString &heldBy);
    // -1 removes every lock of the session; any other id only the session's own.
    TableResult DeleteDocLock(int session, int id, int docType);
    // Done with the holder's text, empty when the document is free.
    TableResult CheckDocLock(int id, int docType, QString &holderText);

private:
    struct DocLock
    {
        int id;
        int session;
        int docType;
        QString holderText;
    };

    QList<DocLock> m_docLocks;
};
