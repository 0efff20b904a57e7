#pragma once

#include "testsupport/TestServer.h"

#include <gtest/gtest.h>

// A test suite whose tests share one running server, started before the first
// test and stopped after the last.
class SharedTestServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new TestServer;
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static inline TestServer *server = nullptr;
};
