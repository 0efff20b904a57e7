#pragma once

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "catalog/stock/WMat.h"
#include "common/ServerMethods.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"

#include <QApplication>
#include <memory>

// The stock view on a shared real server, opened as its navigation window
// opens it: the client's own session, a second administrator session for the
// reservations of another client, and both sessions' reservations dropped
// after each test.
class WMatTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    void TearDown() override
    {
        frame.reset();
        other->callServer(ServerMethods::Rsv_Delete, {-1});
        if (own().Connected())
            own().callServer(ServerMethods::Rsv_Delete, {-1});
        other.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }

    // Where the frame's navigation node stands.
    struct Node
    {
        int groupID = 0;
        bool byWHouse = true;
        bool groupsUnderWH = false;
        int frameWID = 0;
        bool drillDown = false;
    };

    // Makes the frame and shows it on `node` on `date`, as the navigation
    // window does with a node of the stock tree.
    TfmWMat &open(const Node &node, const QDateTime &date = QDateTime(QDate(2024, 3, 31), QTime(9, 0)))
    {
        frame = std::make_unique<TfmWMat>();
        frame->setConnection(&own());
        frame->SetOnDate(date);
        frame->SetByWarehouse(node.byWHouse);
        frame->SetGroupsUnderWarehouses(node.groupsUnderWH);
        frame->SetWarehouseID(node.frameWID);
        frame->DrillDown = node.drillDown;
        frame->DoRefresh(node.groupID, 1);
        frame->DoOpen(QVariant());
        frame->resize(900, 600);
        frame->show();
        frame->DoShow();
        return *frame;
    }

    // The text of the main grid's cell in `column` of the row of goods `matid`.
    QString cell(int matid, const char *column) const { return cellOf(*frame->grdMain, rowOf(matid), column); }

    int rowOf(int matid) const
    {
        TDataSet &rows = *frame->cdsView;
        const int key = rows.fieldByName(u"MATID")->index();
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, key).toInt() == matid)
                return row;
        }
        return -1;
    }

    static QString cellOf(const TdnDBGrid &grid, int row, const char *column)
    {
        const int section = grid.sectionOf(QString::fromLatin1(column));
        if (row < 0 || section < 0)
            return QStringLiteral("<none>");
        return grid.model()->index(row, section).data().toString();
    }

    // The goods ids of the main list, in its order.
    QList<int> listed() const
    {
        QList<int> ids;
        TDataSet &rows = *frame->cdsView;
        const int key = rows.fieldByName(u"MATID")->index();
        for (int row = 0; row < rows.recordCount(); ++row)
            ids.append(rows.valueAt(row, key).toInt());
        return ids;
    }

    static void reserve(TdnSocketConnection &session, int posid, int matid, int wid, bool visible, double amount)
    {
        ASSERT_GT(session.callServer(ServerMethods::Rsv_Add, {posid, matid, wid, visible ? 1 : 0, amount}).toInt(), 0);
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> other;
    std::unique_ptr<TfmWMat> frame;
};
