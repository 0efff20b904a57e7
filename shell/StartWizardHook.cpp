/*
 * Keeps one wizard runner for the process; until one is installed, a run returns the default
 * result: not confirmed, createdDBID -1.
 */
#include "shell/StartWizardHook.h"

namespace {

StartWizardRunner &installedRunner()
{
    static StartWizardRunner runner;
    return runner;
}

} // namespace

void SetStartWizardRunner(StartWizardRunner runner)
{
    installedRunner() = std::move(runner);
}

bool HasStartWizard()
{
    return bool(installedRunner());
}

StartWizardResult RunStartWizard(const StartWizardRequest &request)
{
    return HasStartWizard() ? installedRunner()(request) : StartWizardResult{};
}
