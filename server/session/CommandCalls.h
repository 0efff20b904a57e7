#pragma once

#include <QString>
#include <QVariant>

class SessionMethods;
class SessionState;

// Server commands (backup file list, exclusive mode, debug level, system
// information), the server log, notifications and the user's activity.
class CommandCalls
{
public:
    explicit CommandCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    QVariant Command(int code, const QVariant &params, QVariant &output);
    QVariant listBackupFiles(const QString &mask, QVariant &output);
    QVariant setExclusiveMode(const QVariant &params);
    QVariant debugLevel(const QVariant &params);
    QString systemInformation() const;
    QString stat_GetLog();
    void q_Add(int type, const QVariant &param);
    void usr_SetActivity(int funId);

    SessionState &m_state;
};
