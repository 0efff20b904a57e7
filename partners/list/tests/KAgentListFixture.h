#pragma once

// What the partner list's tests share: a real server on a seeded database,
// the list opened in a logged-in session as a navigation window shows it,
// the message boxes answered by the test, and the database read behind the
// list's back.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "partners/Register.h"
#include "partners/list/fKAgent.h"

#include <QItemSelectionModel>
#include <memory>

// Users of the seeds: a clerk who may only look at partners, and a keeper
// who may change and delete them; neither may see balances. An auditor may
// look at partners and see their balances.
constexpr int Clerk = 42;
constexpr int Keeper = 43;
constexpr int Auditor = 44;
inline const QString ClerkPassword = QStringLiteral("clerk-secret");
inline const QString KeeperPassword = QStringLiteral("keeper-secret");
inline const QString AuditorPassword = QStringLiteral("auditor-secret");

inline void seedUsers(SeedBuilder &seed)
{
    seed.user(Clerk, QStringLiteral("clerk")).with(QStringLiteral("pass"), TestServer::passwordHash(ClerkPassword));
    seed.grant(Clerk, QStringLiteral("TfmKAgent"), SeedBuilder::View);
    seed.user(Keeper, QStringLiteral("keeper")).with(QStringLiteral("pass"), TestServer::passwordHash(KeeperPassword));
    seed.grant(Keeper, QStringLiteral("TfmKAgent"), SeedBuilder::View | SeedBuilder::Modify | SeedBuilder::Delete);
    seed.user(Auditor, QStringLiteral("auditor")).with(QStringLiteral("pass"), TestServer::passwordHash(AuditorPassword));
    seed.grant(Auditor, QStringLiteral("TfmKAgent"), SeedBuilder::View);
    seed.grant(Auditor, QStringLiteral("f_ShowBallance"), SeedBuilder::View);
}

// The partner list on the suite's server.
template<typename Suite>
class KAgentListTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(Suite::seed()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        if (!Forms().find(QStringLiteral("TfmKAgent")))
            RegisterPartnerForms(Forms());
    }
    void TearDown() override
    {
        list.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(own(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(own());
    }

    // The list shown as the navigation window shows it, on `date`, with `tag`
    // (a picker's), in a pick window when `picker`.
    TfmKAgent &open(const QDate &date = QDate(2024, 3, 31), int tag = 0, bool picker = false)
    {
        list = std::make_unique<TfmKAgent>();
        list->setConnection(&own());
        list->setTag(tag);
        list->PickMode = picker;
        list->SetOnDate(QDateTime(date, QTime(9, 0)));
        if (picker)
            list->DoSomething();
        list->DoOpen(QVariant());
        list->resize(900, 600);
        list->show();
        list->DoShow();
        return *list;
    }
    // The list on a kind node of the navigation tree: 1 every kind, 2-5 kinds 0-3.
    TfmKAgent &openOnKind(int node, const QDate &date = QDate(2024, 3, 31))
    {
        TfmKAgent &shown = open(date);
        shown.DoRefresh(node, TfmKAgent::rcKindNode);
        return shown;
    }

    // The partners listed, by name, in the order shown.
    QStringList names() const
    {
        QStringList shown;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            shown.append(rows.valueAt(row, rows.fieldByName(u"name")->index()).toString());
        return shown;
    }
    // The text of the list's cell in the row of partner `kaid`.
    QString cellOf(int kaid, const char *column) const
    {
        const int row = rowOf(kaid);
        const int section = list->grdMain->sectionOf(QString::fromLatin1(column));
        if (row < 0 || section < 0)
            return QStringLiteral("<none>");
        const auto *rows = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        return rows->indexOfDataSetRow(row, section).data().toString();
    }
    int rowOf(int kaid) const
    {
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(u"kaid")->index()).toInt() == kaid)
                return row;
        }
        return -1;
    }
    // Selects the rows of `ids` as ctrl-clicks do; the last one is focused.
    void select(const QList<int> &ids)
    {
        list->grdMain->clearSelection();
        const auto *rows = dynamic_cast<const DataSetRows *>(list->grdMain->model());
        for (const int id : ids) {
            list->grdMain->selectionModel()->setCurrentIndex(rows->indexOfDataSetRow(rowOf(id), 0),
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        list->UpdateActionList();
    }

    // Answers the questions in turn (none left: No); a plain message gets OK.
    void answer(QList<int> answers)
    {
        shell.onMessage = [this, answers](const MessageDlgRequest &request) mutable {
            messages.append(request);
            if (request.buttons == mdbOk)
                return int(mrOk);
            return answers.isEmpty() ? int(mrNo) : answers.takeFirst();
        };
    }

    // What the administrator reads of partner `kaid`; none when it is gone.
    std::unique_ptr<TdnClientDataSet> partner(int kaid)
    {
        return OpenProvider(*admin, QStringLiteral("pKAgent_Get"), {{QStringLiteral("kaid"), kaid}});
    }
    bool exists(int kaid) { return !partner(kaid)->isEmpty(); }
    bool isArchived(int kaid) { return partner(kaid)->fieldByName(u"archived")->asInteger() == 1; }
    int defaultEnterprise()
    {
        const auto found = OpenProvider(*admin, QStringLiteral("pKAgent_GetDefEnt"));
        return found->isEmpty() ? 0 : found->fieldByName(u"kaid")->asInteger();
    }
    // Plain SQL as the administrator, for what no provider does.
    void run(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->execute();
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmKAgent> list;
};
