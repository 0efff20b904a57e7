/*
 * Carries out database maintenance on the server and the move of the session to a newly made
 * database. The statistics, backup and restore commands follow one pattern: hold the exclusive
 * mode, ask what must be asked, make one server call, and report its result, where 0 means
 * success. NewDB instead runs the wizard and then logs in anew, so it has to remember the user and
 * database it may need to return to.
 */
#include "shell/DatabaseCommands.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "common/ServerMethods.h"
#include "common/Trace.h"
#include "core/data/CallStop.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnSocketConnection.h"
#include "core/session/ClientShell.h"
#include "core/session/LoginSession.h"
#include "core/session/ProfileValues.h"
#include "shell/ServerFileDialog.h"
#include "shell/SingleModeScope.h"
#include "shell/StartWizardHook.h"

namespace {

bool commandsTrace = false;
const int CommandsUnit = RegisterUnit(QStringLiteral("DatabaseCommands"), commandsTrace,
                                      QStringLiteral("the database commands of the main window"));

const QString MainSection = QStringLiteral("frmMain");
const QString CommonSection = QStringLiteral("Common");

QString mainText(const char *key)
{
    return GetLangText(MainSection, QLatin1StringView(key));
}

QString commonText(const char *key)
{
    return GetLangText(CommonSection, QLatin1StringView(key));
}

// Runs a maintenance call of the server that answers 0 for success.
int runServerTask(TdnSocketConnection &connection, const char *progressKey, QLatin1StringView method,
                  const QVariantList &args)
{
    return CallServerTask(connection, mainText(progressKey), method, args).toInt();
}

void tellFailure(TdnSocketConnection &connection, const char *key)
{
    // The server's last error is appended to the translated text, so this belongs directly after
    // the failed call, before another call on the connection.
    ShowMessageDlg(commonText(key) + GetServerLastError(connection, true), mdkError, mdbOk);
}

} // namespace

void UpdateStat(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(commandsTrace, CommandsUnit, "TfrmMain.aUpdateStatExecute");
    // The scope object lives until the function returns, so it spans the server call and the
    // message about its result.
    const SingleModeScope singleMode(connection);
    if (!singleMode.isHeld())
        return;
    try {
        const QVariant result =
            CallStoppableTask(connection, mainText("UpdatingStat"), ServerMethods::db_UpdateStat, {connection.DBID()});
        if (result.toInt() != 0)
            tellFailure(connection, "UpdateStatError");
    } catch (const CallCancelled &) {
        // The user stopped it, which is all there is to tell.
    }
}

void BackupDB(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(commandsTrace, CommandsUnit, "TfrmMain.aBackupDBExecute");
    const SingleModeScope singleMode(connection);
    if (!singleMode.isHeld())
        return;
    const std::optional<QString> file = AskServerBackupFile(connection, ServerFileDialog::SaveBackup);
    // Without a file name nothing has been sent to the server yet, so leaving here changes
    // nothing.
    if (!file)
        return;
    if (runServerTask(connection, "Backuping", ServerMethods::db_Backup, {*file, connection.DBID()}) == 0)
        ShowMessageDlg(commonText("BackupSuccess"), mdkInformation, mdbOk);
    else
        tellFailure(connection, "BackupError");
}

void RestoreDB(TdnSocketConnection &connection, const std::function<void()> &reloadSession)
{
    TDEBUG_SCOPE(commandsTrace, CommandsUnit, "TfrmMain.aRestoreDBExecute");
    const SingleModeScope singleMode(connection);
    if (!singleMode.isHeld())
        return;
    // Only an explicit Yes goes on; Cancel or any other way of closing the box leaves before a
    // file is asked for.
    if (ShowMessageDlg(mainText("RestoreWarning"), mdkConfirmation, mdbYes | mdbCancel) != mrYes)
        return;
    const std::optional<QString> file = AskServerBackupFile(connection, ServerFileDialog::OpenBackup);
    if (!file)
        return;
    if (runServerTask(connection, "Restoring", ServerMethods::db_Restore, {*file, connection.DBID()}) != 0) {
        tellFailure(connection, "RestoreError");
        // Leaving here keeps reloadSession and the success message for a restore that worked.
        return;
    }
    // The server has connected the session to the restored database again,
    // still logged in: what the program holds of the database is read anew.
    reloadSession();
    ShowMessageDlg(commonText("RestoreSuccess"), mdkInformation, mdbOk);
}

NewDBOutcome NewDB(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(commandsTrace, CommandsUnit, "TfrmMain.aNewDBExecute");
    StartWizardRequest request;
    request.wizType = swtNewDatabase;
    request.connection = &connection;
    const StartWizardResult wizard = RunStartWizard(request);
    // A confirmed wizard with a negative createdDBID counts as no database made, since there is
    // nothing to log in to.
    if (!wizard.confirmed || wizard.createdDBID < 0)
        return NewDBOutcome::Unchanged;
    if (ShowMessageDlg(mainText("ConnectDB"), mdkWarning, mdbYes | mdbNo) != mrYes)
        return NewDBOutcome::Unchanged;
    // Both values are read before the administrator login, which can replace them; the way back
    // below depends on them.
    const QString previousLogin = Profile().UserLogin;
    const int previousDB = connection.DBID();
    if (LogInAsAdministrator(connection, wizard.createdDBID, mainText("NewDBLogin")))
        return NewDBOutcome::LoggedInToNew;
    // A UserID of 0 or more after the failed login means that a user is still logged in, so there
    // is no session to bring back.
    if (Profile().UserID >= 0)
        return NewDBOutcome::Unchanged;
    // The session was given up for the new database: the user comes back to
    // the previous one rather than stay on a closed connection.
    Profile().UserLogin = previousLogin;
    // The login name and the database are put back before ConnectionLost, so that the new login
    // starts from the previous ones.
    connection.setDBID(previousDB);
    ConnectionLost(connection);
    // A UserID still below zero means that the second login did not succeed either.
    if (Profile().UserID < 0)
        clientShell().terminate();
    return NewDBOutcome::ReturnedToPrevious;
}
