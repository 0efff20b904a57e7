#pragma once

// What the returns' tests share: a real server on their database, a
// logged-in session for the windows, and the database read and written
// behind their back.

#include "documents/returnout/tests/ReturnOutSeed.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/returnout/Register.h"
#include "kit/forms/FormRegistry.h"

#include <memory>

namespace returnout {

class ReturnOutTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(returnOutSeed()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
        if (!Forms().find(QStringLiteral("TfmWBReturnOut")))
            RegisterReturnOutForms(Forms());
    }
    void TearDown() override
    {
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    // The windows' session becomes that of `login`.
    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The rows of a statement as the administrator reads them, cells as text.
    QList<QStringList> rowsOf(const QString &sql) { return adminRows(*admin, sql); }
    QString valueOf(const QString &sql)
    {
        const QList<QStringList> rows = rowsOf(sql);
        return rows.isEmpty() ? QString() : rows.first().value(0);
    }
    // Runs a statement as the administrator.
    void run(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }

    // The kinds and amounts of the stock turns position `sourceid` caused, by batch.
    QList<QStringList> turnsOf(int sourceid)
    {
        return rowsOf(QStringLiteral("select posid, turntype, cast(amount as integer) from wmatturn "
                                     "where sourceid = %1 order by posid, turntype")
                          .arg(sourceid));
    }
    // The partner's balance after everything.
    double balanceOf(int kaid)
    {
        return valueOf(QStringLiteral("select saldo from sp_ka_saldo(%1, timestamp '2099-01-01 00:00')").arg(kaid))
            .toDouble();
    }
    QString postedMark(int wbillid)
    {
        return valueOf(QStringLiteral("select checked from waybilllist where wbillid = %1").arg(wbillid));
    }
    int docidOf(int wbillid)
    {
        return valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
};

} // namespace returnout
