#pragma once

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/TxLngManager.h"
#include "core/session/ClientData.h"
#include "core/session/ClientSession.h"
#include "core/session/ClientShell.h"
#include "core/session/ProfileValues.h"
#include "core/session/SessionProfile.h"
#include "platform/fb/FbAttachment.h"
#include "platform/fb/FbStatement.h"
#include "platform/fb/FbTransaction.h"
#include "testsupport/TestServer.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

// The client folder as the build stages it: LNG, CountryFlags.rcc.
inline QString stagedClientFolder()
{
    return QDir(TestServer::stageDir()).filePath(QStringLiteral("client"));
}

// Runs statements on a database file, before its server starts.
inline void executeOn(const QString &databasePath, const QStringList &statements)
{
    fb::ConnectParams params;
    params.database = databasePath;
    fb::Attachment db = fb::Attachment::attach(params);
    fb::Transaction transaction(db);
    for (const QString &sql : statements)
        fb::Statement(transaction, sql).execute({});
    transaction.commit();
}

// A shell that answers from the test's script and remembers what it was asked.
// Message boxes go to `onMessage` when set; otherwise they get their cautious answer.
class ScriptedShell : public ClientShell
{
public:
    std::function<int(const MessageDlgRequest &)> onMessage;
    std::function<int(TdnSocketConnection &, int)> loginDialog;
    QStringList reconnectPasswords;  // one per question; none left: the user gives up
    std::function<void()> duringReconnectQuestion;
    int reconnectQuestions = 0;
    std::optional<QString> newPassword;  // nothing: the user sets none
    QStringList newPasswordQuestions;
    bool trustsNewServers = false;
    QStringList newServerQuestions;  // "host:port fingerprint"
    bool upgradeAnswer = false;
    QStringList upgradeQuestions;
    std::optional<QString> backupName;
    QStringList unlockPasswords;  // tried in turn; none left: the user gives up
    QList<bool> unlockAnswers;
    std::function<void()> whileLocked;
    struct Refresh
    {
        QString className;
        int wParam;
        int lParam;
        bool operator==(const Refresh &) const = default;
    };
    QList<Refresh> refreshes;
    struct Location
    {
        quint8 viewType;
        QString className;
        int id;
        int param;
        bool operator==(const Location &) const = default;
    };
    QList<Location> locations;
    int sessionReloads = 0;
    QStringList captions;
    int terminations = 0;
    // The progress runs: "begin <caption> /<steps>", "step <text>", "end".
    QStringList progress;
    // The user presses Cancel once so many steps were made.
    std::optional<int> cancelAfterSteps;
    int progressSteps = 0;

    int execLoginDialog(TdnSocketConnection &connection, int loginType) override
    {
        return loginDialog ? loginDialog(connection, loginType) : mrCancel;
    }
    std::optional<QString> askReconnect(const QString &, const QString &) override
    {
        ++reconnectQuestions;
        if (duringReconnectQuestion)
            duringReconnectQuestion();
        if (reconnectPasswords.isEmpty())
            return std::nullopt;
        return reconnectPasswords.takeFirst();
    }
    std::optional<QString> askNewPassword(const QString &userLogin) override
    {
        newPasswordQuestions.append(userLogin);
        return newPassword;
    }
    bool trustNewServer(const QString &server, const QString &fingerprint) override
    {
        newServerQuestions.append(server + u' ' + fingerprint);
        return trustsNewServers;
    }
    bool confirmUpgrade(const QString &question) override
    {
        upgradeQuestions.append(question);
        return upgradeAnswer;
    }
    std::optional<QString> askBackupFileName(const QString &) override { return backupName; }
    bool execLockDialog(const std::function<bool(const QString &)> &unlock) override
    {
        if (whileLocked)
            whileLocked();
        for (const QString &password : unlockPasswords) {
            unlockAnswers.append(unlock(password));
            if (unlockAnswers.last())
                return true;
        }
        return false;
    }
    void ExecRefresh(const QString &className, int wParam, int lParam) override
    {
        refreshes.append({className, wParam, lParam});
    }
    void ExecLocate(quint8 viewType, const QString &className, int id, int param) override
    {
        locations.append({viewType, className, id, param});
    }
    void reloadSession() override { ++sessionReloads; }
    void setMainCaption(const QString &caption) override { captions.append(caption); }
    int messageDlg(const MessageDlgRequest &request) override
    {
        return onMessage ? onMessage(request) : ClientShell::messageDlg(request);
    }
    void terminate() override { ++terminations; }
    void beginProgress(const QString &caption, int steps, ProgressCancel) override
    {
        progress.append(QStringLiteral("begin %1 /%2").arg(caption).arg(steps));
    }
    void stepProgress(const QString &text) override
    {
        ++progressSteps;
        progress.append(text.isEmpty() ? QStringLiteral("step") : QStringLiteral("step ") + text);
    }
    bool isProgressCancelled() override { return cancelAfterSteps && progressSteps >= *cancelAfterSteps; }
    void endProgress() override { progress.append(QStringLiteral("end")); }
};

// Each test starts with the program-wide state of a program just started: a
// new session (no profile, no rights), this computer's settings in a file of
// its own, the scripted shell installed and every message box recorded.
class ClientRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VT_USER_SETTINGS", QDir(m_home.path()).filePath(QStringLiteral("user.ini")).toLocal8Bit());
        session = std::make_unique<ClientSession>();
        shell.onMessage = [this](const MessageDlgRequest &request) {
            messages.append(request);
            return request.buttons & mdbOk ? int(mrOk) : int(mrNo);
        };
        SetClientShell(&shell);
    }
    void TearDown() override
    {
        if (m_texts && LangManager() == m_texts.get())
            SetLangManager(nullptr);
        SetClientShell(nullptr);
        session.reset();
        qunsetenv("VT_USER_SETTINGS");
    }

    // The language texts of the staged client, without a data module.
    void loadClientTexts()
    {
        m_texts = std::make_unique<TxLngManager>();
        m_texts->setCfgFile(QDir(stagedClientFolder()).filePath(QStringLiteral("LNG/lng.ini")));
        m_texts->setActive(true);
        m_texts->setDefaultSection(QStringLiteral("Common"));
        SetLangManager(m_texts.get());
    }

    // A data module of the test's session over the staged client folder, its
    // connection aimed at `server`.
    std::unique_ptr<TdmData> dataModuleFor(const TestServer &server)
    {
        auto dataModule = std::make_unique<TdmData>(*session, stagedClientFolder());
        dataModule->SConnection().setPort(server.port());
        return dataModule;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const MessageDlgRequest &request : messages)
            texts.append(request.text);
        return texts;
    }

    QString homePath() const { return m_home.path(); }

    std::unique_ptr<ClientSession> session;
    ScriptedShell shell;
    QList<MessageDlgRequest> messages;

private:
    QTemporaryDir m_home;
    std::unique_ptr<TxLngManager> m_texts;
};
