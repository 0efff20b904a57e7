#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class DatabaseRegistry;
class SessionMethods;
class SessionState;

// The administration of the database registry: registering, changing and
// dropping databases, new database files, and the maintenance schedules.
class RegistryCalls
{
public:
    explicit RegistryCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    QString GetDBParams(int id);
    int AddDB(int id, const QString &name, int def, int isNew);
    int AddDBParams(int id, const QString &dbParams, int isNew);
    int DropDB(int id, int delFile, const QString &adminPass);
    int CreateDBFile(const QString &fileName, const QString &adminPass);
    QString GetDBFileName();
    int db_Create(const QString &name, const QString &fileName, int def, const QString &adminPass);
    int db_Register(const QString &name, const QString &path, int def);
    int db_TestConnect(const QString &path);
    int db_Update(int id, const QString &name, int def, const QString &path);
    int db_SaveBackupInfo(int dbid, const QString &backupDir, int intervalValue, const QString &intervalType,
                          const QVariant &backupTime);
    int db_SaveUpdateStatInfo(int dbid, int intervalValue, const QString &intervalType, const QVariant &updTime);

    // Whether a client may have the server use `path` as a database: a file in
    // the userdb folder, or a database on a Firebird server.
    bool isAllowedDatabasePath(const QString &path, const QString &method);
    // Whether registered database `id` (or a new one) may have the file `path`,
    // under mtxDB: no other database's file, and a database not the session's
    // keeps the file it has; logs why not.
    bool mayPointAt(int id, const QString &path, const QString &call);
    // Whether `name` can be a registered database's name; logs why not.
    bool isAcceptedDatabaseName(const QString &name, const QString &call);
    enum class NewDatabase { Made, FileExists, Failed };
    // Makes the file `fileName` of the userdb folder from the template, its
    // administrator's password `adminPass`, and runs `then` while mtxDB is
    // still held; nothing of the file stays when either fails. Refusals and
    // failures are recorded after `call`.
    NewDatabase makeNewDatabase(const QString &call, const QString &fileName, const QString &adminPass,
                                const std::function<void()> &then);
    // Makes the file `path` from the template and gives the administrator of
    // the new database the password hash `adminHash`; throws, leaving the file
    // behind, on failure.
    void makeDatabaseFile(const QString &path, const QString &adminHash);
    // Registers `path` under mtxDB: the new id, or ndFailed with the error recorded.
    int registerDatabase(const QString &call, const QString &name, const QString &path, int def);
    // Whether dropping database `id` takes its administrator's password: not
    // when it has no file (the drop then says why), which leaves nothing to protect.
    bool dropNeedsProof(int id);
    // The file of a database being dropped goes when it lies in the userdb
    // folder and no other database is registered on it: 0, or -3 when it stays.
    int deleteDatabaseFile(int id, const QString &path);
    // Runs `save` under mtxDB: 0 when it saved, -1 with the error recorded.
    int saveSchedule(const QString &method, int dbid, const std::function<bool()> &save);

    DatabaseRegistry &registry();

    SessionState &m_state;
};
