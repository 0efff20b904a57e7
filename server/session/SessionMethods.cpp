/*
 * Stores an access rule beside each method's handler and checks it before the method table sees
 * the call. Both ways of adding a method end in a rule, and dispatch compares the rule's answer
 * with the caller's access, so it relies on the Access values being ordered from lowest to
 * highest.
 */
#include "server/session/SessionMethods.h"

using rpc::ErrorCategory;

void SessionMethods::add(QLatin1StringView name, Access access, QList<rpc::ArgKind> args, rpc::Handler handler)
{
    const AccessRule fixed = [access](const rpc::Request &) { return access; };
    add(name, fixed, std::move(args), std::move(handler));
}

void SessionMethods::add(QLatin1StringView name, AccessRule access, QList<rpc::ArgKind> args, rpc::Handler handler)
{
    m_access.insert(name, std::move(access));
    m_table.add(name, std::move(args), std::move(handler));
}

// An unknown method needs a login: before it, nobody learns which names exist.
Access SessionMethods::neededFor(const rpc::Request &request) const
{
    const auto rule = m_access.constFind(request.method);
    return rule == m_access.cend() ? Access::LoggedIn : (*rule)(request);
}

rpc::Answer SessionMethods::dispatch(const rpc::Request &request, Access granted) const
{
    const Access needed = neededFor(request);
    // The caller's own level picks the refusal: a PasswordChange caller asking for a LoggedIn
    // method gets NotLoggedIn, a LoggedIn caller asking for an Admin method gets AccessDenied.
    if (needed > granted && granted == Access::BeforeLogin)
        return rpc::Answer::failure(request.id, ErrorCategory::NotLoggedIn,
                                    QStringLiteral("%1: log in first").arg(request.method));
    if (needed > granted && granted == Access::PasswordChange)
        return rpc::Answer::failure(request.id, ErrorCategory::NotLoggedIn,
                                    QStringLiteral("%1: set a password and log in with it first").arg(request.method));
    if (needed > granted)
        return rpc::Answer::failure(request.id, ErrorCategory::AccessDenied,
                                    QStringLiteral("%1: only the administrator may do this").arg(request.method));
    return m_table.dispatch(request);
}
