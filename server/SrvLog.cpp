#include "server/SrvLog.h"

#include "platform/settings/SettingsStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <optional>

namespace {

constexpr int RingLines = 1000;
constexpr int LogWaitMs = 10000;
constexpr qint64 RepeatWindowMs = 10;
constexpr int DefaultMaxLogSize = 100;
constexpr int DefaultMaxLogBackups = 5;

const QString ServerSettingsKey = QStringLiteral("Software\\Fenwald\\Server");

qint64 steadyClock()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

struct ServerLog
{
    std::timed_mutex busy;
    TLoopedList ring{RingLines};
    // What the repeat folding compares with; none after a repeat line.
    std::optional<QString> lastMessage;
    int repeatCount = 0;
    qint64 repeatStart = 0;
    int lastLevel = 0;
    QString path;
};

ServerLog &serverLog()
{
    static ServerLog log;
    return log;
}

std::atomic<int> debugLevel{0};
std::atomic<bool> provExecLogging{false};
std::atomic<SrvLogClock> logClock{&steadyClock};

struct LogLine
{
    QString text;
    int level = 0;
};

// Blanks and control characters go from both ends.
QString trimmedLine(const QString &msg)
{
    qsizetype begin = 0;
    qsizetype end = msg.size();
    while (begin < end && msg.at(begin).unicode() <= u' ')
        ++begin;
    while (end > begin && msg.at(end - 1).unicode() <= u' ')
        --end;
    return msg.mid(begin, end - begin);
}

QString ringLine(const QString &text)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' + now.toString(QStringLiteral("HH:mm:ss.zzz"))
           + QStringLiteral(": ") + text;
}

void writeFile(const QString &text, int level)
{
    if (SrvDebugLevel() >= level)
        WriteToLog(text, true);
}

void writeLine(ServerLog &log, const QString &text, int level)
{
    if (!text.isEmpty())
        log.ring.Add(ringLine(text), level);
    writeFile(text, level);
}

QString repeatedLine(const ServerLog &log)
{
    return log.lastMessage.value_or(QString()) + QStringLiteral(": repeated %1 times").arg(log.repeatCount);
}

void foldOrWrite(ServerLog &log, const QString &text, int level)
{
    const qint64 now = logClock.load()();
    if (log.lastMessage == text) {
        ++log.repeatCount;
        if (now - log.repeatStart < RepeatWindowMs)
            return;
        writeLine(log, repeatedLine(log), log.lastLevel);
        log.lastMessage.reset();
        log.repeatCount = 1;
        log.repeatStart = now;
        return;
    }
    if (log.repeatCount > 1)
        writeLine(log, repeatedLine(log), log.lastLevel);
    log.lastMessage = text;
    log.repeatCount = 1;
    log.repeatStart = now;
    log.lastLevel = level;
    writeLine(log, text, level);
}

// Lines written together stay together. A log that stays busy past the wait
// still gets its lines into the file (the trace guards it); only the ring and
// the folding, which need the lock, go without them.
void writeLines(std::initializer_list<LogLine> lines)
{
    ServerLog &log = serverLog();
    const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
    for (const LogLine &line : lines) {
        const QString text = trimmedLine(line.text);
        if (busy.owns_lock())
            foldOrWrite(log, text, line.level);
        else
            writeFile(text, line.level);
    }
}

QString backupName(const QString &logFile, int number)
{
    return logFile + QStringLiteral("bak") + QString::number(number);
}

void replaceFile(const QString &from, const QString &to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        WriteSrvError(QStringLiteral("RotateServerLog: cannot delete ") + to);
    if (QFile::exists(from) && !QFile::rename(from, to))
        WriteSrvError(QStringLiteral("RotateServerLog: cannot rename ") + from + QStringLiteral(" to ") + to);
}

int settingOr(const SettingsStore &settings, const QString &name, int fallback)
{
    bool isNumber = false;
    const int value = settings.value(ServerSettingsKey, name).toInt(&isNumber);
    return isNumber ? value : fallback;
}

QString boundLogPath()
{
    ServerLog &log = serverLog();
    const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
    return busy.owns_lock() ? log.path : QString();
}

std::optional<quintptr> faultAddress(const QString &message)
{
    static const QString marker = QStringLiteral("at address");
    const QString lower = message.toLower();
    const qsizetype at = lower.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + marker.size() + 1;
    qsizetype end = lower.indexOf(u' ', start);
    if (end < 0)
        end = lower.size();
    bool isNumber = false;
    const quintptr address = lower.mid(start, end - start).toULongLong(&isNumber, 16);
    if (!isNumber || address == 0)
        return std::nullopt;
    return address;
}

QString demangled(const QByteArray &symbol)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol.constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(symbol);
}

// backtrace_symbols writes "module(symbol+0xoffset) [0xaddress]" ("+0" at
// the symbol itself), with an
// empty symbol where the module has none for the address, and only
// "[0xaddress]" where no module holds it.
QString readableLocation(const QByteArray &frame)
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\(([^+()]*)\\+(0x[0-9a-fA-F]+|0)\\) \\[.*\\]$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(frame));
    if (!match.hasMatch())
        return {};
    const QString module = QFileInfo(match.captured(1)).fileName();
    const QString offset = QStringLiteral("0x") + QString::number(match.captured(3).toULongLong(nullptr, 0), 16);
    if (match.captured(2).isEmpty())
        return module + u'+' + offset;
    return demangled(match.captured(2).toUtf8()) + u'+' + offset + QStringLiteral(" (") + module + u')';
}

} // namespace

TLoopedList::TLoopedList(int size) : m_values(std::max(size, 1)), m_tags(std::max(size, 1)) {}

void TLoopedList::Add(const QVariant &value, const QVariant &tag)
{
    if (++m_newest > lastIndex()) {
        m_newest = 0;
        m_wrapped = true;
    }
    m_values[m_newest] = value;
    m_tags[m_newest] = tag;
    m_cursor = m_newest;
    m_pastNewest = false;
}

void TLoopedList::First()
{
    m_cursor = !m_wrapped || m_newest == lastIndex() ? 0 : m_newest + 1;
    m_pastNewest = false;
}

bool TLoopedList::Eof() const
{
    return m_newest < 0 || m_pastNewest;
}

void TLoopedList::Next()
{
    if (Eof())
        return;
    if (m_cursor == m_newest)
        m_pastNewest = true;
    else
        m_cursor = m_cursor == lastIndex() ? 0 : m_cursor + 1;
}

QVariant TLoopedList::CurrentValue() const
{
    return Eof() ? QVariant() : m_values.at(m_cursor);
}

QVariant TLoopedList::CurrentTag() const
{
    return Eof() ? QVariant() : m_tags.at(m_cursor);
}

void SetSrvLogFile(const QString &path)
{
    SetLogFile(path, LogFileStart::KeepsEarlierRuns);
    ServerLog &log = serverLog();
    const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
    if (busy.owns_lock())
        log.path = path;
}

void SetSrvDebugLevel(int level)
{
    debugLevel = level;
}

int SrvDebugLevel()
{
    return debugLevel;
}

void WriteSrvLog(const QString &msg, int level)
{
    writeLines({{msg, level}});
}

void WriteSrvError(const QString &msg)
{
    writeLines({{QString(), 0}, {QStringLiteral("! ERROR: ") + msg, 0}, {QString(), 0}});
}

QString GetLogText(bool asHtml, int minLevel)
{
    ServerLog &log = serverLog();
    const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
    if (!busy.owns_lock())
        return {};
    QString text = asHtml ? QStringLiteral("<UL>\n\r") : QString();
    for (log.ring.First(); !log.ring.Eof(); log.ring.Next()) {
        if (log.ring.CurrentTag().toInt() < minLevel)
            continue;
        const QString line = log.ring.CurrentValue().toString();
        text += asHtml ? QStringLiteral("<LI>") + line.toHtmlEscaped() + QStringLiteral("</LI>\r\n")
                       : line + QStringLiteral("\r\n");
    }
    if (asHtml)
        text += QStringLiteral("</UL>\n\r");
    return text;
}

void RotateServerLog()
{
    const SettingsStore settings(SettingsScope::System);
    RotateServerLog(settingOr(settings, QStringLiteral("MaxLogSize"), DefaultMaxLogSize),
                    settingOr(settings, QStringLiteral("MaxLogBackups"), DefaultMaxLogBackups));
}

void RotateServerLog(int maxLogSize, int maxLogBackups)
{
    const QString logFile = boundLogPath();
    if (logFile.isEmpty())
        return;
    const QFileInfo info(logFile);
    if (info.exists() && info.size() > qint64(maxLogSize) * 1000) {
        for (int number = maxLogBackups - 1; number >= 1; --number)
            replaceFile(backupName(logFile, number), backupName(logFile, number + 1));
        replaceFile(logFile, backupName(logFile, 1));
    }
    QFile file(logFile);
    if (file.open(QIODevice::Append))
        file.close();
}

std::unique_lock<std::timed_mutex> WaitBusyFlag(std::timed_mutex &flag, int timeout)
{
    const int waitMs = timeout < 100 ? timeout * 1000 : timeout;
    return std::unique_lock(flag, std::chrono::milliseconds(waitMs));
}

QString LookupFaultAddress([[maybe_unused]] const QString &mapFile, const QString &message)
{
    const std::optional<quintptr> address = faultAddress(message);
    if (!address)
        return {};
    void *frames[] = {reinterpret_cast<void *>(*address)};
    const std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, 1), &std::free);
    return symbols ? readableLocation(symbols.get()[0]) : QString();
}

void SetProvExecLogging(bool on)
{
    provExecLogging = on;
}

bool ProvExecLogging()
{
    return provExecLogging;
}

void SetSrvLogClock(SrvLogClock clock)
{
    logClock = clock ? clock : &steadyClock;
}
