#pragma once

// Installs the lock screen, the first-run settings and the error report as
// the ones the shell shows (SetSessionDialogs).
void InstallSessionDialogs();
