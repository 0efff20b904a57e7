/*
 * Adds the numbered Command call and some small calls for the log and the client's activity to the
 * session's method table. Command() picks a helper by its code; the helper's return value becomes
 * the result, and anything further travels in the output value. Helpers reserved for the
 * administrator call requireAdmin() before they act, and it leaves by an exception. Other failures
 * are noted through LogError() and answered with a plain value.
 */
#include "server/SrvData.h"

#include "server/ServerFolders.h"
#include "server/SrvLog.h"
#include "server/SrvRuntime.h"
#include "server/dnSrvDB.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>

using rpc::ArgKind;

namespace {

// Clients send these numbers as the first argument of Command, so changing one changes what an
// existing call does.
enum ServerCommandCode { FileListCode = 0, ExclusiveModeCode = 1, DebugLevelCode = 2, SystemInfoCode = 3 };

} // namespace

void TvtSrv::registerCommandMethods()
{
    m_methods.add(QStringLiteral("Command"), {ArgKind::Int, ArgKind::Any}, [this](rpc::Call &c) {
        QVariant output;
        // output stays an invalid QVariant unless the chosen code fills it, so the client still
        // receives one out value.
        c.result = Command(c.intArg(0), c.arg(1), output);
        c.out = {output};
    });
    m_methods.add(QStringLiteral("stat_GetLog"), {}, [this](rpc::Call &c) { c.result = stat_GetLog(); });
    // The notification and its parameter go nowhere: clients see others' changes when they refresh.
    m_methods.add(QStringLiteral("q_Add"), {ArgKind::Int, ArgKind::Any}, [this](rpc::Call &) { q_Add(); });
    // Nobody is called back: the answer and the id stay empty.
    m_methods.add(QStringLiteral("Callback_Reg"), {ArgKind::Any}, [](rpc::Call &c) { c.out = {QVariant()}; });
    m_methods.add(QStringLiteral("usr_SetActivity"), {ArgKind::Int}, [this](rpc::Call &c) { usr_SetActivity(c.intArg(0)); });
}

QVariant TvtSrv::Command(int code, const QVariant &params, QVariant &output)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("Command(%1)").arg(code), 10);
    switch (code) {
    case FileListCode: return listBackupFiles(params.toString(), output);
    case ExclusiveModeCode: return setExclusiveMode(params);
    case DebugLevelCode: return debugLevel(params);
    case SystemInfoCode:
        output = systemInformation();
        return true;
    }
    // An unknown code raises no exception: the client gets an empty result and finds the reason in
    // stat_lastError.
    LogError(QStringLiteral("Invalid command code: %1").arg(code), true);
    return QVariant();
}

// The result is an error number, 0 for success, and the list itself goes to output.
QVariant TvtSrv::listBackupFiles(const QString &mask, QVariant &output)
{
    requireAdmin(QStringLiteral("Command(0)"));
    const QString backup = serverFolders().backup;
    // An empty path does not exist either, so a server without a configured folder ends here too.
    if (!QFileInfo::exists(backup)) {
        LogError(QStringLiteral("Command(0): the server has no backup folder"), false);
        return ENOENT;
    }
    // A bare mask is one of the backup folder; no other folder is shown.
    const QString fullMask = QDir(backup).filePath(mask);
    if (!isInsideFolder(QFileInfo(fullMask).absolutePath(), backup)) {
        LogError(QStringLiteral("Command(0): files are listed only in the backup folder"), true);
        return EACCES;
    }
    QString text;
    const int result = GetFileList(fullMask, text);
    if (result != 0)
        LogError(QStringLiteral("Command(0): %1: %2").arg(mask, SysErrorMessage(result)), false);
    output = text;
    return result;
}

QVariant TvtSrv::setExclusiveMode(const QVariant &params)
{
    // Any text that is not empty takes the mode, even "0"; an empty or null parameter gives it up,
    // which needs no administrator.
    const bool take = !params.toString().isEmpty();
    if (take)
        requireAdmin(QStringLiteral("Command(1)"));
    return m_srvDB.SetExclusiveSession(m_sessionId, take);
}

QVariant TvtSrv::debugLevel(const QVariant &params)
{
    requireAdmin(QStringLiteral("Command(2)"));
    bool isNumber = false;
    const int level = params.toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        return false;
    // A negative number is a question: "-1" returns the current level, "7" sets level 7 and
    // returns true, and "abc" has already returned false.
    if (level < 0)
        return SrvDebugLevel();
    SetSrvDebugLevel(level);
    return true;
}

QString TvtSrv::systemInformation() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Server %1 Sys Info: ").arg(QStringLiteral(VT_VERSION)) + lineEnd
           + QStringLiteral("OS: ") + QSysInfo::prettyProductName() + lineEnd
           + QStringLiteral("Kernel: ") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + lineEnd
           + QStringLiteral("CPU: %1, %2 threads").arg(QSysInfo::currentCpuArchitecture()).arg(QThread::idealThreadCount())
           + lineEnd + QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()) + lineEnd
           + QStringLiteral("Sessions: %1").arg(m_srvDB.liveSessionCount()) + lineEnd;
}

QString TvtSrv::stat_GetLog()
{
    requireAdmin(QStringLiteral("stat_GetLog"));
    return QStringLiteral("\r\nServer log:\r\n") + GetLogText(false, 0);
}

void TvtSrv::q_Add()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("q_Add"), 10);
    ClearLastError();
}

void TvtSrv::usr_SetActivity(int funId)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("usr_SetActivity"), 10);
    ClearLastError();
    // The client gets no exception for this. As LogError() also marks an open client transaction
    // as failed, a later Commit will roll it back.
    if (m_srvDB.SetclientActivity(funId, m_sessionId) == TxSrvDB::NotFound)
        LogError(QStringLiteral("(%1) TxSrvDB.SetclientActivity: missing client").arg(m_sessionId), true);
}
