#pragma once

#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "kit/widgets/ModalRunner.h"
#include "kit/widgets/xButton.h"
#include "shell/DornaShell.h"
#include "shell/Login.h"
#include "shell/LoginSettings.h"
#include "shell/MessageDlg.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The user's and the computer's settings of a test in files of its own.
class ShellSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", userSettingsFile().toLocal8Bit());
        qputenv("VT_SYSTEM_SETTINGS", m_home.filePath(QStringLiteral("system.ini")).toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("VT_USER_SETTINGS");
        qunsetenv("VT_SYSTEM_SETTINGS");
    }

    QString userSettingsFile() const { return m_home.filePath(QStringLiteral("user.ini")); }
    QString homePath() const { return m_home.path(); }

    // The login dialog opens on this host.
    static void rememberHost(const QString &host)
    {
        RememberedLogin remembered = RememberedLogin::read();
        remembered.hosts.append(host);
        remembered.defaultHost = host;
        remembered.write();
    }
    static QString hostOf(const TestServer &server) { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

private:
    QTemporaryDir m_home;
};

// A client as the program makes it, without its main window: the session,
// the data module over the staged client folder, and the shell installed.
class ShellRuntime : public ShellSettings
{
protected:
    void SetUp() override
    {
        ShellSettings::SetUp();
        session = std::make_unique<ClientSession>();
        dataModule = std::make_unique<TdmData>(*session, stagedClientFolder());
        shell = std::make_unique<DornaShell>(stagedClientFolder());
        SetClientShell(shell.get());
    }
    void TearDown() override
    {
        SetClientShell(nullptr);
        shell.reset();
        dataModule.reset();
        session.reset();
        ShellSettings::TearDown();
    }

    TdnSocketConnection &connection() { return session->connection(); }

    std::unique_ptr<ClientSession> session;
    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<DornaShell> shell;
};

// Plays the user of the windows a flow opens: the login dialog by the test's
// script, the host selection likewise; every message box is recorded and
// answered with the button `messageButton` names (by default Enter's, the
// cautious one); a plain box of the system is recorded and closed.
class PlayedUser
{
public:
    std::function<void(TfrmLogin &)> atLogin;
    std::function<void(QDialog &)> atOther;
    std::function<const char *(const QString &text)> messageButton;
    QStringList messages;
    int logins = 0;

    ModalAnswerer answerer()
    {
        return [this](QDialog &dialog) { play(dialog); };
    }

    static void typeLogin(TfrmLogin &login, const QString &user, const QString &password)
    {
        login.edUser->lineEdit()->clear();
        QTest::keyClicks(login.edUser->lineEdit(), user);
        login.edPass->clear();
        QTest::keyClicks(login.edPass, password);
        QTest::mouseClick(login.btnOK, Qt::LeftButton);
    }

private:
    void play(QDialog &dialog)
    {
        if (auto *login = qobject_cast<TfrmLogin *>(&dialog)) {
            ++logins;
            if (atLogin)
                atLogin(*login);
        } else if (auto *box = qobject_cast<TfrmMessageDlg *>(&dialog)) {
            messages.append(box->bvlText->text());
            const char *button = messageButton ? messageButton(box->bvlText->text()) : nullptr;
            QPushButton *pressed = button ? box->findChild<QPushButton *>(QString::fromUtf8(button)) : nullptr;
            if (pressed)
                QTest::mouseClick(pressed, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Return);
        } else if (auto *systemBox = qobject_cast<QMessageBox *>(&dialog)) {
            messages.append(systemBox->windowTitle() + u'|' + systemBox->text());
            systemBox->accept();
        } else if (atOther) {
            atOther(dialog);
        }
    }
};
