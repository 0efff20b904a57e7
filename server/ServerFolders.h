#pragma once

#include <QString>

// The folders in which the server chooses its files. A client names at most a
// bare file name inside them, never a path of its own.
struct ServerFolders
{
    QString server;  // the server's own folder: the template of new databases
    QString userDb;  // the business databases
    QString backup;  // backups; the only folder a client may list

    // The folders of a server in `serverDir`; the backup folder may lie elsewhere.
    static ServerFolders of(const QString &serverDir, const QString &backupDir = QString());
    QString templateDatabase() const;
};

// The folders of this server, fixed at start-up for the whole run.
void setServerFolders(const ServerFolders &folders);
ServerFolders serverFolders();

// A database on a Firebird server, "host:path" or "host/port:path", rather than a local file.
bool isRemoteDatabase(const QString &path);
// Whether the absolute `path` is `folder` or lies inside it: after resolving
// symbolic links, and with no ".." in the path. The file itself need not exist.
bool isInsideFolder(const QString &path, const QString &folder);
// A name for a new database file: letters, digits, "_" and "-", then ".gdb" or ".fdb".
bool isBareDatabaseName(const QString &name);
// One name per database file, however a path spells it: the id counters are kept by it.
QString databaseKey(const QString &path);
// The file a new database in `folder` is proposed to get: "workdb" and one more
// than the greatest number of the "workdb<N>.gdb"/".fdb" files there.
QString proposedDatabaseFile(const QString &folder);
