/*
 * Records what the program is doing in one process-wide state and turns it into text on demand. A
 * scope object adds an event to the ring and an item to the call stack when it opens; on closing
 * it removes the item and records the exit, folding quick repeated calls together. Functions that
 * touch the state lock its mutex first and give up when they do not acquire it. Apart from
 * topListText, the helpers in the unnamed namespace leave that locking to their callers. The debug
 * level and the profiling switch are atomics outside the state.
 */
#include "common/Trace.h"

#include "common/TxMutex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <functional>

// Measures one scope's time while profiling is on.
class Tprofiler
{
public:
    // Restarts the timer but keeps the total, so several start and stop pairs add up. A scope
    // starts its profiler once, so it adds 1 to the list of call counts.
    void start()
    {
        m_timer.start();
        m_running = true;
        ++m_starts;
    }
    void stop()
    {
        // A second stop in a row would otherwise count the same time twice.
        if (!m_running)
            return;
        m_totalMSecs += m_timer.elapsed();
        m_running = false;
    }
    qint64 totalMSecs() const { return m_totalMSecs; }
    int starts() const { return m_starts; }

private:
    QElapsedTimer m_timer;
    bool m_running = false;
    int m_starts = 0;
    qint64 m_totalMSecs = 0;
};

namespace {

constexpr int RingSize = 1000;
constexpr int StackLimit = 1000;
constexpr int TraceWaitMs = 1000;
constexpr int ScopeLogLevel = 15;
// Compared with a strict greater-than: 500 ms is still unmarked, 501 ms is marked.
constexpr qint64 SlowCallMSecs = 500;

// Views, not strings: units may trace while the program's statics are still
// being built.
constexpr QStringView ErrorMark = u"-*-*-*-*-*-*-*- Error here -*-*-*-*-*-*-*-";
constexpr QStringView StalledItemText = u"--- Stalled stack item";

// An Entered entry turns into a ShortCall in place when its own exit is the next event, and a
// ShortCall into a RepeatedShortCall when the next call of that method folds into it. Left is
// written when something was recorded in between.
enum class TraceKind { Message = 0, Entered = 1, Left = 2, ShortCall = 3, RepeatedShortCall = 4 };

struct TraceEntry
{
    TraceKind kind = TraceKind::Message;
    // Links an Entered entry with its exit; messages carry 0, which takeSerial never hands out.
    quint32 serial = 0;
    QString text;    // method name or message
    QString extra1;  // unit name of a scope, first extra text of a message
    QString extra2;
    int count = 1;
    qint64 msecs = 0;
    qint64 time = 0;  // milliseconds since the epoch
};

// The last RingSize events; an entry can be given back when a short call folds
// into the one before it.
class TraceRing
{
public:
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    TraceEntry *newest() { return m_size > 0 ? &m_entries[m_newest] : nullptr; }
    // Adding RingSize - 1 instead of subtracting 1 keeps the index from going negative: with the
    // newest in slot 0, 999 % 1000 gives slot 999.
    TraceEntry *beforeNewest() { return m_size > 1 ? &m_entries[(m_newest + RingSize - 1) % RingSize] : nullptr; }

    // In a full ring the next slot holds the oldest entry, which is overwritten while the size
    // stays at 1000. The start index -1 puts the first entry in slot 0.
    void add(TraceEntry entry)
    {
        m_newest = (m_newest + 1) % RingSize;
        m_entries[m_newest] = std::move(entry);
        m_size = std::min(m_size + 1, RingSize);
    }
    // Needs a non-empty ring. The next add reuses the slot; an older entry that was overwritten to
    // make room for this one does not come back.
    void giveBackNewest()
    {
        m_entries[m_newest] = {};
        m_newest = (m_newest + RingSize - 1) % RingSize;
        --m_size;
    }
    // The `count` newest entries, oldest first.
    QList<const TraceEntry *> newestEntries(int count) const
    {
        QList<const TraceEntry *> entries;
        entries.reserve(count);
        // With the newest in slot 2 and back at 5, (2 - 5 + 1000) % 1000 gives slot 997. The count
        // must not exceed size(), or slots without an entry would be returned.
        for (int back = count - 1; back >= 0; --back)
            entries.append(&m_entries[(m_newest - back + RingSize) % RingSize]);
        return entries;
    }

private:
    std::array<TraceEntry, RingSize> m_entries;
    int m_newest = -1;
    int m_size = 0;
};

// One open scope. The serial identifies it, since a recursive method is on the stack several times
// under the same name.
struct StackItem
{
    quint32 serial = 0;
    QString methodName;
    QString unitName;
    QString extra;
    QStringList checkPoints;
};

struct RegisteredUnit
{
    QString name;
    QString comment;
};

// The default state is unbound with needsEmptying set, so the default log, too, is emptied by its
// first line.
struct LogFileState
{
    QString name;
    bool isBound = false;
    bool needsEmptying = true;
};

// The mutex guards the other members. Taking the reference from traceState() needs no lock, but
// reading or changing a member does.
struct TraceState
{
    TxMutex mutex{TraceWaitMs};
    QList<RegisteredUnit> units;
    TraceRing ring;
    std::deque<StackItem> stack;
    quint32 lastSerial = 0;
    TprofTopList topByTime;
    TprofTopList topByCalls;
    LogFileState log;
};

// Atomics, so that a scope can test them without taking the mutex.
std::atomic<int> debugLevel{0};
std::atomic<bool> profilingOn{false};

// Built on first use, so that units registering while the program starts
// always find it.
TraceState &traceState()
{
    static TraceState state;
    return state;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Zero is skipped when the counter wraps, because a scope with serial 0 counts as not opened and
// its destructor does nothing.
quint32 takeSerial(TraceState &state)
{
    if (++state.lastSerial == 0)
        state.lastSerial = 1;
    return state.lastSerial;
}

// Only the text is compared: a repeat raises the count and keeps the time and the extra texts of
// the first message. Another event in between starts a new entry.
void addMessage(TraceState &state, const QString &text, const QString &extra1, const QString &extra2)
{
    TraceEntry *newest = state.ring.newest();
    if (newest && newest->kind == TraceKind::Message && newest->text == text) {
        ++newest->count;
        return;
    }
    state.ring.add({TraceKind::Message, 0, text, extra1, extra2, 1, 0, now()});
}

// At 1000 items the outermost one is dropped, so deep recursion cannot grow the stack without end.
// The dropped scope finds no item when it closes or sets a check point.
void pushStackItem(TraceState &state, StackItem item)
{
    if (state.stack.size() >= StackLimit)
        state.stack.pop_front();
    state.stack.push_back(std::move(item));
}

// Searches from the top, where the scope that closes now normally sits; gives rend() when the item
// is gone.
auto findStackItem(TraceState &state, quint32 serial)
{
    return std::find_if(state.stack.rbegin(), state.stack.rend(),
                        [serial](const StackItem &item) { return item.serial == serial; });
}

// Removes the scope's item and every item above it: scopes that an exception
// skipped go with it.
void popStackItem(TraceState &state, quint32 serial, const QString &methodName, const QString &unitName)
{
    const auto found = findStackItem(state, serial);
    if (found == state.stack.rend()) {
        // The item was pushed out by the limit or removed together with an outer scope. This
        // marker shows that in the call stack until a scope below it closes or the limit pushes it
        // out as well.
        pushStackItem(state, {serial, methodName, unitName, StalledItemText.toString(), {}});
        return;
    }
    // base() points one past the found item, so prev() steps back onto it. With serials 5, 6 and 7
    // on the stack, closing 6 removes 6 and 7.
    state.stack.erase(std::prev(found.base()), state.stack.end());
}

// A scope left right after it was entered folds into a short call, and into
// the short call before it when that was the same method.
void recordExit(TraceState &state, quint32 serial, const QString &methodName, const QString &unitName, qint64 msecs)
{
    // When the scope's own Entered entry is still the newest, nothing was recorded since it
    // opened. A message or an inner scope in between needs a separate Left entry, so that the dump
    // can show the nesting.
    TraceEntry *newest = state.ring.newest();
    if (!newest || newest->kind != TraceKind::Entered || newest->serial != serial) {
        state.ring.add({TraceKind::Left, serial, methodName, unitName, {}, 1, msecs, now()});
        return;
    }
    TraceEntry *before = state.ring.beforeNewest();
    if (before && (before->kind == TraceKind::ShortCall || before->kind == TraceKind::RepeatedShortCall)
        && before->text == methodName) {
        // Three quick calls in a row leave one entry: the first becomes a ShortCall, the second
        // raises its count to 2 and the third to 3. The durations add up, while the time stays
        // that of the first call.
        before->kind = TraceKind::RepeatedShortCall;
        ++before->count;
        before->msecs += msecs;
        state.ring.giveBackNewest();
        return;
    }
    newest->kind = TraceKind::ShortCall;
    newest->count = 1;
    newest->msecs = msecs;
    newest->time = now();
}

QString lineBreak(bool asHtml)
{
    return asHtml ? QStringLiteral("<BR>") : QStringLiteral("\n");
}

QString asText(const QString &text, bool asHtml)
{
    return asHtml ? text.toHtmlEscaped() : text;
}

QString callStackText(const TraceState &state, bool asHtml)
{
    QString text = asHtml ? QStringLiteral("<P>CallStack:") : QStringLiteral("CallStack:");
    if (state.stack.empty())
        text += QStringLiteral(" Empty...");
    int position = 0;
    for (const StackItem &item : state.stack) {
        // Only the numbers pass through the format string; the names are joined on afterwards, so
        // a percent sign in them stays as it is.
        const QString line = QString::asprintf("%3d/%5u - ", ++position, item.serial) + item.methodName + u'/'
                             + item.unitName + u' ' + item.extra;
        text += lineBreak(asHtml) + asText(line, asHtml);
        if (!item.checkPoints.isEmpty()) {
            QStringList points;
            for (const QString &point : item.checkPoints)
                points.append(asText(point, asHtml));
            text += lineBreak(asHtml) + QStringLiteral("CheckPoints: ") + points.join(lineBreak(asHtml));
        }
    }
    if (asHtml)
        text += QStringLiteral("</P>");
    return text;
}

QString durationText(qint64 msecs)
{
    // An unprofiled scope also records 0, so no duration is shown rather than a misleading "zero
    // time".
    if (msecs <= 0)
        return {};
    QString text = QStringLiteral(", ") + MSecsToStr(msecs, true);
    if (msecs > SlowCallMSecs)
        text += QStringLiteral(" <<<<<============ SLOW");
    return text;
}

QString scopeText(const TraceEntry &entry)
{
    return entry.text + u'/' + entry.extra1;
}

QString messageText(const TraceEntry &entry)
{
    QString text = entry.text;
    if (entry.count > 1)
        text += QStringLiteral(" (%1 times)").arg(entry.count);
    if (!entry.extra1.isEmpty())
        text += QStringLiteral(" of ") + entry.extra1;
    if (!entry.extra2.isEmpty())
        text += QStringLiteral(" / ") + entry.extra2;
    return text;
}

// Writes the entries of a dump, keeping the nesting of scopes as indentation
// (text) or as nested lists (HTML).
class DumpWriter
{
public:
    explicit DumpWriter(bool asHtml) : m_asHtml(asHtml) {}

    // Entries must come oldest first, because the level left by one entry sets the indentation and
    // nesting of the next.
    void write(const TraceEntry &entry)
    {
        switch (entry.kind) {
        case TraceKind::Message:
            writeLine(entry, messageText(entry));
            break;
        case TraceKind::Entered:
            writeLine(entry, QStringLiteral("+++++ Begin lvl: %1 ").arg(m_level + 1) + scopeText(entry));
            openLevel();
            break;
        case TraceKind::Left:
            writeEnd(entry);
            break;
        case TraceKind::ShortCall:
            writeLine(entry, scopeText(entry) + durationText(entry.msecs));
            break;
        case TraceKind::RepeatedShortCall:
            writeLine(entry,
                      scopeText(entry) + QStringLiteral(" (%1 times)").arg(entry.count) + durationText(entry.msecs));
            break;
        }
    }

    // Scopes still running have no Left entry, so their levels are closed here; in HTML this
    // balances the open lists.
    QString finish()
    {
        while (m_level > 0)
            closeLevel();
        return m_text;
    }

private:
    // The end line carries the level its begin line showed; an end whose begin
    // lies before the dump has no level.
    void writeEnd(const TraceEntry &entry)
    {
        if (m_level == 0) {
            writeLine(entry, QStringLiteral("----- End ") + scopeText(entry) + durationText(entry.msecs));
            return;
        }
        // Read before the level closes, while the line is written after it: the begin and end
        // lines then share both number and indentation.
        const int level = m_level;
        closeLevel();
        writeLine(entry,
                  QStringLiteral("----- End lvl: %1 ").arg(level) + scopeText(entry) + durationText(entry.msecs));
    }

    void writeLine(const TraceEntry &entry, const QString &body)
    {
        const QString time = QDateTime::fromMSecsSinceEpoch(entry.time).toString(QStringLiteral("HH:mm:ss.zzz"));
        if (!m_asHtml) {
            m_text += time + QString(2 * m_level, u' ') + u' ' + body + u'\n';
            return;
        }
        // Escaped before the tags are added, so that a "<" in a message shows as text.
        const QString line = (time + u' ' + body).toHtmlEscaped();
        m_text += m_level == 0 ? QStringLiteral("<BR>") + line + u'\n'
                               : QStringLiteral("<LI>") + line + QStringLiteral("</LI>\n");
    }

    void openLevel()
    {
        ++m_level;
        if (m_asHtml)
            m_text += QStringLiteral("<UL>\n");
    }

    void closeLevel()
    {
        --m_level;
        if (m_asHtml)
            m_text += QStringLiteral("</UL>\n");
    }

    const bool m_asHtml;
    int m_level = 0;
    QString m_text;
};

// The HTML form escapes the plain call stack and relies on PRE for its line breaks; the stack's
// own HTML form would show its tags as text here. The DIV opened at the end is closed by
// GetTraceDump.
QString dumpHeader(const TraceState &state, int count, bool asHtml)
{
    const QString title =
        QStringLiteral("Debug dump starts here. ") + QDateTime::currentDateTime().toString(Qt::ISODate);
    const QString rule(20, u'-');
    const QString positions = QStringLiteral("Trace log for %1 positions").arg(count);
    if (!asHtml)
        return title + u'\n' + rule + u'\n' + callStackText(state, false) + u'\n' + positions + u'\n';
    return QStringLiteral("<P>") + title.toHtmlEscaped() + QStringLiteral("<BR>") + rule + QStringLiteral("<PRE>")
           + callStackText(state, false).toHtmlEscaped() + QStringLiteral("</PRE></P>\n<H2>") + positions
           + QStringLiteral("</H2><DIV>\n");
}

QString unitText(quint64 number, const QString &unit)
{
    return QString::number(number) + u' ' + unit + (number > 1 ? QStringLiteral("s") : QString());
}

// Pads but never cuts: 7 gives "07", 120 stays "120".
QString twoDigits(quint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString defaultLogFile()
{
    // The program folder is known only once the application object exists. Until then the empty
    // name makes appendLogLine drop the line and ask again at the next one.
    if (!QCoreApplication::instance())
        return {};
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("messages.log"));
}

void appendLogLine(LogFileState &log, const QString &msg)
{
    if (!log.isBound) {
        log.name = defaultLogFile();
        log.isBound = !log.name.isEmpty();
        if (!log.isBound)
            return;
    }
    QFile file(log.name);
    const QIODevice::OpenMode mode = log.needsEmptying ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append;
    if (!file.open(mode))
        return;
    // Cleared only after a successful open, so a failed first attempt leaves the emptying to the
    // next line.
    log.needsEmptying = false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    file.write((stamp + QStringLiteral(": ") + msg + u'\n').toUtf8());
}

// One line per entry of a profiler top list, best first: its position, the
// text `valueText` makes of its value, and its name.
QString topListText(TprofTopList TraceState::*list, const std::function<QString(qint64)> &valueText)
{
    TraceState &state = traceState();
    // The list arrives as a member pointer, so it is first reached with the lock held.
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired())
        return {};
    QString text;
    int position = 0;
    for (const TprofTopList::Entry &entry : (state.*list).byValue())
        text += QString::asprintf("%3d: ", position++) + valueText(entry.value) + entry.name + u'\n';
    return text;
}

} // namespace

int RegisterUnit(const QString &unitName, bool &traceSwitch, const QString &comment)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    // A failed registration leaves traceSwitch as it was. Tdebug accepts the -1 and keeps an empty
    // unit name.
    if (!lock.acquired())
        return -1;
    state.units.append({unitName, comment});
    traceSwitch = true;
    addMessage(state, QStringLiteral("Unit registered: ") + unitName, {}, {});
    return int(state.units.size()) - 1;
}

// Without the lock m_serial stays 0, which turns CheckPoint and the destructor into no-ops.
// Otherwise the ring entry and the stack item share one serial, by which the destructor finds them
// again.
Tdebug::Tdebug(int, const QString &methodName, int unitIndex)
{
    TraceState &state = traceState();
    {
        const TxMutexLocker lock(state.mutex);
        if (!lock.acquired())
            return;
        if (unitIndex >= 0 && unitIndex < state.units.size())
            m_unitName = state.units[unitIndex].name;
        m_methodName = methodName;
        m_serial = takeSerial(state);
        state.ring.add({TraceKind::Entered, m_serial, m_methodName, m_unitName, {}, 1, 0, now()});
        pushStackItem(state, {m_serial, m_methodName, m_unitName, {}, {}});
    }
    // Decided once per scope, so switching profiling on later does not affect scopes already open.
    // The timer starts after the lock is released, which keeps the wait for it out of the
    // measurement.
    if (TraceProfiling()) {
        m_profiler = std::make_unique<Tprofiler>();
        m_profiler->start();
    }
    // WriteToLog takes the mutex itself, so it is called outside the block that holds it.
    if (TraceDebugLevel() >= ScopeLogLevel)
        WriteToLog(QStringLiteral("TDebug.Create(") + m_methodName + u')', false);
}

Tdebug::~Tdebug()
{
    if (m_serial == 0)
        return;
    qint64 msecs = 0;
    if (m_profiler) {
        // Stopped before the lock is requested, so that waiting for it is not charged to the
        // method.
        m_profiler->stop();
        msecs = m_profiler->totalMSecs();
    }
    TraceState &state = traceState();
    {
        const TxMutexLocker lock(state.mutex);
        if (!lock.acquired())
            return;
        if (m_profiler) {
            // Calls shorter than a millisecond measure 0 and would only use up places in this
            // list; they still count as calls below.
            if (msecs > 0)
                state.topByTime.add(m_methodName, msecs);
            state.topByCalls.add(m_methodName, m_profiler->starts());
        }
        popStackItem(state, m_serial, m_methodName, m_unitName);
        recordExit(state, m_serial, m_methodName, m_unitName, msecs);
    }
    if (TraceDebugLevel() >= ScopeLogLevel) {
        QString line = QStringLiteral("TDebug.Destroy(") + m_methodName + u')';
        if (msecs > 0)
            line += QStringLiteral(", spent: ") + MSecsToStr(msecs, true);
        WriteToLog(line, false);
    }
}

void Tdebug::CheckPoint(const QString &text)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired() || m_serial == 0)
        return;
    const auto item = findStackItem(state, m_serial);
    if (item == state.stack.rend())
        return;
    // The third note reads "3: text", or just "3" when the text is empty.
    const QString number = QString::number(item->checkPoints.size() + 1);
    item->checkPoints.append(text.isEmpty() ? number : number + QStringLiteral(": ") + text);
}

void TraceMsg(const QString &text)
{
    TraceMsgEx(text, {}, {});
}

void TraceMsgEx(const QString &text, const QString &extra1, const QString &extra2)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (lock.acquired())
        addMessage(state, text, extra1, extra2);
}

void MarkError()
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired())
        return;
    const QString mark = ErrorMark.toString();
    // The call stack message that follows also keeps two marks in a row from folding into one
    // entry.
    addMessage(state, mark, mark, mark);
    addMessage(state, callStackText(state, false), {}, {});
}

void SetTraceDebugLevel(int level)
{
    debugLevel = level;
}

int TraceDebugLevel()
{
    return debugLevel;
}

void SetTraceProfiling(bool on)
{
    profilingOn = on;
}

bool TraceProfiling()
{
    return profilingOn;
}

void SetLogFile(const QString &fileName, LogFileStart start)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired())
        return;
    state.log = {fileName, true, start == LogFileStart::EmptiedByFirstWrite};
    QFile file(fileName);
    // Opening for append creates a missing file and leaves the content of an existing one alone;
    // any emptying waits for the first line written.
    if (file.open(QIODevice::Append))
        file.close();
}

void WriteToLog(const QString &msg, bool alsoTrace)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired())
        return;
    if (alsoTrace)
        addMessage(state, msg, {}, {});
    // Written with the lock still held, so lines from different threads do not mix; other trace
    // calls wait meanwhile.
    appendLogLine(state.log, msg);
}

QString GetTraceDump(bool asHtml, int count)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    if (!lock.acquired())
        return {};
    if (state.ring.isEmpty())
        return QStringLiteral("\nStack is Empty");
    // newestEntries relies on this bound. A negative count becomes 0 and gives the header and the
    // call stack without events.
    count = std::clamp(count, 0, state.ring.size());
    DumpWriter writer(asHtml);
    for (const TraceEntry *entry : state.ring.newestEntries(count))
        writer.write(*entry);
    QString text = dumpHeader(state, count, asHtml) + writer.finish();
    text += QStringLiteral("Debug dump ends here ---------------------------------------------\n");
    if (asHtml)
        text += QStringLiteral("</div>");
    return text;
}

QString GetCallStack(bool asHtml)
{
    TraceState &state = traceState();
    const TxMutexLocker lock(state.mutex);
    return lock.acquired() ? callStackText(state, asHtml) : QString();
}

QString GetTopByTime()
{
    // A line of the list reads like "  0: 00:00.250 on Class.Method".
    return topListText(&TraceState::topByTime,
                       [](qint64 value) { return MSecsToStr(value, true) + QStringLiteral(" on "); });
}

QString GetTopByCalls()
{
    return topListText(&TraceState::topByCalls,
                       [](qint64 value) { return QString::asprintf("%lld calls of ", value); });
}

// When just one of hours, minutes and seconds is above zero it is spelled out; otherwise the clock
// form is used. So 7200000 gives "2 hours", 90500 gives "01:30.500" or, without milliseconds,
// "01:30", and 250 gives "00:00.250".
QString MSecsToStr(qint64 msecs, bool withMSecs)
{
    if (msecs == 0)
        return QStringLiteral("zero time");
    const QString sign = msecs < 0 ? QStringLiteral("-") : QString();
    // Negated as unsigned, because the smallest qint64 has no positive counterpart and negating it
    // directly would overflow.
    const quint64 total = msecs < 0 ? 0 - quint64(msecs) : quint64(msecs);
    const quint64 hours = total / 3600000;
    const quint64 minutes = total / 60000 % 60;
    const quint64 seconds = total / 1000 % 60;
    if (hours > 0 && minutes == 0 && seconds == 0)
        return sign + unitText(hours, QStringLiteral("hour"));
    if (hours == 0 && minutes > 0 && seconds == 0)
        return sign + unitText(minutes, QStringLiteral("minute"));
    if (hours == 0 && minutes == 0 && seconds > 0)
        return sign + unitText(seconds, QStringLiteral("second"));
    QString text = sign;
    if (hours > 0)
        text += twoDigits(hours) + u':';
    text += twoDigits(minutes) + u':' + twoDigits(seconds);
    if (withMSecs)
        text += u'.' + QStringLiteral("%1").arg(total % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

// At least one place, because add looks for the smallest slot once the list is full, and that
// needs an entry to exist.
TprofTopList::TprofTopList(int capacity) : m_capacity(std::max(capacity, 1)) {}

// Values add up per name. In a full list whose smallest value is 3, a new name with 2 is turned
// away and one with 3 gets in. A name that was pushed out starts again from its new value.
void TprofTopList::add(const QString &name, qint64 value)
{
    ++m_clock;
    if (const qsizetype index = indexOf(name); index >= 0) {
        m_entries[index].entry.value += value;
        m_entries[index].updated = m_clock;
        return;
    }
    if (m_entries.size() >= m_capacity) {
        const qsizetype smallest = smallestSlot();
        if (value < m_entries[smallest].entry.value)
            return;
        m_entries.removeAt(smallest);
    }
    m_entries.append({{name, value}, m_clock});
}

QList<TprofTopList::Entry> TprofTopList::byValue() const
{
    QList<Entry> entries;
    entries.reserve(m_entries.size());
    for (const Slot &slot : m_entries)
        entries.append(slot.entry);
    // The stable sort leaves equal values in stored order, which is the order of entry: new names
    // are appended, and updates stay in place.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.value > b.value; });
    return entries;
}

qsizetype TprofTopList::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].entry.name == name)
            return i;
    }
    return -1;
}

qsizetype TprofTopList::smallestSlot() const
{
    // Between two names with value 4, last updated at clock 10 and 12, the one from 10 counts as
    // smaller and is replaced first.
    const auto smallest = std::min_element(m_entries.begin(), m_entries.end(), [](const Slot &a, const Slot &b) {
        return a.entry.value != b.entry.value ? a.entry.value < b.entry.value : a.updated < b.updated;
    });
    return smallest - m_entries.begin();
}
