#pragma once

#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"
#include "testsupport/seed/SeedBuilder.h"

#include "catalog/stock/Register.h"
#include "catalog/stock/WMat.h"
#include "common/ServerMethods.h"
#include "core/data/ProviderCalls.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/widgets/dnPageControl.h"
#include "platform/data/TField.h"

#include <QItemSelectionModel>
#include <memory>

// A script that leaves kept batch figures wrong, as a database of an earlier
// build may hold them: `update` runs as if the stock's own code wrote it. Only
// a direct attachment runs it; the server's console refuses it.
inline QString keptFiguresSpoiledBy(const QString &update)
{
    return QStringLiteral("set term ^ ;\nexecute block as declare done integer; begin "
                          "done = rdb$set_context('USER_TRANSACTION', 'WMAT_WRITER', 'stock'); %1; end^\n"
                          "set term ; ^\n")
        .arg(update);
}

// The stock view with its picker and commands on a real server of its own,
// made as a navigation window makes it on a node of the stock tree, logged in
// as the administrator. Each test gets a fresh database: the commands write.
class StockFrameTest : public ClientRuntimeTest
{
protected:
    virtual SeedBuilder knownRows() const = 0;

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        // The stock view with its picker and commands; the frame takes its kind
        // from the registry.
        if (!Forms().find(QStringLiteral("TfmWMat")))
            RegisterStockForms(Forms());
        server = std::make_unique<TestServer>();
        const QString spoiled = spoiledFigures();
        server->runScript(knownRows().script() + (spoiled.isEmpty() ? QString() : keptFiguresSpoiledBy(spoiled)));
        server->start();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
    }
    // An update that leaves the kept figures of the database wrong before the server starts; none by default.
    virtual QString spoiledFigures() const { return {}; }
    void TearDown() override
    {
        frame.reset();
        admin.reset();
        dataModule.reset();
        server.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // Where the frame stands and, for a picker, how it was opened.
    struct Opening
    {
        int frameWID = 0;
        bool byWHouse = true;
        bool picker = false;
        int pickMode = 0;
        DocContextRecord context;
    };

    // A warehouse node of the tree by warehouse (0: its root), or the root of
    // the goods tree.
    static Opening warehouseNode(int wid)
    {
        Opening opening;
        opening.frameWID = wid;
        return opening;
    }
    static Opening goodsRoot()
    {
        Opening opening;
        opening.byWHouse = false;
        return opening;
    }

    TfmWMat &open(const Opening &opening)
    {
        frame = std::make_unique<TfmWMat>();
        frame->setConnection(&own());
        frame->PickMode = opening.picker;
        frame->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        frame->SetByWarehouse(opening.byWHouse);
        frame->SetWarehouseID(opening.frameWID);
        if (opening.picker) {
            frame->setAddMatMode(opening.pickMode);
            frame->setDocContext(opening.context);
        }
        frame->DoRefresh(opening.byWHouse ? -opening.frameWID : 0, 1);
        frame->DoOpen(QVariant());
        frame->resize(900, 600);
        frame->show();
        frame->DoShow();
        return *frame;
    }

    // Makes the rows of goods `matids` of the main list its chosen rows.
    void chooseGoods(std::initializer_list<int> matids) { choose(*frame->grdMain, u"MATID", matids); }

    static void choose(TdnDBGrid &grid, QStringView keyField, std::initializer_list<int> keys)
    {
        TDataSet &rows = *grid.dataSet();
        const int key = rows.fieldByName(keyField)->index();
        grid.selectionModel()->clearSelection();
        for (int wanted : keys) {
            for (int row = 0; row < rows.recordCount(); ++row) {
                if (rows.valueAt(row, key).toInt() != wanted)
                    continue;
                const QModelIndex index = grid.model()->index(row, 0);
                grid.selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    // Rows of a query the administrator runs, as text.
    QList<QStringList> rows(const QString &sql)
    {
        return adminRows(*admin, sql);
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWMat> frame;
};
