#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class TdnSocketConnection;

// What the diagnostic texts tell of this run of the client beyond its version:
// the program body sets the time the program was built ("2010-07-02 11:01"),
// the login dialog the moment it first opened.
struct ClientRunInfo
{
    QString BuildStamp;
    QDateTime SessionStart;
};
ClientRunInfo &RunInfo();

// The client's version line, also the user agent of its web requests:
// "<Common/Version> <ClientVersionFull> [<build stamp>] {<country in English>}. ".
QString GetVersionText();
// The version line as the windows show it: until a country is chosen (before
// the first login) it names none, rather than the diagnostic "*UNDEF*".
QString GetShownVersionText();

// The technical block of an error report: the version line, the server's
// system information, or this computer's when the server gives none. It names
// no person, host or address, and never carries the server's log. A failed
// server call is told inside the text.
QString GetTechInfo(TdnSocketConnection &connection);

// The usage block of error reports: the run and exception counters and the
// run times stored under Software\Fenwald\Dorna\Stat, with this run's time.
QString GetUsageStats();

// Opens the shell's error-report dialog modally with `text` in its message
// field (ClientShell::showSendMessage).
void ShowSendMsg(const QString &text);
