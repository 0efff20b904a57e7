/*
 * Registers a callback that builds a new wizard for each request, copies the request's settings
 * into it, runs it modally, and returns whether it was accepted together with the database id it
 * holds.
 */
#include "shell/wizard/Register.h"

#include "kit/widgets/ModalRunner.h"
#include "shell/StartWizardHook.h"
#include "shell/wizard/StartWiz.h"

#include <QDialog>

void InstallStartWizard()
{
    SetStartWizardRunner([](const StartWizardRequest &request) {
        TfrmStartWiz wizard;
        wizard.SetSConn(request.connection);
        wizard.CloseConnOnExit = request.closeConnectionBefore;
        wizard.ConnectNewDB = request.connectAfterwards;
        wizard.SetWizType(request.wizType);
        StartWizardResult result;
        result.confirmed = RunModal(wizard) == QDialog::Accepted;
        result.createdDBID = wizard.NewDBID;
        return result;
    });
}
