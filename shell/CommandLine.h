#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The client's command line: each argument, lower-cased, is examined in order
// and every recognised switch acts in that order; anything else is ignored.
struct CommandLineSwitch
{
    enum Kind {
        DebugLevel,    // -d, -d<level>, -d <level>
        Help,          // -h, --help
        ClearRegistry, // --clearreg
        ResetCountry,  // --resetcid
        SetCountry,    // --setcid=CC
    };

    Kind kind = Help;
    int level = 0;       // DebugLevel
    QString countryCode; // SetCountry: the two letters after "=", as typed
    QString argument;    // as typed

    bool operator==(const CommandLineSwitch &) const = default;
};

// `arguments` without the program's own name.
QList<CommandLineSwitch> ParseCommandLine(const QStringList &arguments);

// The lines of the help box, and its caption.
QString CommandLineHelpText();
QString CommandLineHelpCaption();
