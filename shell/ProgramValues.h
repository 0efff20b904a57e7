#pragma once

#include <QString>
#include <QStringList>

// The program-wide values of the client that its body sets at start and other
// parts read: where the program and its server live, and what this computer is.

// The program folder, ending with "/"; stored at every start as ClientPath
// under Software\Fenwald\Dorna, where the report template editor finds it.
const QString &ClientPath();
// The server's folder of the installation, "server/" beside the program
// folder; stored at every start as ServerPath.
const QString &ServerPath();
// Sets both from the program folder and stores them for the user; a failed
// write is not reported.
void SetProgramPaths(const QString &programFolder);

// This computer as name=value lines (ComputerName, OS, Kernel, CPU, Qt),
// collected once by the program body.
const QStringList &ClientSysInfo();
void CollectClientSysInfo();
