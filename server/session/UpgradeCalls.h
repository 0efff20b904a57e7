#pragma once

#include <QString>

class AdminCalls;
class SessionMethods;
class SessionState;

// The upgrade of the connected database to a newer version, step by step
// from the server's upgrade scripts, and the administrator's own scripts.
class UpgradeCalls
{
public:
    // The upgrade backs the database up first, as the administration does.
    UpgradeCalls(SessionState &state, AdminCalls &admin) : m_state(state), m_admin(admin) {}
    void registerMethods(SessionMethods &methods);

private:
    QString db_CheckVersion();
    int db_DoUpdate(const QString &version);
    QString db_ExecScript(const QString &sql);

    int upgradeDatabase(const QString &version);
    bool backupBeforeUpgrade(const QString &storedVersion);
    bool runUpgradeStep(const QString &version, const QString &updDir);
    bool runUpgradeScript(const QString &script, const QString &failureText);

    SessionState &m_state;
    AdminCalls &m_admin;
};
