#pragma once

#include <functional>

class TdnSocketConnection;

// The database commands of the main window's menu, on the program's
// connection. Backup, restore and index statistics run in the exclusive mode
// (SingleModeScope) with the progress window shown, whose Cancel stops the
// statistics; every other outcome is told to the user. The files they name are backups in the server's backup folder,
// named by their bare names (ServerFileDialog).

// Updates the index statistics of the connected database on the server.
void UpdateStat(TdnSocketConnection &connection);
// Backs the connected database up into a backup file the user names.
void BackupDB(TdnSocketConnection &connection);
// Restores the connected database from a backup the user picks, after a
// warning. After a restore `reloadSession` reloads what the program holds of
// the database, before the success is told.
void RestoreDB(TdnSocketConnection &connection, const std::function<void()> &reloadSession);

// The outcome of NewDB.
enum class NewDBOutcome {
    Unchanged,        // no database made, or the user stayed where he was
    LoggedInToNew,    // the session is on the new database
    ReturnedToPrevious, // the login to the new one failed: back on the previous one
};
// Runs the new-database wizard; with a database made and the user's consent,
// logs in to it as its administrator with the password the user types. When
// that login does not succeed before the user gives up, the user logs in to
// the previous database again; giving that up too ends the program.
NewDBOutcome NewDB(TdnSocketConnection &connection);
