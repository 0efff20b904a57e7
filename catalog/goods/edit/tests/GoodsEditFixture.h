#pragma once

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "catalog/goods/edit/GoodsListRows.h"
#include "core/data/ProviderCalls.h"

#include <QStringList>
#include <memory>

// The goods list's commands on a shared real server, as the administrator,
// with every message box recorded and answered by the test.
class GoodsEditTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        admin.reset();
        ClientRuntimeTest::TearDown();
    }

    // Answers the message boxes in turn: a question gets the next of `answers`
    // (none left: No), a plain message OK.
    void answerQuestions(QList<int> answers)
    {
        shell.onMessage = [this, answers](const MessageDlgRequest &request) mutable {
            messages.append(request);
            if (request.buttons == mdbOk)
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        };
    }

    static GoodsListRow goodsRow(int matid, const QString &name)
    {
        GoodsListRow row;
        row.matid = matid;
        row.name = name;
        return row;
    }
    static GoodsListRow subgroupRow(int grpid, const QString &name)
    {
        GoodsListRow row = goodsRow(grpid, name);
        row.mtype = 0;
        return row;
    }

    // The first field of the first row of a select, run by the administrator.
    int count(const QString &sql)
    {
        auto query = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        query->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        query->open();
        return query->field(0)->asInteger();
    }
    void run(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }
    bool exists(int matid) { return count(QStringLiteral("select count(*) from materials where matid = %1").arg(matid)) == 1; }

    std::unique_ptr<TdnSocketConnection> admin;
};
