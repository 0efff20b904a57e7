#pragma once

// The goods list on a real server, opened as the navigation window opens it
// (in its pick window or not) and driven as a user drives it.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "catalog/goods/fMaterials.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/widgets/ModalRunner.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <memory>
#include <optional>

class GoodsListTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(connection(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword,
                        QStringLiteral("127.0.0.1"), -1, false),
                  lrDone);
        InitProfile(connection());
        host.resize(760, 520);
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        list.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    // Opens the list on goods group `group` as the navigation window does; in
    // a pick window with `context` when it is a pick for a document.
    TfmMaterials &showList(int group, bool pickWindow = false,
                           const std::optional<DocContextRecord> &context = std::nullopt)
    {
        list = std::make_unique<TfmMaterials>();
        list->PickMode = pickWindow;
        list->OnDate = QDateTime(QDate(2024, 3, 10), QTime(12, 0));
        list->SetGrpID(group);
        host.layout()->addWidget(list.get());
        if (pickWindow)
            list->DoSomething();
        list->DoOpen(0);
        list->SetParam(0);
        if (context)
            list->setDocContext(*context);
        host.show();
        list->DoShow();
        return *list;
    }

    // Selects the rows of goods or groups `ids`, the first of them current.
    void selectIds(const QList<int> &ids)
    {
        QList<int> rows;
        for (const int id : ids) {
            ASSERT_TRUE(list->LocateRow(id)) << id;
            rows.append(list->cdsMaterials->recNo() - 1);
        }
        const auto *model = dynamic_cast<const DataSetRows *>(list->dbgMaterials->model());
        QItemSelectionModel &selection = *list->dbgMaterials->selectionModel();
        selection.setCurrentIndex(model->indexOfDataSetRow(rows.first(), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (const int row : rows.mid(1))
            selection.select(model->indexOfDataSetRow(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->UpdateActionList();
    }
    QList<int> shownIds() const
    {
        QList<int> ids;
        const int field = list->cdsMaterials->fieldByName(u"MATID")->index();
        for (int row = 0; row < list->cdsMaterials->recordCount(); ++row)
            ids.append(list->cdsMaterials->valueAt(row, field).toInt());
        return ids;
    }
    int currentId() const { return list->cdsMaterials->fieldByName(u"MATID")->asInteger(); }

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

    std::unique_ptr<TdmData> dataModule;
    QWidget host;
    std::unique_ptr<TfmMaterials> list;
};
