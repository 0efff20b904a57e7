#pragma once

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

#include <memory>

// A catalogue window on a shared real server: the client's own session, a
// second administrator session for reservations of another client, and the
// reservations of both dropped after each test.
class CatalogSessionsTest : public WithSharedTestServer<ClientRuntimeTest>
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
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }

    // An administrator's session on the twin database, for a suite started with one.
    static std::unique_ptr<TdnSocketConnection> twinSession()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword, twinDatabase);
    }

    // A temporary reservation of `session` as a position dialog makes it.
    static void reserve(TdnSocketConnection &session, int posid, int matid, int wid, bool visible, double amount)
    {
        ASSERT_GT(session.callServer(ServerMethods::Rsv_Add, {posid, matid, wid, visible ? 1 : 0, amount}).toInt(), 0);
    }

    // The text of `grid`'s cell in `row` and `column`; "<none>" where there is no such cell.
    static QString cellOf(const TdnDBGrid &grid, int row, const char *column)
    {
        const int section = grid.sectionOf(QString::fromLatin1(column));
        if (row < 0 || section < 0)
            return QStringLiteral("<none>");
        return grid.model()->index(row, section).data().toString();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
};

// A catalogue dialog on the shared server; the dialog is closed before the
// sessions are cleaned up.
template<typename Dialog>
class CatalogDialogTest : public CatalogSessionsTest
{
protected:
    void TearDown() override
    {
        dialog.reset();
        CatalogSessionsTest::TearDown();
    }

    std::unique_ptr<Dialog> dialog;
};
