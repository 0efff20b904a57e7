/*
 * Turns argument lists into start-up decisions and compares them with what is expected. One table
 * passes short lines to parseServerCommandLine and checks the ending, the debug level and the
 * refused text, while two plain tests look at the server's own options when given and when left
 * out. A second table hands a parsed line and the result of hasDisplay to runsWithWindow, so its
 * outcome rests on the parser too. Its environments are built from text in the test and not taken
 * from the running process.
 */
#include "server/SrvCommandLine.h"

#include <gtest/gtest.h>

namespace {

using Ending = ServerCommandLine::Ending;

struct LineCase
{
    const char *name;
    QStringList arguments;
    Ending ending;
    int debugLevel = 0;
    // Filled only with the ending InvalidSwitch. An option whose value is refused is reported
    // together with that value, as in "--port http".
    QString invalidArgument;
};

class CommandLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLine, EndsAsTheFirstEndingSwitchSays)
{
    const LineCase &c = GetParam();
    const ServerCommandLine line = parseServerCommandLine(c.arguments);
    EXPECT_EQ(line.ending, c.ending);
    EXPECT_EQ(line.debugLevel, c.debugLevel);
    EXPECT_EQ(line.invalidArgument, c.invalidArgument);
}

// The first argument that yields an ending settles it: "-x", "-d5" reports "-x" and leaves the
// level at 0, while "-d5", "-x" stores 5 and reports nothing. A level that is no number yields no
// ending, so "-dx", "-d3" still gives 3. A separate "-d" takes the next argument with it, which is
// why its "x" is not refused as unknown.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLine,
    ::testing::Values(
        LineCase{"Nothing", {}, Ending::None, 0, {}},
        LineCase{"LevelJoined", {"-d5"}, Ending::StoreDebugLevel, 5, {}},
        LineCase{"LevelApart", {"-d", "5"}, Ending::StoreDebugLevel, 5, {}},
        LineCase{"LevelInCapitals", {"-D12"}, Ending::StoreDebugLevel, 12, {}},
        LineCase{"LevelThatIsNoNumberGoesOn", {"-dx"}, Ending::None, 0, {}},
        LineCase{"LevelApartThatIsNoNumberIsConsumed", {"-d", "x"}, Ending::None, 0, {}},
        LineCase{"LevelMissingAtTheEnd", {"-d"}, Ending::None, 0, {}},
        LineCase{"LevelAfterALevelThatIsNoNumber", {"-dx", "-d3"}, Ending::StoreDebugLevel, 3, {}},
        LineCase{"RegIsAccepted", {"-reg"}, Ending::None, 0, {}},
        LineCase{"RegSvrEndsAfterStartUp", {"-REGSVR"}, Ending::AfterStartUp, 0, {}},
        LineCase{"EmbeddingIsAccepted", {"-Embedding"}, Ending::None, 0, {}},
        LineCase{"UnknownSwitch", {"-x"}, Ending::InvalidSwitch, 0, "-x"},
        LineCase{"UnknownWord", {"start"}, Ending::InvalidSwitch, 0, "start"},
        LineCase{"FirstEndingWins", {"-x", "-d5"}, Ending::InvalidSwitch, 0, "-x"},
        LineCase{"LevelBeforeAnUnknownSwitch", {"-d5", "-x"}, Ending::StoreDebugLevel, 5, {}},
        LineCase{"RegSvrBeforeALevel", {"-regsvr", "-d5"}, Ending::AfterStartUp, 0, {}},
        LineCase{"PortThatIsNoNumber", {"--port", "http"}, Ending::InvalidSwitch, 0, "--port http"},
        LineCase{"PortTooLarge", {"--port", "65536"}, Ending::InvalidSwitch, 0, "--port 65536"},
        LineCase{"HomeWithoutFolder", {"--home"}, Ending::InvalidSwitch, 0, "--home"}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

// The unknown "-x" settles the ending at once, yet everything behind it must still be read. Port 0
// has to arrive as a given value.
TEST(CommandLineOptions, OwnOptionsCountWhereverTheyStand)
{
    const ServerCommandLine line = parseServerCommandLine(
        {"-x", "--HOME", "/srv/velto", "--port", "0", "--listen", "127.0.0.1", "--headless", "-embedding"});
    EXPECT_EQ(line.ending, Ending::InvalidSwitch);
    EXPECT_EQ(line.home, "/srv/velto");
    EXPECT_EQ(line.port, 0);
    EXPECT_EQ(line.listenAddress, "127.0.0.1");
    EXPECT_TRUE(line.headless);
    EXPECT_TRUE(line.embedding);
}

TEST(CommandLineOptions, WithoutOptionsTheSettingsDecide)
{
    const ServerCommandLine line = parseServerCommandLine({"-reg"});
    EXPECT_TRUE(line.home.isEmpty());
    // The port is an optional, so that "not given" stays distinct from a given 0.
    EXPECT_FALSE(line.port.has_value());
    EXPECT_TRUE(line.listenAddress.isEmpty());
    EXPECT_FALSE(line.headless);
}

struct WindowCase
{
    const char *name;
    QStringList environment;
    QStringList arguments;
    bool withWindow;
};

class WindowOrHeadless : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P(WindowOrHeadless, WindowOnlyOnADisplayAndWhenNotAskedOtherwise)
{
    const WindowCase &c = GetParam();
    QProcessEnvironment environment;
    // Splits at the first equals sign and keeps later ones in the value. "DISPLAY=" inserts the
    // variable with an empty value, which must count as no display.
    for (const QString &variable : c.environment)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    EXPECT_EQ(runsWithWindow(parseServerCommandLine(c.arguments), hasDisplay(environment)), c.withWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowOrHeadless,
    ::testing::Values(WindowCase{"NoDisplay", {}, {}, false},
                      WindowCase{"EmptyDisplay", {"DISPLAY="}, {}, false},
                      WindowCase{"X11", {"DISPLAY=:0"}, {}, true},
                      WindowCase{"Wayland", {"WAYLAND_DISPLAY=wayland-0"}, {}, true},
                      WindowCase{"PlatformGiven", {"QT_QPA_PLATFORM=offscreen"}, {}, true},
                      WindowCase{"Headless", {"DISPLAY=:0"}, {"--headless"}, false},
                      WindowCase{"StartedByAnotherProgram", {"DISPLAY=:0"}, {"-embedding"}, false}),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return std::string(info.param.name); });

} // namespace
