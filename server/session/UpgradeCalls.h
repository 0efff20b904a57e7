#pragma once

#include <QString>
#include <QStringList>

class QDir;

class AdminCalls;
class SessionMethods;
class SessionState;

// The upgrade of the connected database to the server's own version, step by
// step from the server's upgrade scripts, ending with the code of the build
// made again; and the administrator's own scripts.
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
    bool runUpgradeSteps(const QStringList &steps, const QDir &updDir);
    bool makeCodeAgain(const QString &code, const QString &path);
    bool runAfterCodeFiles(const QStringList &steps, const QDir &updDir);
    bool runUpgradeFile(const QString &path);
    bool readUpgradeFile(const QString &path, QString &text);
    static QString failureIn(const QString &path);
    bool markVersion(const QString &version);
    bool runUpgradeScript(const QString &script, const QString &failureText);

    SessionState &m_state;
    AdminCalls &m_admin;
};
