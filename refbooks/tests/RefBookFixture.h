#pragma once

// Reference books on a real server, driven as a user drives them: a list
// opened as the navigation window opens it, its dialogs answered through the
// modal runner, what was stored read back by another session.

#include "testsupport/SharedTestServer.h"
#include "testsupport/client/ClientConnections.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/FormRegistry.h"
#include "kit/grid/dnDBGrid.h"
#include "kit/model/DataSetRows.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "refbooks/Register.h"
#include "refbooks/dialogs/RefBookDialog.h"
#include "refbooks/frames/RefBookList.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

class RefBookOnServer : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    // The rows a suite's server starts with, after the functions of the
    // books, which the navigation tree's data gives a real database.
    static void startServer(const SeedBuilder &seed)
    {
        SeedBuilder functions;
        for (const char *className : {"TfmMeasures", "TfmAccountType", "TfmCashDesks", "TfmChargeType", "TfmCountries",
                                      "TfmWhouse", "TfmPriceTypes", "TfmTaxes", "TfmEqType"})
            functions.grant(0, QLatin1StringView(className), 0);
        server = new TestServer;
        server->runScript(functions.script());
        server->runScript(seed.script());
        server->start();
        if (!Forms().find(QStringLiteral("TfmMeasures")))
            RegisterRefbookForms(Forms());
    }

    void SetUp() override
    {
        ClientRuntimeTest::SetUp();
        loadClientTexts();
        dataModule = dataModuleFor(*server);
        host.resize(520, 320);
        new QVBoxLayout(&host);
    }
    void TearDown() override
    {
        frame.reset();
        dataModule.reset();
        ClientRuntimeTest::TearDown();
    }

    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    void logInAs(const QString &login, const QString &password)
    {
        ASSERT_EQ(Login(connection(), ltUser, login, password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
    }
    void logInAsAdmin() { logInAs(TestServer::AdminLogin, TestServer::AdminPassword); }

    // Opens and shows the list of class `className` as the navigation window
    // does, logged in as the administrator unless someone is.
    template<typename Frame = RefBookList>
    Frame &showList(const QString &className)
    {
        if (Profile().UserID < 0)
            logInAsAdmin();
        frame = Forms().create<TdnBaseFrame>(className);
        host.layout()->addWidget(frame.get());
        frame->DoOpen(0);
        host.show();
        frame->DoShow();
        return *dynamic_cast<Frame *>(frame.get());
    }
    RefBookList &list() { return *dynamic_cast<RefBookList *>(frame.get()); }

    // Selects the rows of the list whose keys are `keys`, the first current.
    void selectKeys(const QList<int> &keys)
    {
        RefBookList &shown = list();
        QList<int> rows;
        for (const int key : keys) {
            ASSERT_TRUE(shown.cdsMain->locate(shown.KeyField, {key})) << key;
            rows.append(shown.cdsMain->recNo() - 1);
        }
        const auto *model = dynamic_cast<const DataSetRows *>(shown.grdMain->model());
        QItemSelectionModel &selection = *shown.grdMain->selectionModel();
        selection.setCurrentIndex(model->indexOfDataSetRow(rows.first(), 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        for (const int row : rows.mid(1))
            selection.select(model->indexOfDataSetRow(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        shown.UpdateActionList();
    }
    QList<int> shownKeys()
    {
        RefBookList &shown = list();
        QList<int> keys;
        const int field = shown.cdsMain->fieldByName(shown.KeyField)->index();
        for (int row = 0; row < shown.cdsMain->recordCount(); ++row)
            keys.append(shown.cdsMain->valueAt(row, field).toInt());
        return keys;
    }

    // The rows of `provider` as another session of the administrator reads them:
    // each row's value of `field`.
    QVariantList storedValues(const QString &provider, const QString &field, const ProviderParams &params = {})
    {
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto rows = OpenProvider(*other, provider, params);
        QVariantList values;
        for (rows->first(); !rows->eof(); rows->next())
            values.append(rows->fieldByName(field)->value());
        return values;
    }
    // The key of the book's default record, by another session; 0 for none.
    int storedDefault(const QString &listProvider, const QString &keyField)
    {
        auto other = logIn(*server, TestServer::AdminLogin, TestServer::AdminPassword);
        auto rows = OpenProvider(*other, listProvider);
        int found = 0;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(u"def")->asInteger() == 1) {
                EXPECT_EQ(found, 0) << "two default records";
                found = rows->fieldByName(keyField)->asInteger();
            }
        }
        return found;
    }

    // Answers the confirmations with `answer`, errors with their first button.
    void answerQuestions(int answer)
    {
        shell.onMessage = [this, answer](const MessageDlgRequest &request) {
            messages.append(request);
            if (request.kind == mdkConfirmation)
                return answer;
            return request.buttons & mdbOk ? int(mrOk) : int(mrYes);
        };
    }

    // Runs the list's `action` with `answer` playing the user of its dialog.
    void runDialog(QAction *action, const std::function<void(RefBookDialog &)> &answer)
    {
        const ModalAnswererScope scope([&answer](QDialog &shown) { answer(dynamic_cast<RefBookDialog &>(shown)); });
        action->trigger();
    }
    static void confirm(RefBookDialog &dialog) { QTest::mouseClick(dialog.btnOK, Qt::LeftButton); }
    static void apply(RefBookDialog &dialog) { QTest::mouseClick(dialog.btnApply, Qt::LeftButton); }

    std::unique_ptr<TdmData> dataModule;
    QWidget host;
    std::unique_ptr<TdnBaseFrame> frame;
};

// Types `text` into the input `name` of `dialog`, replacing what it held.
inline void typeInto(QWidget &dialog, const char *name, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1StringView(name));
    ASSERT_TRUE(edit) << name;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}
