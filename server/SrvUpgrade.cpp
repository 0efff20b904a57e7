#include "server/SrvData.h"

#include "platform/fb/FbError.h"
#include "server/ServerScript.h"
#include "server/SrvAdminSettings.h"
#include "server/TxMaintenance.h"
#include "server/dnSrvDB.h"
#include "server/xVerInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using rpc::ArgKind;

namespace {

constexpr int MaxDataFiles = 10;

QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const fb::Error *>(&e))
        return db->message();
    return QString::fromStdString(e.what());
}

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

void TvtSrv::registerUpgradeMethods()
{
    // The client's own version is not needed to read the database's.
    m_methods.add(QStringLiteral("db_CheckVersion"), {ArgKind::Text},
                  [this](rpc::Call &c) { c.result = db_CheckVersion(); });
    m_methods.add(QStringLiteral("db_DoUpdate"), {ArgKind::Text},
                  [this](rpc::Call &c) { c.result = db_DoUpdate(c.textArg(0)); });
    m_methods.add(QStringLiteral("db_ExecScript"), {ArgKind::Text},
                  [this](rpc::Call &c) { c.result = db_ExecScript(c.textArg(0)); });
}

QString TvtSrv::db_CheckVersion()
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("db_CheckVersion"), 10);
    // Empty when the version cannot be read, and the last error says why.
    m_dbVersion = GetDBVersion();
    return m_dbVersion;
}

int TvtSrv::db_DoUpdate(const QString &version)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate for ") + m_dbPath, 10);
    ClearLastError();
    requireAdmin(QStringLiteral("db_DoUpdate"));
    if (m_dbId == -1 || !m_connection->connected()) {
        LogError(QStringLiteral("db_DoUpdate: no database connected"), true);
        return -1;
    }
    if (m_clientTransaction) {
        LogError(QStringLiteral("db_DoUpdate: the session's transaction is still open"), true);
        return -1;
    }
    // The schema changes under nobody's feet: no other session is on the database meanwhile.
    const MaintenanceScope maintenance(*m_context.maintenance, m_dbId, m_sessionId, m_srvDB.sessionsOn(m_dbId, m_sessionId));
    if (!maintenance.held()) {
        LogError(QStringLiteral("db_DoUpdate: other sessions are on the database"), true);
        return -1;
    }
    int answer = -1;
    try {
        answer = upgradeDatabase(version);
    } catch (const std::exception &e) {
        LogError(QStringLiteral("db_DoUpdate: ") + messageOf(e), true);
    }
    Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate done"), 10);
    return answer;
}

int TvtSrv::upgradeDatabase(const QString &version)
{
    const QString stored = GetDBVersion();
    TxVerInfo from;
    if (!from.SetVersion(stored)) {
        LogError(QStringLiteral("db_DoUpdate: the database's version \"%1\" is not one that can be upgraded").arg(stored), true);
        return -1;
    }
    // Every step is known before the first runs: a target the steps never reach changes nothing.
    const QStringList steps = DbUpdateSteps(from, version);
    if (steps.isEmpty()) {
        LogError(QStringLiteral("db_DoUpdate: version \"%1\" is not on the upgrade path from %2").arg(version, stored), true);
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
        m_dbVersion = step;
    }
    forgetIdCountersOf(m_dbId, QStringLiteral("db_DoUpdate"));
    return upgraded ? 0 : -1;
}

bool TvtSrv::backupBeforeUpgrade(const QString &storedVersion)
{
    const QString name = QStringLiteral("%1-%2-%3.fbk")
                             .arg(QFileInfo(m_dbPath).completeBaseName(), storedVersion,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString file = QDir(currentAdminSettings().backupDir).filePath(name);
    Trace(QStringLiteral("#"), QStringLiteral("db_DoUpdate: backup before the upgrade: ") + file, 1);
    return backupDatabase(m_dbPath, file, QStringLiteral("db_DoUpdate: backup before the upgrade failed: ")) == 0;
}

// Each file and the version mark run in a transaction of their own: a failure
// leaves the database at the version of the last completed step.
bool TvtSrv::runUpgradeStep(const QString &version, const QString &updDir)
{
    for (const QString &name : upgradeFilesOf(version)) {
        const QString path = QDir(updDir).filePath(name);
        QFile file(path);
        if (!file.exists())
            continue;
        Trace(QStringLiteral("---trace---"), QStringLiteral("db_DoUpdate/processFile for ") + path, 10);
        const QString failure = QStringLiteral("db_DoUpdate schmucked on file: %1 with message: ").arg(path);
        if (!file.open(QIODevice::ReadOnly)) {
            LogError(failure + file.errorString(), true);
            return false;
        }
        if (!runUpgradeScript(QString::fromUtf8(file.readAll()), failure))
            return false;
    }
    return runUpgradeScript(QStringLiteral("update commonparams set ver='%1'").arg(version),
                            QStringLiteral("db_DoUpdate: update commonparams set ver=%1: ").arg(version));
}

bool TvtSrv::runUpgradeScript(const QString &script, const QString &failureText)
{
    QString errText;
    if (ExecScript(m_connection->attachment(), m_dbPath, script, errText))
        return true;
    LogError(failureText + hideDbPassword(errText), true);
    return false;
}

QString TvtSrv::db_ExecScript(const QString &sql)
{
    Trace(QStringLiteral("---trace---"), QStringLiteral("db_ExecScript: ") + hideDbPassword(sql), 10);
    ClearLastError();
    requireAdmin(QStringLiteral("db_ExecScript"));
    QString errText;
    try {
        if (ExecScript(m_connection->attachment(), m_dbPath, sql, errText))
            forgetIdCountersOf(m_dbId, QStringLiteral("db_ExecScript"));
        else
            LogError(QStringLiteral("db_ExecScript: ") + hideDbPassword(errText), true);
    } catch (const std::exception &e) {
        errText = messageOf(e);
        LogError(QStringLiteral("db_ExecScript: ") + hideDbPassword(errText), true);
    }
    return hideDbPassword(errText);
}
