#pragma once

// Makes TfrmCCMain the program's navigation window (SetCCMainClass) and its
// picker (SetCCPickerClass); the program body calls it once at start.
void InstallNavigationWindow();
