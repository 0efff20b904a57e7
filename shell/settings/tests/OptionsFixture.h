#pragma once

// The settings dialog on a real server, logged in as the administrator with
// the profile loaded, as the program opens it from its main window.

#include "testsupport/client/ClientRuntimeFixture.h"

#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/session/LangSettings.h"
#include "core/session/LoginSession.h"
#include "core/session/SessionProfile.h"
#include "shell/settings/Options.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/seed/SeedBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The viewer may open the settings, but not change the database's own.
constexpr int OptionsFunction = 9601;

// Two price types for the pages that offer them, and the viewer's right to
// view the settings.
inline SeedBuilder optionsSeed()
{
    SeedBuilder seed;
    seed.row(QStringLiteral("functions")).with({{"funid", OptionsFunction}, {"classname", QStringLiteral("TfrmOptions")}});
    seed.row(QStringLiteral("useraccess"))
        .with({{"userid", TestServer::ViewerId}, {"funid", OptionsFunction}, {"canview", 1}, {"canmodify", 0}});
    seed.row(QStringLiteral("pricetypes")).with({{"ptypeid", 1}, {"name", QStringLiteral("Retail")}, {"num", 1}});
    seed.row(QStringLiteral("pricetypes")).with({{"ptypeid", 2}, {"name", QStringLiteral("Wholesale")}, {"num", 2}});
    return seed;
}

class OptionsTest : public WithSharedTestServer<ClientRuntimeTest>
{
protected:
    static void SetUpTestSuite() { startSharedServer(optionsSeed()); }

    void SetUp() override
    {
        WithSharedTestServer<ClientRuntimeTest>::SetUp();
        dataModule = dataModuleFor(*server);
        ASSERT_EQ(Login(connection(), ltUser, m_login, m_password, QStringLiteral("127.0.0.1"), -1, false), lrDone);
        InitProfile(connection());
        // The languages and the country as the program reads them at start;
        // the repairs of a first start are not what these tests look at.
        LoadLangInfo();
        messages.clear();
    }
    void TearDown() override
    {
        dialog.reset();
        dataModule.reset();
        WithSharedTestServer<ClientRuntimeTest>::TearDown();
    }

    TdnSocketConnection &connection() { return dataModule->SConnection(); }

    TfrmOptions &openDialog()
    {
        dialog = std::make_unique<TfrmOptions>();
        dialog->ClientIniFile = QDir(homePath()).filePath(QStringLiteral("vt_client.ini"));
        dialog->show();
        return *dialog;
    }

    template<typename Control>
    Control *control(const char *name) const
    {
        auto *found = dialog->findChild<Control *>(QLatin1StringView(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // As a user's click, also on a page not shown.
    void click(const char *name) { control<QAbstractButton>(name)->click(); }
    void check(const char *name, bool on)
    {
        if (control<QAbstractButton>(name)->isChecked() != on)
            click(name);
    }
    void choose(const char *name, int index)
    {
        auto *box = control<QComboBox>(name);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = control<QLineEdit>(name);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void setSpin(const char *name, int value) { control<QSpinBox>(name)->setValue(value); }
    // The buttons are enabled by the dialog's throttled update after an edit.
    void pressApply()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->btnApply->isEnabled(); }));
        QTest::mouseClick(dialog->btnApply, Qt::LeftButton);
    }
    void pressOK()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->btnOK->isEnabled(); }));
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
    }

    // The rows of `provider`, read on the session's connection.
    std::unique_ptr<TdnClientDataSet> rows(const QString &provider, const ProviderParams &params = {})
    {
        return OpenProvider(connection(), provider, params);
    }
    QString prgParam(const QString &name)
    {
        const auto params = rows(QStringLiteral("pPrgParams_List"));
        return params->locate(QStringLiteral("parname"), {name}) ? params->fieldByName(u"parvalue")->asString()
                                                                  : QStringLiteral("<none>");
    }
    // The stored switch of each logged table: true while logging.
    QMap<QString, bool> storedOperLog()
    {
        QMap<QString, bool> states;
        const auto switches = rows(QStringLiteral("pParams_GetTriggers"));
        for (switches->first(); !switches->eof(); switches->next())
            states.insert(switches->fieldByName(u"tablename")->asString(), switches->fieldByName(u"i_state")->asInteger() == 0);
        return states;
    }

    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<TfrmOptions> dialog;

    QString m_login = TestServer::AdminLogin;
    QString m_password = TestServer::AdminPassword;
};
