#include "server/session/UpgradeCalls.h"

#include "VtVersion.h"
#include "common/ServerMethods.h"
#include "platform/fb/FbTransaction.h"
#include "server/DatabaseCode.h"
#include "server/ServerScript.h"
#include "server/SrvAdminSettings.h"
#include "server/SrvErrorText.h"
#include "server/TxMaintenance.h"
#include "server/session/AdminCalls.h"
#include "server/session/ConsoleCalls.h"
#include "server/session/SessionMethods.h"
#include "server/session/SessionState.h"
#include "server/tables/TxSrvDB.h"
#include "server/xVerInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using rpc::ArgKind;

namespace {

constexpr int MaxDataFiles = 10;
// The procedures, functions, triggers and views of the build's schema.
const QString CodeScriptName = QStringLiteral("code.sql");

QString fileBaseOf(const QString &version)
{
    return QString(version).replace(u'.', u'_');
}

// The files of one version step that run before the code is made again, in
// their order: f.sql, f_data.sql, f_data1.sql ... f_data10.sql, where f is the
// version with "_" for ".".
QStringList upgradeFilesOf(const QString &version)
{
    const QString base = fileBaseOf(version);
    QStringList names{base + QStringLiteral(".sql"), base + QStringLiteral("_data.sql")};
    for (int n = 1; n <= MaxDataFiles; ++n)
        names.append(QStringLiteral("%1_data%2.sql").arg(base).arg(n));
    return names;
}

// The file of a version step that works with the build's code: f_after.sql.
QString afterCodeFileOf(const QString &version)
{
    return fileBaseOf(version) + QStringLiteral("_after.sql");
}

} // namespace

void UpgradeCalls::registerMethods(SessionMethods &methods)
{
    namespace M = ServerMethods;
    // The client's own version is not needed to read the database's.
    methods.add(M::db_CheckVersion, Access::LoggedIn, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_CheckVersion(); });
    methods.add(M::db_DoUpdate, Access::Admin, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_DoUpdate(c.textArg(0)); });
    methods.add(M::db_ExecScript, Access::Admin, {ArgKind::Text},
                [this](rpc::Call &c) { c.result = db_ExecScript(c.textArg(0)); });
}

QString UpgradeCalls::db_CheckVersion()
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_CheckVersion"), 10);
    // Empty when the version cannot be read, and the last error says why.
    m_state.dbVersion = m_state.GetDBVersion();
    return m_state.dbVersion;
}

int UpgradeCalls::db_DoUpdate(const QString &version)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate for ") + m_state.dbPath, 10);
    m_state.ClearLastError();
    if (m_state.dbId == -1 || !m_state.connection->connected()) {
        m_state.LogError(QStringLiteral("db_DoUpdate: no database connected"), true);
        return -1;
    }
    if (m_state.clientTransaction) {
        m_state.LogError(QStringLiteral("db_DoUpdate: the session's transaction is still open"), true);
        return -1;
    }
    // The schema changes under nobody's feet: no other session is on the database meanwhile.
    const int othersOn = m_state.srvDB.sessions().sessionsOn(m_state.dbId, m_state.sessionId);
    const MaintenanceScope maintenance(m_state.maintenance, m_state.dbId, m_state.sessionId, othersOn);
    if (!maintenance.held()) {
        m_state.LogError(QStringLiteral("db_DoUpdate: other sessions are on the database"), true);
        return -1;
    }
    // The console's user is granted what the upgrade makes at the console's next use.
    m_state.connection->closeConsole();
    int answer = -1;
    try {
        answer = upgradeDatabase(version);
    } catch (const std::exception &e) {
        m_state.LogError(QStringLiteral("db_DoUpdate: ") + exceptionText(e), true);
    }
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate done"), 10);
    return answer;
}

int UpgradeCalls::upgradeDatabase(const QString &version)
{
    const QString stored = m_state.GetDBVersion();
    TxVerInfo from;
    if (!from.SetVersion(stored)) {
        m_state.LogError(
            QStringLiteral("db_DoUpdate: the database's version \"%1\" is not one that can be upgraded").arg(stored), true);
        return -1;
    }
    // The upgrade ends with the code of this build, which fits no other version.
    if (version != QStringLiteral(VT_VERSION)) {
        m_state.LogError(QStringLiteral("db_DoUpdate: this server upgrades a database to its own version %1, not to \"%2\"")
                             .arg(QStringLiteral(VT_VERSION), version),
                         true);
        return -1;
    }
    // Every step is known before the first runs: a target the steps never reach changes nothing.
    const QStringList steps = DbUpdateSteps(from, version);
    if (steps.isEmpty()) {
        m_state.LogError(
            QStringLiteral("db_DoUpdate: version \"%1\" is not on the upgrade path from %2").arg(version, stored), true);
        return -1;
    }
    const QDir updDir(currentAdminSettings().updDir);
    QString code;
    if (!readUpgradeFile(updDir.filePath(CodeScriptName), code) || !backupBeforeUpgrade(stored))
        return -1;
    const bool upgraded = runUpgradeSteps(steps, updDir) && makeCodeAgain(code, updDir.filePath(CodeScriptName))
                          && runAfterCodeFiles(steps, updDir) && markVersion(steps.last());
    m_state.forgetIdCountersOf(m_state.dbId, QStringLiteral("db_DoUpdate"));
    return upgraded ? 0 : -1;
}

bool UpgradeCalls::backupBeforeUpgrade(const QString &storedVersion)
{
    const QString name = QStringLiteral("%1-%2-%3.fbk")
                             .arg(QFileInfo(m_state.dbPath).completeBaseName(), storedVersion,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString file = QDir(currentAdminSettings().backupDir).filePath(name);
    m_state.Trace(QStringLiteral("#"), QStringLiteral("db_DoUpdate: backup before the upgrade: ") + file, 1);
    return m_admin.backupDatabase(m_state.dbPath, file, QStringLiteral("db_DoUpdate: backup before the upgrade failed: "))
           == 0;
}

// Each file and each version mark run in a transaction of their own. The
// version moves to each step whose files ran, so that a failure leaves the
// database at the last step completed; but the last step's version waits for
// the code, and from the first step with an "_after" file on, the versions
// wait for that file, which runs at the end.
bool UpgradeCalls::runUpgradeSteps(const QStringList &steps, const QDir &updDir)
{
    bool waitsForCode = false;
    for (const QString &step : steps) {
        bool ranFiles = false;
        for (const QString &name : upgradeFilesOf(step)) {
            const QString path = updDir.filePath(name);
            if (!QFile::exists(path))
                continue;
            if (!runUpgradeFile(path))
                return false;
            ranFiles = true;
        }
        waitsForCode = waitsForCode || QFile::exists(updDir.filePath(afterCodeFileOf(step)));
        if (ranFiles && !waitsForCode && step != steps.last() && !markVersion(step))
            return false;
    }
    return true;
}

// One transaction drops the database's code and makes the build's: a failure
// leaves the code the database had.
bool UpgradeCalls::makeCodeAgain(const QString &code, const QString &path)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate: making the code again from ") + path, 10);
    try {
        fb::Transaction transaction(m_state.connection->attachment());
        replaceDatabaseCode(transaction, code);
        transaction.commit();
        return true;
    } catch (const std::exception &e) {
        m_state.LogError(failureIn(path) + m_state.hideDbPassword(exceptionText(e)), true);
        return false;
    }
}

bool UpgradeCalls::runAfterCodeFiles(const QStringList &steps, const QDir &updDir)
{
    for (const QString &step : steps) {
        const QString path = updDir.filePath(afterCodeFileOf(step));
        if (QFile::exists(path) && !runUpgradeFile(path))
            return false;
    }
    return true;
}

bool UpgradeCalls::runUpgradeFile(const QString &path)
{
    QString script;
    return readUpgradeFile(path, script) && runUpgradeScript(script, failureIn(path));
}

bool UpgradeCalls::readUpgradeFile(const QString &path, QString &text)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate/processFile for ") + path, 10);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_state.LogError(failureIn(path) + file.errorString(), true);
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

QString UpgradeCalls::failureIn(const QString &path)
{
    return QStringLiteral("db_DoUpdate schmucked on file: %1 with message: ").arg(path);
}

bool UpgradeCalls::markVersion(const QString &version)
{
    if (!runUpgradeScript(QStringLiteral("update commonparams set ver='%1'").arg(version),
                          QStringLiteral("db_DoUpdate: update commonparams set ver=%1: ").arg(version)))
        return false;
    m_state.dbVersion = version;
    return true;
}

bool UpgradeCalls::runUpgradeScript(const QString &script, const QString &failureText)
{
    QString errText;
    if (ExecScript(m_state.connection->attachment(), m_state.dbPath, script, errText))
        return true;
    m_state.LogError(failureText + m_state.hideDbPassword(errText), true);
    return false;
}

QString UpgradeCalls::db_ExecScript(const QString &sql)
{
    m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_ExecScript: ") + m_state.hideDbPassword(sql), 10);
    m_state.ClearLastError();
    QString errText;
    try {
        fb::Attachment &own = m_state.connection->attachment();
        DatabaseGuards guards = readDatabaseGuards(own);
        for (const ServerScriptStatement &statement : splitServerScript(sql))
            refuseGuardBypass(own, guards, statement.sql, QStringLiteral("db_ExecScript"));
        if (ExecScript(m_state.connection->console(), m_state.dbPath, sql, errText))
            m_state.forgetIdCountersOf(m_state.dbId, QStringLiteral("db_ExecScript"));
        else
            m_state.LogError(QStringLiteral("db_ExecScript: ") + m_state.hideDbPassword(errText), true);
    } catch (const std::exception &e) {
        errText = exceptionText(e);
        m_state.LogError(QStringLiteral("db_ExecScript: ") + m_state.hideDbPassword(errText), true);
    }
    return m_state.hideDbPassword(errText);
}
