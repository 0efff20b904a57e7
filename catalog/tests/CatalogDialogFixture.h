#pragma once

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"

#include <memory>

// A catalogue dialog on a shared real server: the client's own session, a
// second administrator session for reservations of another client, and the
// reservations of both dropped after each test.
template<typename Dialog>
class CatalogDialogTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        other->callServer(ServerMethods::Rsv_Delete, {-1});
        if (own().Connected())
            own().callServer(ServerMethods::Rsv_Delete, {-1});
        dialog.reset();
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<Dialog> dialog;
};
