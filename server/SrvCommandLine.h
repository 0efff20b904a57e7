#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// What the server's command line asks for. The switches are read in order and
// case-insensitively; the first one that ends the program decides how, and
// the server's own options count wherever they stand.
struct ServerCommandLine
{
    enum class Ending {
        None,
        // -d <n>: store n as the user's debug level and end.
        StoreDebugLevel,
        // Anything the server does not know: say so and end.
        InvalidSwitch,
        // -regsvr: end once the start-up steps are done.
        AfterStartUp,
    };

    Ending ending = Ending::None;
    int debugLevel = 0;       // with StoreDebugLevel
    QString invalidArgument;  // with InvalidSwitch
    bool embedding = false;   // started by another program
    bool headless = false;

    QString home;  // empty: the program's folder
    std::optional<quint16> port;
    QString listenAddress;
};

// The arguments of main() after the program's name.
QStringList argumentsOf(int argc, char **argv);
ServerCommandLine parseServerCommandLine(const QStringList &arguments);

// A display is there when DISPLAY or WAYLAND_DISPLAY is set or QT_QPA_PLATFORM
// names the platform to use.
bool hasDisplay(const QProcessEnvironment &environment);
// The server shows its window and tray icon only on a display, and neither
// when asked to run headless nor when another program started it.
bool runsWithWindow(const ServerCommandLine &line, bool displayPresent);
