/*
 * Turns the argument list into a ServerCommandLine in one pass from left to right.
 * parseServerCommandLine() hands each argument to readArgument(), and an option with a value pulls
 * it from the same ArgumentReader, which also moves the loop past it. The first switch that sets
 * the ending keeps it, but reading goes on, and of a repeated option such as --home the last value
 * counts. The functions at the end combine the result with the environment to choose between
 * window and no window.
 */
#include "server/SrvCommandLine.h"

namespace {

using Ending = ServerCommandLine::Ending;

// Reads one argument after another; an option takes the next one as its value.
class ArgumentReader
{
public:
    explicit ArgumentReader(const QStringList &arguments) : m_arguments(arguments) {}

    bool atEnd() const { return m_next >= m_arguments.size(); }
    // Needs atEnd() to be false, since at() must not be given an index past the end.
    QString take() { return m_arguments.at(m_next++); }
    std::optional<QString> takeValue()
    {
        if (atEnd())
            return std::nullopt;
        return take();
    }

private:
    // Only a reference: the list must outlive the reader.
    const QStringList &m_arguments;
    qsizetype m_next = 0;
};

void endWith(ServerCommandLine &line, Ending ending)
{
    if (line.ending == Ending::None)
        line.ending = ending;
}

void rejectArgument(ServerCommandLine &line, const QString &argument)
{
    if (line.ending != Ending::None)
        return;
    // Ending and argument are set together, so the text belongs to the first rejected argument
    // even when more follow.
    line.ending = Ending::InvalidSwitch;
    line.invalidArgument = argument;
}

// "-d5" and "-d 5" store the level and end; a value that is no integer leaves
// the level at 0 and the next argument is read.
void readDebugLevel(ServerCommandLine &line, const QString &argument, ArgumentReader &reader)
{
    // "-d5" is longer than two characters and yields "5"; a bare "-d" takes the next argument.
    // That argument is used up even if the ending is already decided, so it is not read as a
    // switch of its own.
    const QString value = argument.size() > 2 ? argument.mid(2) : reader.takeValue().value_or(QString());
    bool isNumber = false;
    const int level = value.toInt(&isNumber);
    if (!isNumber || line.ending != Ending::None)
        return;
    line.ending = Ending::StoreDebugLevel;
    line.debugLevel = level;
}

void readPort(ServerCommandLine &line, const QString &option, ArgumentReader &reader)
{
    const std::optional<QString> value = reader.takeValue();
    bool isNumber = false;
    const uint port = value.value_or(QString()).toUInt(&isNumber);
    // A missing value, "-1" and "abc" fail the conversion, and "70000" fails the range test; it is
    // reported as "--port 70000". Port 0 is accepted.
    if (!isNumber || port > 65535) {
        rejectArgument(line, option + u' ' + value.value_or(QString()));
        return;
    }
    line.port = quint16(port);
}

// The value of an option that names something; the option alone is rejected.
void readText(ServerCommandLine &line, const QString &option, ArgumentReader &reader, QString &target)
{
    const std::optional<QString> value = reader.takeValue();
    if (!value || value->isEmpty())
        rejectArgument(line, option);
    else
        target = *value;
}

void readArgument(ServerCommandLine &line, const QString &argument, ArgumentReader &reader)
{
    // Only the comparison uses lower case; the argument keeps its spelling for the message about
    // an invalid one.
    const QString word = argument.toLower();
    if (word == QLatin1String("--home"))
        readText(line, argument, reader, line.home);
    else if (word == QLatin1String("--listen"))
        readText(line, argument, reader, line.listenAddress);
    else if (word == QLatin1String("--port"))
        readPort(line, argument, reader);
    else if (word == QLatin1String("--headless"))
        line.headless = true;
    else if (word.startsWith(QLatin1String("-d")))
        readDebugLevel(line, argument, reader);
    else if (word == QLatin1String("-reg"))
        return;  // accepted; it changes nothing here
    else if (word == QLatin1String("-regsvr"))
        endWith(line, Ending::AfterStartUp);
    else if (word == QLatin1String("-embedding"))
        line.embedding = true;
    else
        rejectArgument(line, argument);
}

} // namespace

QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

ServerCommandLine parseServerCommandLine(const QStringList &arguments)
{
    ServerCommandLine line;
    ArgumentReader reader(arguments);
    while (!reader.atEnd())
        readArgument(line, reader.take(), reader);
    return line;
}

bool hasDisplay(const QProcessEnvironment &environment)
{
    // value() gives an empty string for a missing variable, so one that is set but empty counts as
    // missing too.
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty()
           || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()
           || !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty();
}

bool runsWithWindow(const ServerCommandLine &line, bool displayPresent)
{
    return displayPresent && !line.headless && !line.embedding;
}
