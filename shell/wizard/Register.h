#pragma once

// Installs the start and new-database wizard as the one the main window and
// the start-up run (SetStartWizardRunner).
void InstallStartWizard();
