#pragma once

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
    void Rsv_Delete(int id);
    // 0 taken, -1 the lock table is busy, -2 held by `heldBy` (this session or another).
    int doclck_Add(int id, int docType, QString &heldBy);
    int doclck_Delete(int id, int docType);
    QString doclck_Check(int id, int docType);
    int GetMaxID(const QString &tableName, const QString &keyName);

    // "<login> (<full name>)": how others see who holds a document.
    QString holderText() const;

    SessionState &m_state;
};
