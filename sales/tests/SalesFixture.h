#pragma once

// What the sales tests share: a real server on their database, a logged-in
// session with the sales forms registered, and the database read behind the
// forms' back.

#include "sales/tests/SalesSeed.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/waybillout/Register.h"
#include "kit/forms/FormRegistry.h"
#include "sales/Register.h"

#include <memory>

namespace sales {

class SalesTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(salesSeed()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        if (!Forms().find(QStringLiteral("TfmAccOut")))
            RegisterSalesForms(Forms());
    }
    void TearDown() override
    {
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The first value of a statement run as the administrator.
    QVariant valueOf(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    int count(const QString &table, const QString &condition)
    {
        return valueOf(QStringLiteral("select count(*) from %1 where %2").arg(table, condition)).toInt();
    }
    // Answers Yes (or OK) to every question, keeping what was asked.
    void answerYes()
    {
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(mrYes);
        };
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
};

} // namespace sales
