#pragma once

#include "catalog/tests/CatalogDialogFixture.h"

#include "catalog/goods/fMaterials.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QSignalSpy>

// The goods list on a real server, logged in as the administrator, shown on
// the goods node of a navigation window; the test tells it what to show.
class GoodsListTest : public CatalogDialogTest<TfmMaterials>
{
protected:
    void SetUp() override
    {
        CatalogDialogTest<TfmMaterials>::SetUp();
        logInAs(TestServer::AdminLogin, TestServer::AdminPassword);
    }

    TfmMaterials &open()
    {
        dialog = std::make_unique<TfmMaterials>();
        dialog->setConnection(&own());
        dialog->SetOnDate(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        dialog->DoOpen(QVariant());
        dialog->resize(900, 600);
        dialog->show();
        dialog->DoShow();
        return *dialog;
    }

    // The goods list showing `mode` with `id` as the navigation window asks.
    TfmMaterials &openOn(int id, int mode)
    {
        TfmMaterials &list = open();
        list.DoRefresh(id, mode);
        return list;
    }

    // The ids of the list's rows in the order shown.
    static QList<int> shownIds(const TfmMaterials &list)
    {
        QList<int> ids;
        const TdnClientDataSet &rows = *list.cdsMaterials;
        const int key = rows.fieldByName(u"MATID")->index();
        for (int row = 0; row < rows.recordCount(); ++row)
            ids.append(rows.valueAt(row, key).toInt());
        return ids;
    }

    static int focusedId(const TfmMaterials &list)
    {
        const std::optional<TfmMaterials::Row> row = list.FocusedRow();
        return row ? row->MatID : 0;
    }

    // Selects the rows of `ids` in the grid, in that order, as ctrl-clicks do.
    static void select(TfmMaterials &list, const QList<int> &ids)
    {
        list.dbgMaterials->clearSelection();
        const auto *rows = dynamic_cast<const DataSetRows *>(list.dbgMaterials->model());
        const QList<int> shown = shownIds(list);
        for (const int id : ids) {
            const QModelIndex index = rows->indexOfDataSetRow(int(shown.indexOf(id)), 0);
            list.dbgMaterials->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The goods group a goods item is in now, as the server has it; -1 for none.
    int groupOf(int matid)
    {
        const auto goods = OpenProvider(own(), QStringLiteral("pMaterials_GetName"), {{QStringLiteral("matid"), matid}});
        const TField *group = goods->fieldByName(u"grpid");
        return group->isNull() ? -1 : group->asInteger();
    }
};
