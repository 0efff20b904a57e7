#pragma once

#include "platform/rpc/MethodTable.h"

#include <QHash>
#include <QLatin1StringView>
#include <functional>

// Who may call a session method: anyone (the calls a login needs), a user
// logged in only to set a first password, any logged-in user, or only the
// administrator. Each level includes the ones before it.
enum class Access { BeforeLogin, PasswordChange, LoggedIn, Admin };

// The access a call needs when it depends on the call's arguments.
using AccessRule = std::function<Access(const rpc::Request &request)>;

// The session's methods by name, each declaring the access it needs beside
// its argument kinds. A call the caller's access does not reach is refused
// here, before its arguments are looked at; everything else is dispatched by
// the method table.
class SessionMethods
{
public:
    void add(QLatin1StringView name, Access access, QList<rpc::ArgKind> args, rpc::Handler handler);
    void add(QLatin1StringView name, AccessRule access, QList<rpc::ArgKind> args, rpc::Handler handler);
    // `granted` is the access of the session's caller.
    rpc::Answer dispatch(const rpc::Request &request, Access granted) const;
    const rpc::MethodTable &table() const { return m_table; }

private:
    Access neededFor(const rpc::Request &request) const;

    rpc::MethodTable m_table;
    QHash<QString, AccessRule> m_access;
};
