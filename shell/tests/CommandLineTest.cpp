// The client's command line: which switches act, in which order, with which level.

#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks ParseCommandLine as a plain step from an argument list to a list of CommandLineSwitch
// values, without starting the program. Small builders make the expected switches, each holding a
// kind, a level, a country code and the argument as typed, and a table pairs them with the input.
// One parameterised test compares the two lists whole, so a missing, extra or reordered switch
// fails the case.
CommandLineSwitch debugLevel(int level, const char *argument)
{
    return {CommandLineSwitch::DebugLevel, level, QString(), QString::fromUtf8(argument)};
}

CommandLineSwitch plain(CommandLineSwitch::Kind kind, const char *argument)
{
    return {kind, 0, QString(), QString::fromUtf8(argument)};
}

// The code and the argument are given apart because the parser cuts only the code: "--setcid=USA"
// yields "US" while the argument stays whole.
CommandLineSwitch setCountry(const char *code, const char *argument)
{
    return {CommandLineSwitch::SetCountry, 0, QString::fromUtf8(code), QString::fromUtf8(argument)};
}

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    QList<CommandLineSwitch> switches;
};

void PrintTo(const CommandLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLines : public ::testing::TestWithParam<CommandLineCase>
{};

TEST_P(CommandLines, GiveTheSwitchesInTheirOrder)
{
    EXPECT_EQ(ParseCommandLine(GetParam().arguments), GetParam().switches);
}

// A bare "-d" before "12" gives level 12 and keeps "-d" as its argument; before "0" it gives 5, as
// it does at the end of the line. The case name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLines,
    ::testing::Values(
        CommandLineCase{"LevelInEitherCase", {"-D7", "-d7"}, {debugLevel(7, "-D7"), debugLevel(7, "-d7")}},
        CommandLineCase{"LevelIsTheIntegralPart", {"-d7.9"}, {debugLevel(7, "-d7.9")}},
        CommandLineCase{"LevelThatIsNoNumberIsZero", {"-dx"}, {debugLevel(0, "-dx")}},
        CommandLineCase{"BareSwitchLastGivesFive", {"-d"}, {debugLevel(5, "-d")}},
        CommandLineCase{"BareSwitchTakesTheNextNumberWhichStaysAnArgument", {"-d", "12", "--clearreg"},
                        {debugLevel(12, "-d"), plain(CommandLineSwitch::ClearRegistry, "--clearreg")}},
        CommandLineCase{"ZeroCountsAsNoNumber", {"-d", "0"}, {debugLevel(5, "-d")}},
        CommandLineCase{"OnlyNineCharactersOfTheLevelCount", {"-d1234567891"}, {debugLevel(123456789, "-d1234567891")}},
        CommandLineCase{"HelpBothWays", {"-h", "--HELP"},
                        {plain(CommandLineSwitch::Help, "-h"), plain(CommandLineSwitch::Help, "--HELP")}},
        CommandLineCase{"OneDashHelpIsIgnored", {"-help", "anything", "/h"}, {}},
        CommandLineCase{"CountryCodeAsTyped", {"--SETCID=UA"}, {setCountry("UA", "--SETCID=UA")}},
        CommandLineCase{"OnlyTwoLettersOfTheCode", {"--setcid=USA"}, {setCountry("US", "--setcid=USA")}},
        CommandLineCase{"ClearThenCountry", {"--clearreg", "--setcid=RU", "--resetcid"},
                        {plain(CommandLineSwitch::ClearRegistry, "--clearreg"), setCountry("RU", "--setcid=RU"),
                         plain(CommandLineSwitch::ResetCountry, "--resetcid")}}),
    [](const ::testing::TestParamInfo<CommandLineCase> &info) { return std::string(info.param.name); });

} // namespace
