#pragma once

#include "core/data/dnSocketConnection.h"
#include "core/session/LoginSession.h"
#include "testsupport/TestServer.h"

// Logs the test server's administrator in through `connection` as the
// client's own login does, on the default database.
inline LoginResult logInAsAdmin(TdnSocketConnection &connection)
{
    return Login(connection, ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"), -1,
                 false);
}
