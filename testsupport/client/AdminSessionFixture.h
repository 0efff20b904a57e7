#pragma once

#include "core/session/ClientData.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/AdminLogin.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <memory>

// Each test starts as a client just logged in: the staged client's texts
// loaded, and the administrator logged in through a data module on the
// suite's shared server. A derived SetUp calls this one under
// ASSERT_NO_FATAL_FAILURE, so that a failed login stops it there.
class AdminSessionTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(logInAsAdmin(own()), lrDone);
    }
    void TearDown() override
    {
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    std::unique_ptr<TdmData> dataModule;
};
