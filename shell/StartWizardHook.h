#pragma once

#include <functional>

class TdnSocketConnection;

// How the main window runs the start and new-database wizard, which installs
// its runner at start (SetStartWizardRunner). The runner makes the wizard,
// sets it up from the request, runs it modally (RunModal) and frees it.

// swtNewOrRegistered lets the user choose between a new database and
// registering an existing one.
enum StartWizardType { swtNewOrRegistered = 0, swtNewDatabase = 2, swtFirstStart = 5 };

struct StartWizardRequest
{
    StartWizardType wizType = swtNewDatabase;
    TdnSocketConnection *connection = nullptr;
    // Close the connection before creating the database, and connect to the
    // new database afterwards.
    bool closeConnectionBefore = false;
    bool connectAfterwards = false;
};

struct StartWizardResult
{
    // The wizard closed with its confirm button.
    bool confirmed = false;
    // The database it created and registered; -1 for none.
    int createdDBID = -1;
};

using StartWizardRunner = std::function<StartWizardResult(const StartWizardRequest &request)>;
void SetStartWizardRunner(StartWizardRunner runner);
bool HasStartWizard();
// Runs the wizard; not confirmed while none is installed.
StartWizardResult RunStartWizard(const StartWizardRequest &request);
