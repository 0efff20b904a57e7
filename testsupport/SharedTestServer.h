#pragma once

#include "testsupport/seed/SeedBuilder.h"
#include "testsupport/TestServer.h"

#include <gtest/gtest.h>

// A test suite whose tests share one running server, started before the first
// test and stopped after the last. `Base` is the suite's own fixture, if any.
template<typename Base = ::testing::Test>
class WithSharedTestServer : public Base
{
protected:
    static void SetUpTestSuite() { startSharedServer(); }
    // Starts the shared server over a test database that `seed` filled first.
    static void startSharedServer(const SeedBuilder &seed = {})
    {
        server = new TestServer;
        server->runScript(seed.script());
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static inline TestServer *server = nullptr;
};

using SharedTestServer = WithSharedTestServer<>;
