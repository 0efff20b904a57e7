/*
 * Seeds a small company database, starts one server over it for the whole suite, and gives the
 * tests ways to log in, have another database made and read rows back. createDatabase takes a
 * logged-in administrator's connection and answers an id, which adminOf turns into a connection to
 * that new database. The two share NewAdminPassword, so adminOf fits the databases createDatabase
 * made. The helpers use the suite's shared server, so they work only between its set-up and its
 * tear-down.
 */
#pragma once

#include "common/ServerMethods.h"
#include "core/data/dnClientDataSet.h"
#include "core/data/dnSocketConnection.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QDate>
#include <QVariantList>
#include <memory>

// A shared server whose test database (the source of the moves) holds goods
// on hand from two suppliers in two currencies, and money in a cash desk.
class WizardServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static inline const QString NewAdminPassword = QStringLiteral("new-admin-pw");
    static inline const QDate SeedDay{2026, 3, 2};

    // Hides the base's SetUpTestSuite, so it has to start the shared server itself; the inherited
    // TearDownTestSuite still ends it.
    static void SetUpTestSuite()
    {
        SeedBuilder seed;
        seed.baseCurrency(1, QStringLiteral("Hryvnia"), QStringLiteral("UAH"));
        seed.currency(2, QStringLiteral("Dollar"), QStringLiteral("USD"));
        seed.rate(2, SeedDay, 27.5);
        seed.measure(1, QStringLiteral("piece"), QStringLiteral("pc"));
        seed.goods(10, QStringLiteral("Nails"));
        seed.goods(11, QStringLiteral("Bolts"));
        seed.supplier(20, QStringLiteral("Alpha"));
        seed.supplier(21, QStringLiteral("Beta"));
        // Rows refer to each other by id: position 1000 belongs to waybill 100 and goods 10. Goods
        // 10 comes in from suppliers 20 and 21, and goods 11 comes on waybill 100 and again on
        // 102, whose currency is 2.
        seed.waybill(100, 1, SeedDay, 20);
        seed.position(1000, 100, 10, 5, 12);
        seed.position(1001, 100, 11, 3, 7.5);
        seed.row(QStringLiteral("serials")).with({{"sid", 1}, {"posid", 1000}, {"serialno", QStringLiteral("SN-1")}});
        seed.row(QStringLiteral("waybilldetap"))
            .with({{"posid", 1001}, {"producer", QStringLiteral("Maker")}, {"certnum", QStringLiteral("C-7")}});
        seed.waybill(101, 1, SeedDay, 21);
        seed.position(1010, 101, 10, 2, 12);
        // onvalue repeats the rate seeded for currency 2 on the same day, 27.5, so the two change
        // together.
        seed.waybill(102, 1, SeedDay, 20).with({{"currid", 2}, {"onvalue", 27.5}});
        seed.position(1020, 102, 11, 4, 2.25);
        for (const int wbillid : {100, 101, 102})
            seed.arrive(wbillid);
        seed.cashDesk(1, QStringLiteral("Main desk"));
        seed.payment(500, 1, SeedDay, 20, 150).with("cashid", 1);
        startSharedServer(seed);
    }

    static std::unique_ptr<TdnSocketConnection> admin()
    {
        return logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }

    // A new database made by the server, as the wizard has it made; its id.
    static int createDatabase(TdnSocketConnection &admin, const QString &fileName)
    {
        return admin.callServer(ServerMethods::db_Create, {fileName, fileName, 0, NewAdminPassword}).toInt();
    }

    // A connection logged in to database `dbid` as its administrator.
    static std::unique_ptr<TdnSocketConnection> adminOf(int dbid)
    {
        auto connection = connectTo(*server);
        // A negative id means the login was refused. EXPECT_GE records that without leaving the
        // function, so the connection is returned either way.
        const int userId = connection->login(TestServer::AdminLogin, NewAdminPassword, dbid, 0);
        EXPECT_GE(userId, 0) << "the administrator of the new database logs in with the password it was given";
        return connection;
    }

    // The rows of a query of the administrator's console.
    static QList<QVariantList> rowsOf(TdnSocketConnection &connection, const QString &sql)
    {
        auto query = dataSet(connection, QStringLiteral("pSQL"));
        // The statement goes in as the macro "sql" and has to be set before open() runs the query.
        // A query without rows gives an empty list.
        query->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        query->open();
        QList<QVariantList> rows;
        for (query->first(); !query->eof(); query->next()) {
            QVariantList values;
            for (int i = 0; i < query->fieldCount(); ++i)
                values.append(query->field(i)->value());
            rows.append(values);
        }
        return rows;
    }

    static QString userDb(const QString &fileName) { return server->userDbPath(fileName); }
};
