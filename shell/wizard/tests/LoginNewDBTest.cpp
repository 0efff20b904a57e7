// The login dialog's new-database button on a real server, as a user meets
// it: the administrator of the server's default database logs in first (the
// server checks the password), the wizard makes the database, and the dialog
// then offers it; the administrator's session ends with the wizard.

#include "shell/tests/ShellFixture.h"

#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "shell/PasswordDialog.h"
#include "shell/StartWizardHook.h"
#include "shell/wizard/Register.h"
#include "shell/wizard/StartWiz.h"
#include "testsupport/SharedTestServer.h"
#include "testsupport/widgets/ModalAnswererScope.h"

#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Plays a user through nested modal dialogs. CheckLogin blocks until the login dialog closes, so
// all the clicking happens in handlers: user.atLogin for the login dialog, user.atOther for the
// password step and the wizard. A test sets administratorPasswords and makesDatabase as the script
// before calling checkLogin(). The handlers record what they met in administratorQuestions,
// wizardTypes and madeDBID for the test to compare.
const QString NewAdminPassword = QStringLiteral("branch-admin-pw");

class LoginNewDB : public WithSharedTestServer<ShellRuntime>
{
protected:
    void SetUp() override
    {
        WithSharedTestServer<ShellRuntime>::SetUp();
        rememberHost(hostOf(*server));
        InstallStartWizard();
        // Chooses the answer by the dialog's actual class; a dialog of another class gets no
        // answer from this handler.
        user.atOther = [this](QDialog &dialog) {
            if (auto *password = qobject_cast<PasswordDialog *>(&dialog))
                answerAdministratorStep(*password);
            else if (auto *wizard = qobject_cast<TfrmStartWiz *>(&dialog))
                playWizard(*wizard);
        };
    }
    void TearDown() override
    {
        SetStartWizardRunner(nullptr);
        WithSharedTestServer<ShellRuntime>::TearDown();
    }

    bool checkLogin()
    {
        // The scope has to live as long as CheckLogin runs; being a local, it ends only after the
        // return value is computed.
        const ModalAnswererScope answering(user.answerer());
        return CheckLogin(connection(), ltUser);
    }

    // Types the next of `administratorPasswords`; none left: the user gives up.
    void answerAdministratorStep(PasswordDialog &dialog)
    {
        // Recorded before the answer, so a question that is given up on counts too: one wrong
        // password in the list makes two questions.
        administratorQuestions.append(dialog.lText->text());
        if (administratorPasswords.isEmpty()) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(dialog.edPass, administratorPasswords.takeFirst());
        QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    }

    // Both kinds of run leave through Cancel. With makesDatabase set, the database already exists
    // by then and remains after the wizard is cancelled.
    void playWizard(TfrmStartWiz &wizard)
    {
        wizardTypes.append(wizard.WizType());
        if (makesDatabase)
            makeDatabase(wizard);
        // A click on a disabled button does nothing and would leave the modal wizard open, hence
        // the wait of up to two seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.btnCancel->isEnabled(); }, 2000));
        QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
    }

    // A failed ASSERT returns from this helper only; makeDatabase() carries on and its own page
    // checks then fail.
    static void next(TfrmStartWiz &wizard)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.btnNext->isEnabled(); }, 2000));
        QTest::mouseClick(wizard.btnNext, Qt::LeftButton);
    }

    void makeDatabase(TfrmStartWiz &wizard)
    {
        EXPECT_TRUE(wizard.rgDB->isVisible()) << "a new database or a registered one";
        // Clicks near the left edge, on the radio mark, because the middle of a wide button can
        // lie outside the area that reacts to the mouse.
        QTest::mouseClick(wizard.rbDBNew, Qt::LeftButton, {}, QPoint(4, wizard.rbDBNew->height() / 2));
        next(wizard);
        ASSERT_EQ(wizard.pcMain->currentWidget(), wizard.tsDB);
        QTest::keyClicks(wizard.edDBName, QStringLiteral("Branch office"));
        // setText replaces whatever path the field holds, where typed keys would be added to it.
        wizard.edDBPath->setText(QStringLiteral("branch-office.gdb"));
        QTest::keyClicks(wizard.edAdminPass, NewAdminPassword);
        QTest::keyClicks(wizard.edAdminPassConfirm, NewAdminPassword);
        next(wizard);
        // Reaching the data move page means the database was created; otherwise the messages shown
        // to the user explain the failure.
        EXPECT_EQ(wizard.pcMain->currentWidget(), wizard.tsMoveData) << user.messages.join(u'\n').toStdString();
        // Copied while the wizard is still alive, for checks made after it has closed.
        madeDBID = wizard.NewDBID;
    }

    // The second click returns only after the password step and any wizard have closed, so callers
    // can check the results on the next line.
    static void openNewDatabase(TfrmLogin &login)
    {
        QTest::mouseClick(login.btnParams, Qt::LeftButton);
        QTest::mouseClick(login.btnDBWiz, Qt::LeftButton);
    }

    PlayedUser user;
    QStringList administratorPasswords;
    QStringList administratorQuestions;
    bool makesDatabase = true;
    QList<int> wizardTypes;
    int madeDBID = -1;
};

TEST_F(LoginNewDB, TheAdministratorMakesADatabaseThatTheDialogThenOffers)
{
    administratorPasswords = {QStringLiteral("wrong"), TestServer::AdminPassword};
    user.atLogin = [this](TfrmLogin &login) {
        openNewDatabase(login);
        EXPECT_EQ(administratorQuestions.size(), 2) << "asked again after the wrong password";
        EXPECT_EQ(user.messages, QStringList{QStringLiteral("Unknown user or wrong password.")});
        EXPECT_EQ(wizardTypes, QList<int>{swtNewOrRegistered});
        ASSERT_GT(madeDBID, 1);
        EXPECT_EQ(login.cbDB->currentText(), QStringLiteral("Branch office"));
        EXPECT_EQ(login.cbDB->currentData().toInt(), madeDBID);
        EXPECT_LT(Profile().UserID, 0) << "no administrator stays logged in";
        // This password was set for the new database only and differs from the server
        // administrator's, so a successful login shows that the dialog went to the new database.
        PlayedUser::typeLogin(login, TestServer::AdminLogin, NewAdminPassword);
        EXPECT_FALSE(login.isVisible());
    };
    ASSERT_TRUE(checkLogin());
    // The administrator's id is 0, while a negative id means that nobody is logged in; comparing
    // with 0 tells the two apart.
    EXPECT_EQ(Profile().UserID, 0);
    EXPECT_EQ(connection().DBID(), madeDBID);
    EXPECT_TRUE(administratorQuestions.first().contains(TestServer::AdminLogin));
}

TEST_F(LoginNewDB, WithoutTheAdministratorsPasswordNoWizardOpens)
{
    // The first question takes the wrong password; the second finds the list empty and is answered
    // with Escape.
    administratorPasswords = {QStringLiteral("wrong")};
    user.atLogin = [this](TfrmLogin &login) {
        openNewDatabase(login);
        EXPECT_EQ(administratorQuestions.size(), 2);
        EXPECT_TRUE(wizardTypes.isEmpty());
        EXPECT_TRUE(login.isVisible());
        // Without this the login dialog would stay open and CheckLogin would not return.
        QTest::mouseClick(login.btnCancel, Qt::LeftButton);
    };
    EXPECT_FALSE(checkLogin());
    EXPECT_LT(Profile().UserID, 0);
}

TEST_F(LoginNewDB, TheAdministratorsSessionEndsWithAWizardGivenUp)
{
    administratorPasswords = {TestServer::AdminPassword};
    makesDatabase = false;
    user.atLogin = [this](TfrmLogin &login) {
        openNewDatabase(login);
        EXPECT_EQ(wizardTypes.size(), 1);
        // Ending the session also drops the connection, so the viewer's login below has to connect
        // anew.
        EXPECT_FALSE(connection().Connected());
        EXPECT_LT(Profile().UserID, 0);
        // The next login is the viewer's, not the administrator's of the step.
        PlayedUser::typeLogin(login, TestServer::ViewerLogin, TestServer::ViewerPassword);
        EXPECT_FALSE(login.isVisible());
    };
    ASSERT_TRUE(checkLogin());
    EXPECT_EQ(Profile().UserID, TestServer::ViewerId);
}

} // namespace
