#pragma once

#include "common/TxQueue.h"
#include "server/SecretBox.h"
#include "server/session/ClientTransactionWatch.h"
#include "server/session/TxConnection.h"
#include "server/tables/TxSrvDB.h"

#include <QString>
#include <memory>
#include <optional>

// The server's runtime: its folder, vt_server.ini beside the program, the
// database account file that only the server's account may read, the client
// library, the system tables and the action queue.
struct ServerRuntime
{
    static constexpr quint16 DefaultPort = 211;
    static inline const QString DefaultDbDriver = QStringLiteral("firebird-2.0");

    QString serverDir;
    // The program file's version, "major.minor.release.build".
    QString serverVersion = QStringLiteral("1.0.0.0");
    QString sysProvDir;
    // Kept as the setting says; the client library is libfbclient whatever it names.
    QString dbDriver = DefaultDbDriver;
    int debugLevel = 0;
    quint16 port = DefaultPort;
    QString listenAddress;  // empty: every interface
    DbAccount dbAccount;
    ClientTransactionLimits transactionLimits;
    // The key of sealed secrets (secrets.key), made on the first start.
    std::optional<SecretBox> secrets;
    std::unique_ptr<TxSrvDB> srvDB;
    std::unique_ptr<TxQueue> queue;
    // Empty when every step succeeded; else the failed step's name, ": " and what went wrong.
    QString errorText;
};

// Reads the settings of the server in `serverDir` (vt_server.ini, section
// [main]: SysProvDir, DBdriver, DebugLevel, which applies to the log at once,
// Port, ListenAddress, BackupDir, the client transactions' limits,
// LightPasswordHashes, which sets the cost of
// the password hashes made from then on), creates the database account file with a
// password made at random when it does not exist yet, and the key of sealed
// secrets in the same way, fixes the server's folders for the run
// (setServerFolders; the backup folder is BackupDir, by default the folder
// "backup"), then creates the system tables object and the action queue.
// A step that fails ends the initialisation with errorText set; what the
// steps before it set stays.
ServerRuntime InitServerRuntime(const QString &serverDir);

// The value of `key` in section [main] of an ini text: the text after the
// first "=" up to the next "=", trimmed.
QString iniValue(const QString &iniText, const QString &key);

// Sets `target` from a positive whole number under `key`; any other value
// leaves the default.
template <typename Target>
void readPositive(const QString &iniText, const QString &key, Target &target)
{
    bool isNumber = false;
    const int value = iniValue(iniText, key).toInt(&isNumber);
    if (isNumber && value > 0)
        target = Target(value);
}

// The files matching `mask` (a folder and a file pattern), directories too, one
// line each: name|date time|size|attributes RHSVDA ("-" where not set), CR LF.
// Answers 0 when something matched, else the system's error code of the search.
int GetFileList(const QString &mask, QString &text);

// The system's text for an error code; 0 stands for the calling thread's last
// error, and gives an empty text when there is none.
QString SysErrorMessage(int code);

// Provider administration changes the provider tables one call at a time.
// SetProvEditBusy waits up to `waitMs` for the call that holds them; false
// when it still holds them then.
bool SetProvEditBusy(int waitMs);
void ClearProvEditBusy();
