#pragma once

#include "testsupport/client/ClientRuntimeFixture.h"

#include "shell/NavigationWindow.h"

// A shell that makes the program's pickers, through the navigation window's
// class (InstallNavigationWindow, which the test's target links), and answers
// every other question from the test's script.
class NavigationPickingShell : public ScriptedShell
{
public:
    std::unique_ptr<IPickWindow> createPicker(int frameKind, const QString &section) override
    {
        return CreateCCPicker(frameKind, section);
    }
};
