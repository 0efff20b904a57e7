#pragma once

#include "common/ServerMethods.h"
#include "server/tables/ReservationTable.h"

#include <QHash>
#include <QString>
#include <utility>

class SessionMethods;
class SessionState;
struct IdCounterSource;

// The session's reservations, document locks and ids, kept in the
// server-wide tables for every session to see.
class LockCalls
{
public:
    explicit LockCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

    // What a session holds in the server-wide tables ends with it.
    void releaseSessionRows();

    // The most keys of one counter that one session takes: twenty of the
    // largest blocks, so that no session uses up the keys of the others.
    static constexpr qint64 MaxKeysPerSession = 20 * qint64(ServerMethods::MaxIDsPerCall);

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
    // Keys go to whoever may write rows; a refusal is recorded.
    bool mayTakeKeys(const IdCounterSource &source, const QString &tableName, const QString &keyName);
    // Whether `count` more keys stay within the session's share of the
    // counter, of which it has `taken`; a refusal is recorded.
    bool withinSessionShare(const IdCounterSource &source, qint64 taken, int count);
    // Writes the block of keys given to a user's session where its database
    // checks the keys of new rows (keyblocks, of the session's attachment
    // alone); a failure is recorded.
    bool tellDatabaseTheBlock(const QString &counter, int first, int count);

    SessionState &m_state;
    // The keys the session took, per database and counter.
    QHash<std::pair<QString, QString>, qint64> m_keysTaken;
};
