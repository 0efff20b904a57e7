#pragma once

#include "server/tables/ReservationTable.h"

#include <QString>

class SessionMethods;
class SessionState;

// The session's reservations, document locks and ids, kept in the
// server-wide tables for every session to see.
class LockCalls
{
public:
    explicit LockCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

    // What a session holds in the server-wide tables ends with it.
    void releaseSessionRows();

private:
    int Rsv_Add(int posId, int matId, int wid, int visible, double amount);
    // Rsv_Add within the scope of one dialog of the session, whose
    // reservations Rsv_DeleteScope drops without touching the others'.
    int Rsv_AddScoped(int scope, const ReservationRequest &request);
    // The reservations of `requests` within the scope, checked and made as
    // one: their ids in order, or none made and an empty list, the refusal
    // in the last error and, when a batch could not cover one, its place in
    // `refused` (else -1).
    QVariantList Rsv_AddScopedList(int scope, const QList<ReservationRequest> &requests, qsizetype &refused);
    void Rsv_Delete(int id);
    void Rsv_DeleteScope(int scope);
    // 0 taken, -1 the lock table is busy, -2 held by `heldBy` (this session or another).
    int doclck_Add(int id, int docType, QString &heldBy);
    int doclck_Delete(int id, int docType);
    QString doclck_Check(int id, int docType);
    int GetMaxID(const QString &tableName, const QString &keyName);
    // `count` keys following each other: the first, or -1 as GetMaxID answers.
    int GetMaxIDs(const QString &tableName, const QString &keyName, int count);

    // "<login> (<full name>)": how others see who holds a document.
    QString holderText() const;

    SessionState &m_state;
};
