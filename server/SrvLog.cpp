/*
 * Keeps the server's log in two places, a ring in memory for viewing and a file on disk, and looks
 * up the function behind a fault address. A message is trimmed, escaped and cut, then goes through
 * the repeat folding to the ring and, if its level allows, to the file; after that the file is
 * rotated if it has grown too large. Ring, folding state and rotation limits share one timed lock
 * that is not recursive, so code holding it must not call WriteSrvLog or WriteSrvError. The debug
 * level, the clock and the provider switch are atomics and need no lock.
 */
#include "server/SrvLog.h"

#include "platform/settings/SettingsStore.h"
#include "server/PrivateFiles.h"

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
// A line longer than this is cut: no text a client sends grows the log without bound.
constexpr qsizetype MaxLineLength = 16384;

const QString ServerSettingsKey = QStringLiteral("Software\\Fenwald\\Server");

// Milliseconds since the first call, not a time of day, so setting the computer's clock does not
// disturb the folding. The static is initialised once even when several threads arrive together.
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
    // Rotation while running: the size in bytes past which the file goes to
    // its backups (0: not while running), and how many backups stay.
    qint64 maxBytes = 0;
    int backups = DefaultMaxLogBackups;
};

// Built on first use, so a line written before main or from another file's static initialiser
// still finds a complete log.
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

} // namespace

// Besides the ASCII control characters this covers 0x80 to 0x9f and the Unicode line and paragraph
// separators, which some viewers also show as line breaks: 0x2028 becomes "\x{2028}".
QString EscapedForLog(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n')
            escaped += QStringLiteral("\\n");
        else if (code == u'\r')
            escaped += QStringLiteral("\\r");
        else if (code == u'\t')
            escaped += QStringLiteral("\\t");
        else if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029)
            escaped += QStringLiteral("\\x{%1}").arg(int(code), 0, 16);
        else
            escaped += c;
    }
    return escaped;
}

namespace {

// A text of 20000 characters keeps its first 16384 and ends with "... (3616 more characters)", so
// the result is slightly longer than the limit.
QString cutLine(const QString &text)
{
    if (text.size() <= MaxLineLength)
        return text;
    return text.left(MaxLineLength) + QStringLiteral("... (%1 more characters)").arg(text.size() - MaxLineLength);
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
    // A level is a threshold: at debug level 4 the lines of level 0 to 4 reach the file and those
    // of level 10 do not.
    if (SrvDebugLevel() >= level)
        WriteToLog(text, true);
}

void writeLine(ServerLog &log, const QString &text, int level)
{
    // Empty lines serve as spacing in the file only; the ring would otherwise spend entries on
    // them. The ring takes lines of every level, so GetLogText can show more than the file holds.
    if (!text.isEmpty())
        log.ring.Add(ringLine(text), level);
    writeFile(text, level);
}

QString repeatedLine(const ServerLog &log)
{
    return log.lastMessage.value_or(QString()) + QStringLiteral(": repeated %1 times").arg(log.repeatCount);
}

// Needs the log's lock. With "A" at 0, 4 and 12 ms, the first is written, the second only counted,
// and the third writes "A: repeated 3 times". If "B" comes at 6 ms instead, "A: repeated 2 times"
// is written before it. The count includes the first line, which was already written in full.
void foldOrWrite(ServerLog &log, const QString &text, int level)
{
    const qint64 now = logClock.load()();
    if (log.lastMessage == text) {
        ++log.repeatCount;
        if (now - log.repeatStart < RepeatWindowMs)
            return;
        writeLine(log, repeatedLine(log), log.lastLevel);
        // Forgetting the message makes the next "A" a new line, written in full, instead of a
        // further repeat of a line already summed up.
        log.lastMessage.reset();
        log.repeatCount = 1;
        log.repeatStart = now;
        return;
    }
    // A count of 1 means the last line stands in the log as it is and needs no summary. The
    // summary uses the level of the line it repeats, not that of the new one.
    if (log.repeatCount > 1)
        writeLine(log, repeatedLine(log), log.lastLevel);
    log.lastMessage = text;
    log.repeatCount = 1;
    log.repeatStart = now;
    log.lastLevel = level;
    writeLine(log, text, level);
}

QString backupName(const QString &logFile, int number)
{
    return logFile + QStringLiteral("bak") + QString::number(number);
}

// Answers what went wrong, empty when nothing did.
QString replaceFile(const QString &from, const QString &to)
{
    // QFile::rename does not overwrite, so the target has to go first. A missing source is no
    // error, as not every backup exists yet.
    if (QFile::exists(to) && !QFile::remove(to))
        return QStringLiteral("RotateServerLog: cannot delete ") + to;
    if (QFile::exists(from) && !QFile::rename(from, to))
        return QStringLiteral("RotateServerLog: cannot rename ") + from + QStringLiteral(" to ") + to;
    return {};
}

// The file becomes "<log>bak1", older backups move up, a new empty file
// follows. Answers the errors met.
QStringList rotateFile(const QString &logFile, int backups)
{
    QStringList errors;
    // From the highest number down, so that each target has already been moved on: with 5 backups,
    // bak4 replaces bak5, then bak3 becomes bak4, until bak1 is free for the log. In the other
    // order bak1 would overwrite bak2 before it was moved. With one backup the loop does nothing
    // and bak1 is replaced.
    for (int number = backups - 1; number >= 1; --number)
        errors.append(replaceFile(backupName(logFile, number), backupName(logFile, number + 1)));
    errors.append(replaceFile(logFile, backupName(logFile, 1)));
    // replaceFile answers an empty text for success; only real errors stay in the list.
    errors.removeAll(QString());
    if (!CreatePrivateFile(logFile))
        errors.append(QStringLiteral("RotateServerLog: cannot create ") + logFile);
    return errors;
}

// Called with the log's lock held: errors go straight to the file.
void rotateWhenFull(const ServerLog &log)
{
    if (log.maxBytes <= 0 || log.path.isEmpty() || QFileInfo(log.path).size() <= log.maxBytes)
        return;
    for (const QString &error : rotateFile(log.path, log.backups))
        writeFile(QStringLiteral("! ERROR: ") + error, 0);
}

// Lines written together stay together. A log that stays busy past the wait
// still gets its lines into the file (the trace guards it); only the ring, the
// folding and the rotation, which need the lock, go without them.
void writeLines(std::initializer_list<LogLine> lines)
{
    ServerLog &log = serverLog();
    // Held until the function returns, so no other thread's line gets between the lines of one
    // call. It may come back without the lock, hence the owns_lock tests.
    const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
    for (const LogLine &line : lines) {
        // Trimming comes first, so that a trailing line break disappears instead of showing as
        // "\n". Cutting comes last, because escaping can make a text longer.
        const QString text = cutLine(EscapedForLog(trimmedLine(line.text)));
        if (busy.owns_lock())
            foldOrWrite(log, text, line.level);
        else
            writeFile(text, line.level);
    }
    // Checked after the whole group, so that an error and its empty lines end up in the same file.
    if (busy.owns_lock())
        rotateWhenFull(log);
}

// A setting that is absent or not a number counts as not set.
int settingOr(const SettingsStore &settings, const QString &name, int fallback)
{
    bool isNumber = false;
    const int value = settings.value(ServerSettingsKey, name).toInt(&isNumber);
    return isNumber ? value : fallback;
}

// The search ignores case. Nothing is answered without the marker, when the word after it is not
// hexadecimal, or for address 0, which points into no module.
std::optional<quintptr> faultAddress(const QString &message)
{
    static const QString marker = QStringLiteral("at address");
    const QString lower = message.toLower();
    const qsizetype at = lower.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Skips the marker and the one blank after it; the number runs to the next blank or the end.
    // "Fault at address 7F3A2B in x" gives 0x7f3a2b.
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
    // __cxa_demangle allocates with malloc, so free must release it. It fails for names that are
    // not mangled, such as those of C functions, which are then shown unchanged.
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
    // The groups are module, symbol and offset. "/lib/x.so(_ZN1A1bEv+0x1a) [0x7f00]" becomes
    // "A::b()+0x1a (x.so)", and "/lib/x.so(+0x1a) [0x7f00]" becomes "x.so+0x1a". A lone "[0x7f00]"
    // does not match and gives an empty text.
    static const QRegularExpression pattern(QStringLiteral("^(.+)\\(([^+()]*)\\+(0x[0-9a-fA-F]+|0)\\) \\[.*\\]$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(frame));
    if (!match.hasMatch())
        return {};
    const QString module = QFileInfo(match.captured(1)).fileName();
    // Base 0 reads both forms the pattern admits, "0x1a" and plain "0".
    const QString offset = QStringLiteral("0x") + QString::number(match.captured(3).toULongLong(nullptr, 0), 16);
    if (match.captured(2).isEmpty())
        return module + u'+' + offset;
    return demangled(match.captured(2).toUtf8()) + u'+' + offset + QStringLiteral(" (") + module + u')';
}

} // namespace

// At least one entry, so that Add always has a slot to write to.
TLoopedList::TLoopedList(int size) : m_values(std::max(size, 1)), m_tags(std::max(size, 1)) {}

// The slot after the newest is overwritten once the ring is full: with size 3, a fourth entry
// lands in slot 0. Add also moves the reading cursor, so a reader must keep writers out from First
// to Eof.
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
    // Until the ring wraps, and whenever the newest entry sits in the last slot, the oldest is in
    // slot 0; otherwise it follows the newest. With size 3 and the fourth entry in slot 0, reading
    // starts at slot 1 and goes 1, 2, 0.
    m_cursor = !m_wrapped || m_newest == lastIndex() ? 0 : m_newest + 1;
    m_pastNewest = false;
}

bool TLoopedList::Eof() const
{
    // m_newest is below 0 only while nothing has been added. The separate flag is needed because
    // in a full ring the slot after the newest is the oldest, so the cursor alone cannot show the
    // end.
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
    // Without the lock the path is not recorded and the previous rotation state stays.
    if (!busy.owns_lock())
        return;
    log.path = path;
    // The limits of a new file come with its first rotation.
    log.maxBytes = 0;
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

// The lock is held for the whole walk, because the ring has a single cursor that Add moves as
// well. An empty answer can also mean that the lock was not had in time. HTML output escapes each
// line, so markup in a message is shown as text.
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
    // Collected under the lock and written after the inner block has released it: WriteSrvError
    // takes the same lock, which one thread cannot take twice.
    QStringList errors;
    {
        ServerLog &log = serverLog();
        const std::unique_lock busy = WaitBusyFlag(log.busy, LogWaitMs);
        if (!busy.owns_lock() || log.path.isEmpty())
            return;
        // Widened before multiplying, since a limit above 2147483 would overflow an int. A limit
        // of 0 or less leaves maxBytes at 0, which switches off the rotation while running.
        log.maxBytes = qint64(std::max(maxLogSize, 0)) * 1000;
        log.backups = maxLogBackups;
        const QFileInfo info(log.path);
        if (info.exists() && info.size() > log.maxBytes)
            errors = rotateFile(log.path, log.backups);
        else if (!CreatePrivateFile(log.path))
            errors.append(QStringLiteral("RotateServerLog: cannot create ") + log.path);
    }
    for (const QString &error : std::as_const(errors))
        WriteSrvError(error);
}

// 10 waits ten seconds, 100 a tenth of a second. The lock comes back either way, so callers must
// ask owns_lock before touching what the flag guards.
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
    // backtrace_symbols puts the pointers and texts into one malloc block, so a single free
    // releases them all. It answers null when memory runs out. The address is only looked up,
    // never read through.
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
