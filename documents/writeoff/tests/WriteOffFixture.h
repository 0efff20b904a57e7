#pragma once

// What the write-off tests share: a real server on their database, sessions
// of the administrator and of the users with fewer rights, and the database
// read behind the forms' backs.

#include "documents/writeoff/tests/WriteOffSeed.h"
#include "testsupport/client/AdminSessionFixture.h"
#include "testsupport/client/ClientConnections.h"

#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/writeoff/Register.h"
#include "kit/forms/FormRegistry.h"

#include <functional>
#include <memory>

namespace writeoff {

class WriteOffTest : public AdminSessionTest
{
protected:
    static void SetUpTestSuite() { startSharedServer(writeOffSeed()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AdminSessionTest::SetUp());
        InitProfile(own());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        if (!Forms().find(QStringLiteral("TfmWriteOff")))
            RegisterWriteOffForms(Forms());
    }
    void TearDown() override
    {
        admin.reset();
        AdminSessionTest::TearDown();
    }

    // The forms' session becomes that of user `login`.
    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }
    // The header of an unsaved (`isNew`: with its kind) or stored write-off,
    // as its save writes it.
    static ProviderParams headerOf(int wbillid, const QString &num, const QDateTime &ondate, int checked, bool isNew)
    {
        ProviderParams params{{QStringLiteral("wbillid"), wbillid}, {QStringLiteral("num"), num},
                              {QStringLiteral("defnum"), 0},        {QStringLiteral("ondate"), ondate},
                              {QStringLiteral("checked"), checked},  {QStringLiteral("deleted"), 0},
                              {QStringLiteral("summall"), 0},        {QStringLiteral("notes"), QString()}};
        for (const char *empty : {"received", "kaid", "currid", "personid", "attnum", "reason", "attdate", "todate", "nds"})
            params.append({QString::fromLatin1(empty), QVariant()});
        if (isNew)
            params.append({QStringLiteral("wtype"), WriteOffKind});
        return params;
    }
    // What the server answered when it refused `calls`, run in one
    // transaction of `session`; empty when it took them.
    static QString refusalOf(TdnSocketConnection &session, const std::function<void()> &calls)
    {
        try {
            RunInTransaction(session, calls);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
    // The first value of a statement run as the administrator.
    QVariant valueOf(const QString &sql)
    {
        const QList<QStringList> rows = adminRows(*admin, sql);
        return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : QVariant(rows.first().first());
    }
    // Each row of a statement as its values joined by " ".
    QStringList rowsOf(const QString &sql)
    {
        QStringList lines;
        for (const QStringList &row : adminRows(*admin, sql))
            lines.append(row.join(u' '));
        return lines;
    }
    // The document's turns as "batch source type amount", in their order.
    QStringList turnsOf(int wbillid)
    {
        return rowsOf(QStringLiteral("select t.posid, t.sourceid, t.turntype, cast(t.amount as integer) from wmatturn t "
                                     "join waybilldet d on d.posid = t.sourceid where d.wbillid = %1 "
                                     "order by t.posid, t.turnid")
                          .arg(wbillid));
    }
    // Answers Yes to every question; a plain message gets OK.
    void answerYes()
    {
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(mrYes);
        };
    }

    std::unique_ptr<TdnSocketConnection> admin;
};

} // namespace writeoff
