#pragma once

#include "testsupport/seed/SeedBuilder.h"
#include "testsupport/TestServer.h"

#include <gtest/gtest.h>

#include <QMap>

// A test suite whose tests share one running server, started before the first
// test and stopped after the last. `Base` is the suite's own fixture, if any.
template<typename Base = ::testing::Test>
class WithSharedTestServer : public Base
{
protected:
    static void SetUpTestSuite() { startSharedServer(); }
    // Starts the shared server over a test database that `seed` filled first,
    // with these values of section [main] of its settings.
    static void startSharedServer(const SeedBuilder &seed = {}, const QMap<QString, QString> &iniValues = {})
    {
        server = new TestServer;
        for (auto it = iniValues.begin(); it != iniValues.end(); ++it)
            server->setIniValue(it.key(), it.value());
        server->runScript(seed.script());
        server->start();
    }
    // Starts the shared server over the test database and a second one,
    // `twinDatabase`, both filled by `seed`: the same ids name the same rows
    // in each, as in two copies of one company's data.
    static void startSharedServerWithTwin(const SeedBuilder &seed)
    {
        server = new TestServer;
        server->runScript(seed.script());
        twinDatabase = server->addDatabase(QStringLiteral("twin.gdb"), QStringLiteral("Twin"));
        server->runScript(seed.script(), server->userDbPath(QStringLiteral("twin.gdb")));
        server->start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    static inline TestServer *server = nullptr;
    static inline int twinDatabase = -1;
};

using SharedTestServer = WithSharedTestServer<>;

// Some cases let a second session in through the database lock's expiry while
// the first waits inside its transaction: the server must not roll that
// transaction back as idle first.
inline const QMap<QString, QString> IdleBeyondTheLockExpiry{{QStringLiteral("ClientTrIdleTimeOut"), QStringLiteral("60000")}};
