#include "server/session/UpgradeCalls.h"

#include "common/ServerMethods.h"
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

// The files of one version step in the order they run: f.sql, f_data.sql,
// f_data1.sql ... f_data10.sql, where f is the version with "_" for ".".
QStringList upgradeFilesOf(const QString &version)
{
    const QString base = QString(version).replace(u'.', u'_');
    QStringList names{base + QStringLiteral(".sql"), base + QStringLiteral("_data.sql")};
    for (int n = 1; n <= MaxDataFiles; ++n)
        names.append(QStringLiteral("%1_data%2.sql").arg(base).arg(n));
    return names;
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
    // Every step is known before the first runs: a target the steps never reach changes nothing.
    const QStringList steps = DbUpdateSteps(from, version);
    if (steps.isEmpty()) {
        m_state.LogError(
            QStringLiteral("db_DoUpdate: version \"%1\" is not on the upgrade path from %2").arg(version, stored), true);
        return -1;
    }
    if (!backupBeforeUpgrade(stored))
        return -1;
    const QString updDir = currentAdminSettings().updDir;
    bool upgraded = true;
    for (const QString &step : steps) {
        upgraded = runUpgradeStep(step, updDir);
        if (!upgraded)
            break;
        m_state.dbVersion = step;
    }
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

// Each file and the version mark run in a transaction of their own: a failure
// leaves the database at the version of the last completed step.
bool UpgradeCalls::runUpgradeStep(const QString &version, const QString &updDir)
{
    for (const QString &name : upgradeFilesOf(version)) {
        const QString path = QDir(updDir).filePath(name);
        QFile file(path);
        if (!file.exists())
            continue;
        m_state.Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate/processFile for ") + path, 10);
        const QString failure = QStringLiteral("db_DoUpdate schmucked on file: %1 with message: ").arg(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_state.LogError(failure + file.errorString(), true);
            return false;
        }
        if (!runUpgradeScript(QString::fromUtf8(file.readAll()), failure))
            return false;
    }
    return runUpgradeScript(QStringLiteral("update commonparams set ver='%1'").arg(version),
                            QStringLiteral("db_DoUpdate: update commonparams set ver=%1: ").arg(version));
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
        for (const ServerScriptStatement &statement : splitServerScript(sql))
            refuseStockBypass(m_state.connection->attachment(), statement.sql, QStringLiteral("db_ExecScript"));
        if (ExecScript(m_state.connection->attachment(), m_state.dbPath, sql, errText))
            m_state.forgetIdCountersOf(m_state.dbId, QStringLiteral("db_ExecScript"));
        else
            m_state.LogError(QStringLiteral("db_ExecScript: ") + m_state.hideDbPassword(errText), true);
    } catch (const std::exception &e) {
        errText = exceptionText(e);
        m_state.LogError(QStringLiteral("db_ExecScript: ") + m_state.hideDbPassword(errText), true);
    }
    return m_state.hideDbPassword(errText);
}
