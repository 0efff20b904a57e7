#pragma once

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/stock/Register.h"
#include "catalog/stock/WMat.h"
#include "kit/forms/FormRegistry.h"

#include <QApplication>
#include <memory>

// The stock view on the shared real server of the catalogue windows, opened
// as its navigation window opens it, and closed before the sessions are
// cleaned up.
class WMatTest : public CatalogSessionsTest
{
protected:
    void TearDown() override
    {
        frame.reset();
        CatalogSessionsTest::TearDown();
    }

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
        // The frame takes its kind from the registry.
        if (!Forms().find(QStringLiteral("TfmWMat")))
            RegisterStockForms(Forms());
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

    std::unique_ptr<TfmWMat> frame;
};
