#pragma once

#include <QDate>
#include <QString>
#include <functional>

class SessionMethods;
class TParams;
class SessionState;

// Database administration: backup, restore, repair, index statistics, copying
// tables between databases, and the blobs a client may write.
class AdminCalls
{
public:
    explicit AdminCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

    // Backs the database at `path` up into `file` of the backup folder: 0, or
    // the service's status code with `errorPrefix` + the error recorded.
    int backupDatabase(const QString &path, const QString &file, const QString &errorPrefix);

private:
    int db_Backup(const QString &backupFile, int dbid);
    int db_Restore(const QString &backupFile, int dbid);
    int db_Repair(int dbid);
    int db_UpdateStat(int dbid);
    // One of the two databases is the session's; `otherAdminPass` is the
    // password of the other's administrator.
    QString db_Copy(int dbFrom, int dbTo, const QString &tables, int delData, int copyType, const QDate &onDate,
                    const QString &otherAdminPass);
    void usr_WriteBlob(const QString &data, const QString &table, const QString &field, int id, const QString &keyField,
                       const QString &columns, const QString &values);

    // What every administration call starts with: its trace line and a clear last error.
    void beginAdminCall(const QString &method);
    // The path of registered database `dbid` (-1: the default, whose id it
    // takes), read under mtxDB; empty, with the error recorded, when the wait
    // fails (`mutexUser` names the caller in the busy text) or there is none.
    QString adminDatabasePath(int &dbid, const QString &mutexUser);
    // The same for the session's own database only; another is refused.
    QString ownDatabasePath(int &dbid, const QString &mutexUser);
    // Runs a Firebird service task that answers 0, or the service's status
    // code with its text in `err`; a failure is recorded after `errorPrefix`.
    int runServiceTask(const QString &errorPrefix, const std::function<int(QString &err)> &task);
    // Runs a task that needs the database to itself (restore, validation) under
    // its maintenance lock; the session's own connection to it is closed
    // meanwhile and opened again afterwards.
    int withDatabaseToItself(int dbid, const QString &errorPrefix, const std::function<int()> &task);
    void reopenConnection();
    // The blob a client sends in hexadecimal; bad digits are refused.
    QByteArray decodeBlob(const QString &data);
    // Writes the blob in an internal transaction under the database lock.
    void writeBlob(const QString &sql, const TParams &values);

    SessionState &m_state;
};
