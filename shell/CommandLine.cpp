/*
 * Turns the program's arguments into a list of recognised switches and supplies the text and
 * caption of the help box. ParseCommandLine walks the arguments once and appends an entry for each
 * one it knows; it carries nothing out, so the caller decides what a switch does. debugLevel may
 * look one argument ahead, but does not consume it.
 */
#include "shell/CommandLine.h"

#include <cmath>
#include <optional>

namespace {

constexpr int DefaultDebugLevel = 5;

// The integral part (floor) of `text` read as a number; nothing when it is none.
std::optional<int> levelOf(const QString &text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return std::nullopt;
    return int(std::floor(value));
}

// "-d7" gives 7 (and "-dx" 0); a bare "-d" takes the next argument when it is a
// number other than 0, else 5. The next argument is examined again in its turn.
int debugLevel(const QString &lowered, const QStringList &arguments, qsizetype index)
{
    // At most nine characters after "-d" are read: "-d7.9" gives 7.
    if (lowered.size() > 2)
        return levelOf(lowered.mid(2, 9)).value_or(0);
    if (index + 1 < arguments.size()) {
        const std::optional<int> next = levelOf(arguments.at(index + 1));
        // A separate 0 does not count as a level, so "-d 0" gives 5 while "-d0" gives 0.
        if (next && *next != 0)
            return *next;
    }
    return DefaultDebugLevel;
}

} // namespace

QList<CommandLineSwitch> ParseCommandLine(const QStringList &arguments)
{
    QList<CommandLineSwitch> switches;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString lowered = argument.toLower();
        CommandLineSwitch found;
        found.argument = argument;
        // This is a prefix test, so "-debug" also lands here, with level 0. The switches with two
        // hyphens do not match it.
        if (lowered.startsWith(QStringLiteral("-d"))) {
            found.kind = CommandLineSwitch::DebugLevel;
            found.level = debugLevel(lowered, arguments, i);
        } else if (lowered == u"-h" || lowered == u"--help") {
            found.kind = CommandLineSwitch::Help;
        } else if (lowered == u"--clearreg") {
            found.kind = CommandLineSwitch::ClearRegistry;
        } else if (lowered == u"--resetcid") {
            found.kind = CommandLineSwitch::ResetCountry;
        } else if (lowered.startsWith(QStringLiteral("--setcid="))) {
            found.kind = CommandLineSwitch::SetCountry;
            // The prefix is nine characters long, so "--setcid=USA" gives "US" and "--setcid=" an
            // empty code. It is cut from the argument as typed, which keeps its case.
            found.countryCode = argument.mid(9, 2);
        } else {
            continue;
        }
        switches.append(found);
    }
    return switches;
}

QString CommandLineHelpText()
{
    return QStringList{
        QStringLiteral("-h|--help - this text"),
        QStringLiteral("-d - debug ON"),
        QStringLiteral("--clearreg - clear our registry tree"),
        QStringLiteral("--resetcid - resets languages and financial settings to the United States-specific"),
        QStringLiteral("--setcid=CC - set languages and financial settings according to the two-letter country "
                       "code specified in place of CC"),
    }
        .join(QStringLiteral("\r\n"));
}

QString CommandLineHelpCaption()
{
    return QStringLiteral("Das mnogopolesnische helpische");
}
