#pragma once

#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "testsupport/widgets/ModalAnswererScope.h"
#include "shell/DornaShell.h"
#include "shell/MessageDlg.h"
#include "shell/SessionDialogsHook.h"
#include "shell/lock/Register.h"
#include "testsupport/client/ClientRuntimeFixture.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The shell as the program installs it, with the session dialogs of this
// library; ending the program is only counted.
class CountingShell : public DornaShell
{
public:
    using DornaShell::DornaShell;
    int terminations = 0;
    void terminate() override { ++terminations; }
};

// A client as the program makes it, without its main window: the user's and
// the computer's settings in files of the test, the session, the data module
// over the staged client folder, the shell and its session dialogs installed.
// The user of the windows is played: message boxes are recorded and closed
// with Enter, every other dialog goes to `atDialog`.
class SessionDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("VT_USER_SETTINGS", m_home.filePath(QStringLiteral("user.ini")).toLocal8Bit());
        qputenv("VT_SYSTEM_SETTINGS", m_home.filePath(QStringLiteral("system.ini")).toLocal8Bit());
        session = std::make_unique<ClientSession>();
        dataModule = std::make_unique<TdmData>(*session, stagedClientFolder());
        shell = std::make_unique<CountingShell>(stagedClientFolder());
        SetClientShell(shell.get());
        InstallSessionDialogs();
        m_answerer = std::make_unique<ModalAnswererScope>([this](QDialog &dialog) { play(dialog); },
                                                          ModalAnswererScope::Expect::MaybeDialog);
    }
    void TearDown() override
    {
        m_answerer.reset();
        SetSessionDialogs({});
        SetClientShell(nullptr);
        shell.reset();
        dataModule.reset();
        session.reset();
        qunsetenv("VT_USER_SETTINGS");
        qunsetenv("VT_SYSTEM_SETTINGS");
    }

    QString homeFile(const QString &name) const { return m_home.filePath(name); }

    std::unique_ptr<ClientSession> session;
    std::unique_ptr<TdmData> dataModule;
    std::unique_ptr<CountingShell> shell;
    std::function<void(QDialog &)> atDialog;
    QStringList messages;

private:
    void play(QDialog &dialog)
    {
        if (auto *box = qobject_cast<TfrmMessageDlg *>(&dialog)) {
            messages.append(box->bvlText->text());
            QTest::keyClick(&dialog, Qt::Key_Return);
        } else if (atDialog) {
            atDialog(dialog);
        }
    }

    QTemporaryDir m_home;
    std::unique_ptr<ModalAnswererScope> m_answerer;
};
