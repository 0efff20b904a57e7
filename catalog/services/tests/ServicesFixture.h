#pragma once

// What the services list's tests share: a real server with a small tree of
// service groups, the list shown as the navigation window or a picker shows
// it, and the server read behind the list's back.

#include "catalog/tests/CatalogDialogFixture.h"
#include "catalog/services/tests/ServicesSeed.h"

#include "catalog/Register.h"
#include "catalog/services/fServices.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"

#include <QItemSelectionModel>
#include <optional>

namespace services_test {

// The services list on the shared server, logged in as the administrator.
class ServicesListTest : public CatalogDialogTest<TfmServices>
{
protected:
    static void SetUpTestSuite() { startSharedServer(serviceRows()); }

    void SetUp() override
    {
        CatalogDialogTest<TfmServices>::SetUp();
        logInAsAdmin();
        if (!Forms().find(QStringLiteral("TfmServices")))
            RegisterCatalogForms(Forms());
    }

    // The list as the navigation window shows it for group `group` (0: the
    // services node); in a pick window, for a document when given `context`.
    TfmServices &showList(int group, bool pickWindow = false,
                          const std::optional<DocContextRecord> &context = std::nullopt, bool drillDown = false)
    {
        dialog = std::make_unique<TfmServices>();
        TfmServices &list = *dialog;
        list.setConnection(&own());
        list.PickMode = pickWindow;
        list.DrillDown = drillDown;
        list.SetOnDate(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
        if (pickWindow)
            list.DoSomething();
        list.DoOpen(QVariant());
        list.SetParam(0);
        if (context)
            list.setDocContext(*context);
        list.resize(800, 560);
        list.show();
        list.DoShow();
        list.DoRefresh(group, group > 0 ? TfmServices::rcGroup : TfmServices::rcRoot);
        return list;
    }

    // Selects the rows of `ids` in that order, as ctrl-clicks do; the last is focused.
    void selectIds(const QList<int> &ids)
    {
        TfmServices &list = *dialog;
        list.grdMain->clearSelection();
        const auto *rows = dynamic_cast<const DataSetRows *>(list.grdMain->model());
        const QList<int> shown = list.ShownIds();
        for (const int id : ids) {
            const QModelIndex index = rows->indexOfDataSetRow(int(shown.indexOf(id)), 0);
            list.grdMain->selectionModel()->setCurrentIndex(index,
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list.UpdateActionList();
    }

    std::optional<int> focusedId() const
    {
        const auto row = dialog->FocusedRow();
        return row ? std::optional<int>(row->svcid) : std::nullopt;
    }

    // The group service `svcid` is in, as the server has it now.
    int groupOf(int svcid)
    {
        const auto service = OpenProvider(own(), QStringLiteral("pSvc_Get"), {{QStringLiteral("svcid"), svcid}});
        return service->fieldByName(u"pid")->asInteger();
    }
    bool exists(int svcid)
    {
        return !OpenProvider(own(), QStringLiteral("pSvc_Get"), {{QStringLiteral("svcid"), svcid}})->isEmpty();
    }
    void moveBack(const QList<int> &ids, int group)
    {
        for (const int id : ids)
            ExecuteProvider(own(), QStringLiteral("pSvcGroup_UpdParent"),
                            {{QStringLiteral("svcid"), id}, {QStringLiteral("pid"), group}});
    }

    // Answers every question with `answer`; plain messages with OK.
    void answerQuestions(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : answer;
        };
    }
};

} // namespace services_test
