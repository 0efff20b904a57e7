#pragma once

#include <QString>
#include <functional>
#include <optional>

class SessionMethods;
class SessionState;

// The administration of the provider tree and texts.
class ProviderAdminCalls
{
public:
    explicit ProviderAdminCalls(SessionState &state) : m_state(state) {}
    void registerMethods(SessionMethods &methods);

private:
    std::optional<int> GetMaxProvID();
    int AddProvider(int id, const QString &name, int pid, int isGroup, int isNew);
    int DropProvider(int id);
    int ModifyProvText(int id, const QString &text);
    QString GetProvText(int id);

    // Runs `work` while this session alone works on the provider tables; when
    // another session holds them too long, only records that.
    void withProviderTables(const QString &method, const std::function<void()> &work);
    void copyToOwnTree(int id, const QString &name, int pid, int isGroup);

    SessionState &m_state;
};
