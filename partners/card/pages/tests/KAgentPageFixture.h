#pragma once

#include "partners/card/pages/tests/KAgentTestHost.h"

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/session/LoginSession.h"

#include <QTest>
#include <memory>

// A page unit of the partner card in the stand-in card, on a shared real
// server, with the administrator logged in on the test's own session.
template<typename Unit>
class KAgentPageTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        openCard(own());
    }
    void TearDown() override
    {
        host.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // A new card on `connection`, shown and active, its unit `page`.
    void openCard(TdnSocketConnection &connection)
    {
        host.reset();
        host = std::make_unique<KAgentTestHost>(connection);
        page = &host->addUnit<Unit>();
        host->setCaptions();
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<KAgentTestHost> host;
    Unit *page = nullptr;
};
