/*
 * Answers a session's coded commands and its calls for the server log, queued actions and the
 * user's activity. registerMethods ties each remote method to an access rule, its argument kinds
 * and a lambda; Command then branches on the code. Handlers report through the result, the output
 * argument or the session's last error. The lambdas hold `this`, so the object must live as long
 * as they can be called.
 */
#include "server/session/CommandCalls.h"

#include "common/ServerMethods.h"
#include "server/ServerFolders.h"
#include "server/SrvLog.h"
#include "common/TxQueue.h"
#include "server/SrvRuntime.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"
#include "VtVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <cerrno>

using rpc::ArgKind;

namespace {

// Clients send these numbers as the first argument. Both the access rule and Command branch on
// them, so a new code needs a case in each.
enum ServerCommandCode { FileListCode = 0, ExclusiveModeCode = 1, DebugLevelCode = 2, SystemInfoCode = 3 };

constexpr int MaxQueuedActions = 1000;

// The backup file list, the debug level and the server's system information
// are the administrator's, and so is taking the exclusive mode; anyone may
// give it up. A code that cannot be read is treated as the administrator's.
Access accessToCommand(const rpc::Request &request)
{
    // A missing first argument gives an invalid value, which falls under the type test below and
    // needs the administrator.
    const QVariant code = request.args.value(0);
    if (code.typeId() != QMetaType::Int && code.typeId() != QMetaType::LongLong)
        return Access::Admin;
    switch (code.toLongLong()) {
    case FileListCode:
    case DebugLevelCode:
    case SystemInfoCode: return Access::Admin;
    // Empty or absent text gives the mode up. setExclusiveMode makes the same test, and the two
    // must agree, or a plain user could take the mode.
    case ExclusiveModeCode: return request.args.value(1).toString().isEmpty() ? Access::LoggedIn : Access::Admin;
    }
    // An unknown code needs just a login, because Command does no more with it than log an error
    // and answer null.
    return Access::LoggedIn;
}

} // namespace

void CommandCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    methods.add(M::Command, accessToCommand, {ArgKind::Int, ArgKind::Any}, [this](rpc::Call &c) {
        QVariant output;
        c.result = Command(c.intArg(0), c.arg(1), output);
        c.out = {output};
    });
    methods.add(M::stat_GetLog, Access::Admin, {}, [this](rpc::Call &c) { c.result = stat_GetLog(); });
    methods.add(M::q_Add, Access::LoggedIn, {ArgKind::Int, ArgKind::Any},
                [this](rpc::Call &c) { q_Add(c.intArg(0), c.arg(1)); });
    // Nobody is called back: the answer and the id stay empty.
    methods.add(M::Callback_Reg, Access::LoggedIn, {ArgKind::Any}, [](rpc::Call &c) { c.out = {QVariant()}; });
    methods.add(M::usr_SetActivity, Access::LoggedIn, {ArgKind::Int},
                [this](rpc::Call &c) { usr_SetActivity(c.intArg(0)); });
}

QVariant CommandCalls::Command(int code, const QVariant &params, QVariant &output)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("Command(%1)").arg(code), 10);
    switch (code) {
    case FileListCode: return listBackupFiles(params.toString(), output);
    case ExclusiveModeCode: return setExclusiveMode(params);
    case DebugLevelCode: return debugLevel(params);
    case SystemInfoCode:
        output = systemInformation();
        return true;
    }
    m_state.LogError(QStringLiteral("Invalid command code: %1").arg(code), true);
    return QVariant();
}

QVariant CommandCalls::listBackupFiles(const QString &mask, QVariant &output)
{
    const QString backup = serverFolders().backup;
    if (!QFileInfo::exists(backup)) {
        m_state.LogError(QStringLiteral("Command(0): the server has no backup folder"), false);
        // Results here are system error numbers, as from GetFileList below; 0 means the list was
        // made.
        return ENOENT;
    }
    // A bare mask is one of the backup folder; no other folder is shown.
    const QString fullMask = QDir(backup).filePath(mask);
    if (!isInsideFolder(QFileInfo(fullMask).absolutePath(), backup)) {
        m_state.LogError(QStringLiteral("Command(0): files are listed only in the backup folder"), true);
        return EACCES;
    }
    QString text;
    const int result = GetFileList(fullMask, text);
    if (result != 0)
        m_state.LogError(QStringLiteral("Command(0): %1: %2").arg(mask, SysErrorMessage(result)), false);
    output = text;
    return result;
}

QVariant CommandCalls::setExclusiveMode(const QVariant &params)
{
    // Any text that is not empty takes the mode, even "0" or "false"; the empty text gives it up.
    return m_state.srvDB.sessions().SetExclusiveSession(m_state.sessionId, !params.toString().isEmpty());
}

QVariant CommandCalls::debugLevel(const QVariant &params)
{
    bool isNumber = false;
    // One parameter serves both reading and setting: "-1" answers the current level, "3" sets
    // level 3 and answers true, while "abc" or an empty text answers false and changes nothing.
    const int level = params.toString().trimmed().toInt(&isNumber);
    if (!isNumber)
        return false;
    if (level < 0)
        return SrvDebugLevel();
    SetSrvDebugLevel(level);
    return true;
}

QString CommandCalls::systemInformation() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    return QStringLiteral("Server %1 Sys Info: ").arg(QStringLiteral(VT_VERSION)) + lineEnd
           + QStringLiteral("OS: ") + QSysInfo::prettyProductName() + lineEnd
           + QStringLiteral("Kernel: ") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + lineEnd
           + QStringLiteral("CPU: %1, %2 threads").arg(QSysInfo::currentCpuArchitecture()).arg(QThread::idealThreadCount())
           + lineEnd + QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()) + lineEnd
           + QStringLiteral("Sessions: %1").arg(m_state.srvDB.sessions().liveSessionCount()) + lineEnd;
}

QString CommandCalls::stat_GetLog()
{
    return QStringLiteral("\r\nServer log:\r\n") + GetLogText(false, 0);
}

// The queue's action does nothing: clients see others' changes when they
// refresh. The queue is emptied every few seconds; a client that fills it
// faster is refused.
void CommandCalls::q_Add(int type, const QVariant &param)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("q_Add"), 10);
    m_state.ClearLastError();
    // Without a queue the action is dropped and the last error stays empty, so the client sees no
    // failure.
    if (!m_state.queue)
        return;
    // With 1000 actions waiting the next is refused. The call has no result, so both refusals show
    // only through the last error.
    if (m_state.queue->Count() >= MaxQueuedActions)
        m_state.LogError(QStringLiteral("q_Add: the action queue is full"), true);
    else if (!m_state.queue->Add(type, param, m_state.sessionId))
        m_state.LogError(QStringLiteral("q_Add: the action queue is busy"), true);
}

void CommandCalls::usr_SetActivity(int funId)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("usr_SetActivity"), 10);
    m_state.ClearLastError();
    if (m_state.srvDB.clients().SetclientActivity(funId, m_state.sessionId) == TableResult::NotFound)
        m_state.LogError(QStringLiteral("(%1) TxSrvDB.SetclientActivity: missing client").arg(m_state.sessionId), true);
}
