#pragma once

// What the journal's tests share: a real server on their database, the
// journal opened in a logged-in session as a navigation window shows it, and
// the database read behind the journal's back.

#include "documents/journal/tests/JournalSeed.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/Register.h"
#include "documents/waybillin/Register.h"
#include "documents/waybillout/Register.h"
#include "documents/waybillout/WaybillOut.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "kit/search/dnDBLookupCombo.h"
#include "platform/data/TDataSource.h"
#include "kit/search/vtPeriod.h"

#include <memory>

namespace journal {

// The outgoing waybills journal on the suite's server.
class JournalTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(journalSeed()); }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        admin = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        ASSERT_EQ(Login(own(), ltUser, TestServer::AdminLogin, TestServer::AdminPassword, QStringLiteral("127.0.0.1"),
                        -1, false),
                  lrDone);
        InitProfile(own());
        if (!Forms().find(QStringLiteral("TfmWaybillOut"))) {
            RegisterWaybillOutJournal(Forms());
            RegisterWaybillInJournal(Forms());
            RegisterWBReestrForms(Forms());
        }
    }
    void TearDown() override
    {
        list.reset();
        admin.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &own() { return dataModule->SConnection(); }

    // The journal shown as the navigation window shows it, on March 2024.
    TfmWaybillOut &open()
    {
        list = std::make_unique<TfmWaybillOut>();
        list->setConnection(&own());
        list->SetOnDate(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        list->DoOpen(QVariant());
        list->panFilter->prdMain->setPeriodType(ptMonth);
        list->resize(1000, 700);
        list->show();
        list->DoShow();
        return *list;
    }
    void setPeriod(const QDate &from, const QDate &to)
    {
        list->panFilter->prdMain->setPeriodType(ptCustom);
        list->panFilter->prdMain->SetFromDate(QDateTime(from, QTime(0, 0)));
        list->panFilter->prdMain->SetToDate(QDateTime(to, QTime(0, 0)));
        list->DoRefresh(0, 0);
    }
    void setPartner(int kaid)
    {
        if (!list->panFilter->cdsKAgent->isActive())
            list->panFilter->cdsKAgent->open();
        list->panFilter->lcbKAgent->SetKeyValue(kaid);
        list->DoRefresh(0, 0);
    }

    // The documents listed, by key, in the list's order.
    QList<int> listed() const
    {
        QList<int> keys;
        const TdnClientDataSet &rows = *list->cdsMain;
        for (int row = 0; row < rows.recordCount(); ++row)
            keys.append(rows.valueAt(row, rows.fieldByName(u"wbillid")->index()).toInt());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The text of the grid's cell in the dataset row where `keyField` is `key`.
    static QString cellOf(const GridView &grid, const TDataSet &rows, const char *keyField, int key, const char *column)
    {
        const auto *model = dynamic_cast<const DataSetRows *>(grid.model());
        const int section = grid.sectionOf(QString::fromLatin1(column));
        for (int row = 0; row < rows.recordCount(); ++row) {
            if (rows.valueAt(row, rows.fieldByName(QString::fromLatin1(keyField))->index()).toInt() == key)
                return section < 0 ? QStringLiteral("<no column>") : model->indexOfDataSetRow(row, section).data().toString();
        }
        return QStringLiteral("<no row>");
    }
    // The first value of a statement run as the administrator.
    QVariant valueOf(const QString &sql)
    {
        auto statement = ProviderDataSet(*admin, QStringLiteral("pSQL"));
        statement->Macros().createParam(TFieldType::String, QStringLiteral("sql")).setValue(sql);
        statement->open();
        return statement->isEmpty() ? QVariant() : statement->field(0)->value();
    }
    int docidOf(int wbillid)
    {
        return valueOf(QStringLiteral("select docid from waybilllist where wbillid = %1").arg(wbillid)).toInt();
    }
    // Answers Yes to every question; a plain message gets OK.
    void answerYes()
    {
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons == mdbOk ? int(mrOk) : int(mrYes);
        };
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TdnSocketConnection> admin;
    std::unique_ptr<TfmWaybillOut> list;
};

} // namespace journal
