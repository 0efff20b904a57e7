#include "platform/rpc/ValueReader.h"

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/TParams.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/WireForm.h"

#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <future>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace rpc {

namespace {

constexpr quint64 Int64Max = std::numeric_limits<qint64>::max();
// The simple values that stand for false, true and null.
constexpr quint64 FalseValue = 20;
constexpr quint64 TrueValue = 21;
constexpr quint64 NullValue = 22;
// Room is made ahead for at most this many items of an array, so that hostile lengths
// at every level of nesting cannot take much memory; longer arrays grow as they arrive.
constexpr quint64 MaxReservedItems = 1024;
// A packet of at least twice this many rows is read by several threads.
constexpr quint64 MinRowsPerThread = 4096;
constexpr quint64 MaxReadingThreads = 4;

// What a value costs the memory: its slot in the list that holds it, and the
// allocation of a text, byte string or list besides its content; a little more
// than the real cost, never less.
constexpr qint64 SlotBytes = sizeof(QVariant);
constexpr qint64 AllocationBytes = 48;
// A column's repeats are first judged once this many values have been read, then
// again each time as many more have: by then a column of a thousand names drawn
// at random repeats a third of them, while one of numbers has cost little.
constexpr qint64 RepeatsFirstJudgedAfter = 1024;

const char *typeDescription(CborReader::Type type)
{
    switch (type) {
    case CborReader::UnsignedInteger: return "an unsigned integer";
    case CborReader::NegativeInteger: return "a negative integer";
    case CborReader::ByteString: return "a byte string";
    case CborReader::TextString: return "a text";
    case CborReader::Array: return "an array";
    case CborReader::Map: return "a map";
    case CborReader::Tag: return "a tag";
    case CborReader::SimpleValue: return "a simple value";
    case CborReader::Float: return "a float";
    case CborReader::None: break;
    }
    return "nothing";
}

// Integers come back as int when they fit, as qlonglong otherwise.
void appendInteger(QVariantList &list, qint64 value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        list.emplaceBack(int(value));
    else
        list.emplaceBack(qlonglong(value));
}

QDate dateOfWireDay(qint64 days)
{
    return QDate::fromJulianDay(wire::EpochJulianDay + days);
}

bool isWireDay(qint64 days)
{
    return days >= wire::FirstDay && days <= wire::LastDay;
}

// The values of type Value met so far in a column, by their wire form.
template <typename Key, typename Value>
class KeptValues
{
public:
    const Value *find(const Key &key)
    {
        if (m_isGivenUp)
            return nullptr;
        ++m_looked;
        const auto kept = m_values.constFind(key);
        if (kept == m_values.cend())
            return nullptr;
        ++m_found;
        return &*kept;
    }

    // A column where fewer than a quarter of the values repeat is given up:
    // looking them up would only add to their cost.
    void keep(const Key &key, const Value &value)
    {
        if (m_isGivenUp)
            return;
        m_values.insert(key, value);
        if (m_looked < m_nextJudgement)
            return;
        m_isGivenUp = m_found * 4 < m_looked;
        m_nextJudgement *= 2;
        if (m_isGivenUp)
            m_values = {};
    }

private:
    QHash<Key, Value> m_values;
    qint64 m_looked = 0;
    qint64 m_found = 0;
    qint64 m_nextJudgement = RepeatsFirstJudgedAfter;
    bool m_isGivenUp = false;
};

} // namespace

// The texts and date-times met so far in one column of a packet's rows: a value
// repeated down the column (a partner's name, a document's hour) is decoded once
// and its copies share it, so that a long packet costs less to build and to hold.
class ValueReader::ColumnRepeats
{
public:
    // The texts are keyed by their bytes in the input, which outlives the reading.
    KeptValues<QByteArrayView, QString> texts;
    KeptValues<qint64, QDateTime> dateTimes;
};

void ValueReader::fail(const QString &message) const
{
    throw RemoteError(ErrorCategory::Protocol,
                      QStringLiteral("%1 (at byte %2)").arg(message).arg(m_reader.offset()));
}

void ValueReader::failExpected(const char *expected, const char *what)
{
    fail(QStringLiteral("Expected %1 for %2, found %3")
             .arg(QLatin1StringView(expected), QLatin1StringView(what),
                  QLatin1StringView(typeDescription(m_reader.type()))));
}

void ValueReader::enterContainer()
{
    if (++m_depth > wire::MaxNesting)
        fail(QStringLiteral("Nesting deeper than %1 levels").arg(wire::MaxNesting));
    m_reader.enterContainer();
}

// Returns how many items to make room for.
qsizetype ValueReader::enterArray(const char *what)
{
    if (m_reader.type() != CborReader::Array)
        failExpected("an array", what);
    const qsizetype expected = m_reader.isLengthKnown() ? qsizetype(std::min(m_reader.argument(), MaxReservedItems)) : 0;
    enterContainer();
    return expected;
}

void ValueReader::enterMap(const char *what)
{
    if (m_reader.type() != CborReader::Map)
        failExpected("a map", what);
    enterContainer();
}

void ValueReader::leaveContainer(const char *what)
{
    if (m_reader.hasNext())
        fail(QStringLiteral("Too many items in %1").arg(QLatin1StringView(what)));
    m_reader.leaveContainer();
    --m_depth;
}

void ValueReader::countValue()
{
    if (m_packetDepth == 0 && m_itemsOutsidePacketsLeft-- == 0)
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("Too many values outside a data packet (at byte %1)").arg(m_reader.offset()));
    charge(SlotBytes);
}

void ValueReader::charge(qint64 bytes)
{
    m_memoryLeft -= bytes;
    if (m_memoryLeft < 0)
        throw RemoteError(ErrorCategory::BadArguments,
                          QStringLiteral("The request takes more memory than its size allows (at byte %1)")
                              .arg(m_reader.offset()));
}

// Charged before it is read when its head tells its length, after that otherwise.
template <typename Content, typename Read>
Content ValueReader::readCharged(qint64 bytesPerUnit, Read read)
{
    const bool isLengthKnown = m_reader.isLengthKnown();
    // A length past the end of the input is the reading's to refuse.
    const quint64 inputLeft = quint64(m_reader.bytes().size() - m_reader.offset());
    const qint64 length = qint64(std::min(m_reader.argument(), inputLeft));
    charge(AllocationBytes + (isLengthKnown ? bytesPerUnit * length : 0));
    Content content = read();
    if (!isLengthKnown)
        charge(bytesPerUnit * content.size());
    return content;
}

void ValueReader::skipValue()
{
    m_reader.skip(wire::MaxNesting - m_depth);
}

std::optional<quint64> ValueReader::arrayLength()
{
    if (m_reader.type() != CborReader::Array || !m_reader.isLengthKnown())
        return std::nullopt;
    return m_reader.argument();
}

// Values are built in the lists that hold them; a lone one comes out of a list of one.
QVariant ValueReader::readValue()
{
    QVariantList single;
    appendValue(single);
    return single.takeFirst();
}

// The value is built in its place at the end of the list: moving in one built
// elsewhere costs about as much again, and a data packet holds a hundred thousand.
void ValueReader::appendValue(QVariantList &list)
{
    countValue();
    switch (m_reader.type()) {
    case CborReader::UnsignedInteger:
    case CborReader::NegativeInteger:
        appendInteger(list, readInteger("a value"));
        return;
    case CborReader::ByteString:
        list.emplaceBack(readCharged<QByteArray>(1, [this] { return m_reader.readBytes(); }));
        return;
    case CborReader::TextString:
        // A text of n bytes holds at most n characters of two bytes each.
        list.emplaceBack(readCharged<QString>(2, [this] { return readRowText(); }));
        return;
    case CborReader::Array:
        charge(AllocationBytes);
        list.emplaceBack(readList("a list"));
        return;
    case CborReader::Tag:
        appendTagged(list);
        return;
    case CborReader::SimpleValue:
        appendSimple(list);
        return;
    case CborReader::Float:
        list.emplaceBack(m_reader.toDouble());
        m_reader.next();
        return;
    case CborReader::Map:
        fail(QStringLiteral("A map is not a value outside a data packet or parameter list"));
    case CborReader::None:
        break;
    }
    fail(QStringLiteral("Missing value"));
}

QString ValueReader::readText(const char *what)
{
    if (m_reader.type() != CborReader::TextString)
        failExpected("a text", what);
    return m_reader.readText();
}

quint64 ValueReader::readUnsigned(const char *what)
{
    if (m_reader.type() != CborReader::UnsignedInteger)
        failExpected("an unsigned integer", what);
    const quint64 value = m_reader.argument();
    m_reader.next();
    return value;
}

qint64 ValueReader::readInteger(const char *what)
{
    const CborReader::Type type = m_reader.type();
    if (type != CborReader::UnsignedInteger && type != CborReader::NegativeInteger)
        failExpected("an integer", what);
    // A negative integer carries -1 - value.
    const quint64 argument = m_reader.argument();
    if (argument > Int64Max)
        fail(type == CborReader::UnsignedInteger ? QStringLiteral("Integer %1 is out of range").arg(argument)
                                                 : QStringLiteral("Negative integer is out of range"));
    m_reader.next();
    return type == CborReader::UnsignedInteger ? qint64(argument) : -1 - qint64(argument);
}

int ValueReader::readInt(const char *what, int min, int max)
{
    const qint64 value = readInteger(what);
    if (value < min || value > max)
        fail(QStringLiteral("%1 %2 is out of range").arg(QLatin1StringView(what)).arg(value));
    return int(value);
}

void ValueReader::appendSimple(QVariantList &list)
{
    switch (m_reader.argument()) {
    case FalseValue:
        list.emplaceBack(false);
        break;
    case TrueValue:
        list.emplaceBack(true);
        break;
    case NullValue:
        list.emplaceBack();
        break;
    default:
        fail(QStringLiteral("Unsupported simple value %1").arg(m_reader.argument()));
    }
    m_reader.next();
}

QString ValueReader::readRowText()
{
    const std::optional<QByteArrayView> bytes = m_repeats ? m_reader.wholeTextBytes() : std::nullopt;
    if (!bytes)
        return m_reader.readText();
    if (const QString *kept = m_repeats->texts.find(*bytes)) {
        // The same bytes were checked when they were first read.
        m_reader.skip(0);
        return *kept;
    }
    QString text = m_reader.readText();
    m_repeats->texts.keep(*bytes, text);
    return text;
}

QVariantList ValueReader::readList(const char *what)
{
    // The items of a list within a row are no column's.
    ColumnRepeats *const column = std::exchange(m_repeats, nullptr);
    const auto restore = qScopeGuard([&] { m_repeats = column; });
    QVariantList list;
    list.reserve(enterArray(what));
    while (m_reader.hasNext())
        appendValue(list);
    leaveContainer(what);
    return list;
}

void ValueReader::appendTagged(QVariantList &list)
{
    const quint64 tag = m_reader.argument();
    m_reader.next();
    switch (tag) {
    case wire::DecimalFractionTag: {
        const Decimal decimal = readDecimal();
        list.emplaceBack(QMetaType::fromType<Decimal>(), &decimal);
        return;
    }
    case wire::DateTag:
        list.emplaceBack(readDate());
        return;
    case wire::TimeTag:
        list.emplaceBack(readTime());
        return;
    case wire::DateTimeTag:
        list.emplaceBack(readDateTime());
        return;
    case wire::DataPacketTag: {
        const DataPacket packet = readDataPacket();
        list.emplaceBack(QMetaType::fromType<DataPacket>(), &packet);
        return;
    }
    case wire::ParamsTag: {
        const TParams params = readParams();
        list.emplaceBack(QMetaType::fromType<TParams>(), &params);
        return;
    }
    }
    fail(QStringLiteral("Unknown tag %1").arg(tag));
}

Decimal ValueReader::readDecimal()
{
    enterArray("a decimal");
    const qint64 exponent = readInteger("a decimal exponent");
    if (exponent > 0 || exponent < -Decimal::MaxScale)
        fail(QStringLiteral("Decimal exponent %1 is out of range").arg(exponent));
    const qint64 mantissa = readInteger("a decimal mantissa");
    leaveContainer("a decimal");
    return Decimal(mantissa, int(-exponent));
}

QDate ValueReader::readDate()
{
    const qint64 days = readInteger("a date");
    if (!isWireDay(days))
        fail(QStringLiteral("Date %1 days from 1970-01-01 is out of range: years run from 1 to 9999").arg(days));
    return dateOfWireDay(days);
}

QTime ValueReader::readTime()
{
    const qint64 msecs = readInteger("a time");
    if (msecs < 0 || msecs >= wire::MsecsPerDay)
        fail(QStringLiteral("Time %1 ms after midnight is out of range: a day has %2 ms")
                 .arg(msecs)
                 .arg(wire::MsecsPerDay));
    return QTime::fromMSecsSinceStartOfDay(int(msecs));
}

QDateTime ValueReader::readDateTime()
{
    const qint64 msecs = readInteger("a date-time");
    // Rounds the day down, so that a time before 1970 still counts forward from midnight.
    const qint64 days = msecs / wire::MsecsPerDay - (msecs % wire::MsecsPerDay < 0 ? 1 : 0);
    if (!isWireDay(days))
        fail(QStringLiteral("Date-time %1 ms from 1970-01-01 is out of range: years run from 1 to 9999").arg(msecs));
    // Building a local date-time asks the time-zone rules, under a lock that
    // the reading threads share: a repeated one is taken as read before.
    if (const QDateTime *kept = m_repeats ? m_repeats->dateTimes.find(msecs) : nullptr)
        return *kept;
    const qint64 msecsOfDay = msecs - days * wire::MsecsPerDay;
    const QDateTime value(dateOfWireDay(days), QTime::fromMSecsSinceStartOfDay(int(msecsOfDay)));
    if (m_repeats)
        m_repeats->dateTimes.keep(msecs, value);
    return value;
}

DataPacket ValueReader::readDataPacket()
{
    ++m_packetDepth;
    const auto left = qScopeGuard([this] { --m_packetDepth; });
    DataPacket packet;
    const QStringList keys = readMap("a data packet", [&](const QString &key) {
        if (key == u"fields") {
            enterArray("the fields of a data packet");
            while (m_reader.hasNext())
                packet.fields.append(readFieldDef());
            leaveContainer("the fields of a data packet");
        } else if (key == u"rows") {
            packet.rows = readRows();
        } else {
            return false;
        }
        return true;
    });
    requireKeys(keys, {"fields", "rows"}, "a data packet");
    for (const DataRow &row : std::as_const(packet.rows)) {
        if (row.size() != packet.fields.size())
            fail(QStringLiteral("A row of %1 values in a data packet of %2 fields")
                     .arg(row.size())
                     .arg(packet.fields.size()));
    }
    return packet;
}

QList<DataRow> ValueReader::readRows()
{
    QList<DataRow> rows;
    rows.reserve(enterArray("the rows of a data packet"));
    if (!readRowsInParallel(rows)) {
        std::vector<ColumnRepeats> columns;
        while (m_reader.hasNext()) {
            charge(sizeof(DataRow) + AllocationBytes);
            rows.append(readRow(columns));
        }
    }
    leaveContainer("the rows of a data packet");
    return rows;
}

// The rows of a long packet are read by several threads, a run of rows each;
// the runs are found by stepping over the rows first, which costs far less
// than reading them. Answers false, having read nothing, when the rows are
// few, when items are counted or when anything fails: the rows are then read
// in order, so that an error is the one that reading meets first.
bool ValueReader::readRowsInParallel(QList<DataRow> &rows)
{
    const std::optional<quint64> count = m_reader.itemsLeft();
    const quint64 threads = std::min<quint64>(MaxReadingThreads, std::thread::hardware_concurrency());
    if (m_itemsLimited || !count || threads < 2 || *count < 2 * MinRowsPerThread)
        return false;
    const quint64 rowsPerRun = std::max<quint64>(MinRowsPerThread, (*count + threads - 1) / threads);
    struct Run
    {
        qsizetype offset;
        quint64 rows;
    };
    std::vector<Run> runs;
    qsizetype end = 0;
    try {
        CborReader scanner(m_reader.bytes(), m_reader.offset(), *count);
        for (quint64 row = 0; row < *count; ++row) {
            if (row % rowsPerRun == 0)
                runs.push_back({scanner.offset(), std::min(rowsPerRun, *count - row)});
            scanner.skip(wire::MaxNesting - m_depth);
        }
        end = scanner.offset();
    } catch (const RemoteError &) {
        return false;
    }
    std::vector<std::future<QList<DataRow>>> others;
    for (size_t i = 1; i < runs.size(); ++i)
        others.push_back(std::async(std::launch::async, [this, run = runs[i]] { return readRowRun(run.offset, run.rows); }));
    std::vector<QList<DataRow>> parts;
    bool isRead = true;
    try {
        parts.push_back(readRowRun(runs[0].offset, runs[0].rows));
    } catch (const std::exception &) {
        isRead = false;
    }
    for (std::future<QList<DataRow>> &other : others) {
        try {
            parts.push_back(other.get());
        } catch (const std::exception &) {
            isRead = false;
        }
    }
    if (!isRead)
        return false;
    for (QList<DataRow> &part : parts)
        rows.append(std::move(part));
    m_reader.skipTo(end, *count);
    return true;
}

QList<DataRow> ValueReader::readRowRun(qsizetype offset, quint64 count) const
{
    ValueReader reader(m_reader.bytes(), offset, count, m_depth);
    QList<DataRow> rows;
    rows.reserve(qsizetype(count));
    std::vector<ColumnRepeats> columns;
    while (reader.m_reader.hasNext())
        rows.append(reader.readRow(columns));
    return rows;
}

QVariantList ValueReader::readRow(std::vector<ColumnRepeats> &columns)
{
    const auto leaveColumns = qScopeGuard([this] { m_repeats = nullptr; });
    QVariantList row;
    row.reserve(enterArray("a row"));
    for (size_t column = 0; m_reader.hasNext(); ++column) {
        if (column == columns.size())
            columns.emplace_back();
        m_repeats = &columns[column];
        appendValue(row);
    }
    leaveContainer("a row");
    return row;
}

FieldDef ValueReader::readFieldDef()
{
    constexpr int maxInt = std::numeric_limits<int>::max();
    enterArray("a field");
    FieldDef field;
    field.name = readText("a field name");
    const QString typeName = readText("a field type");
    const std::optional<TFieldType> type = fieldTypeFromName(typeName);
    if (!type)
        fail(QStringLiteral("Unknown field type '%1'").arg(typeName));
    field.type = *type;
    field.size = readInt("a field size", 0, maxInt);
    field.precision = readInt("a field precision", 0, maxInt);
    field.scale = readInt("a field scale", 0, maxInt);
    const int flags = readInt("field flags", 0, wire::RequiredFlag | wire::ReadOnlyFlag);
    field.required = flags & wire::RequiredFlag;
    field.readOnly = flags & wire::ReadOnlyFlag;
    leaveContainer("a field");
    return field;
}

TParams ValueReader::readParams()
{
    enterArray("a parameter list");
    TParams params;
    while (m_reader.hasNext())
        params.add(readParam());
    leaveContainer("a parameter list");
    return params;
}

TParam ValueReader::readParam()
{
    constexpr int maxInt = std::numeric_limits<int>::max();
    TParam param;
    QVariant value;
    const QStringList keys = readMap("a parameter", [&](const QString &key) {
        if (key == u"name") {
            param.name = readText("a parameter name");
        } else if (key == u"type") {
            const QString name = readText("a parameter type");
            const std::optional<TFieldType> type = fieldTypeFromName(name);
            if (!type)
                fail(QStringLiteral("Unknown parameter type '%1'").arg(name));
            param.dataType = *type;
        } else if (key == u"dir") {
            const QString name = readText("a parameter direction");
            const std::optional<TParamType> direction = paramTypeFromName(name);
            if (!direction)
                fail(QStringLiteral("Unknown parameter direction '%1'").arg(name));
            param.paramType = *direction;
        } else if (key == u"size") {
            param.size = readInt("a parameter size", 0, maxInt);
        } else if (key == u"precision") {
            param.precision = readInt("a parameter precision", 0, maxInt);
        } else if (key == u"scale") {
            param.scale = readInt("a parameter scale", 0, maxInt);
        } else if (key == u"value") {
            value = readValue();
        } else {
            return false;
        }
        return true;
    });
    requireKeys(keys, {"name", "type", "dir", "size", "precision", "scale", "value"}, "a parameter");
    countValue();
    charge(sizeof(TParam) + AllocationBytes + 2 * param.name.size());
    // setValue would take the type from the value while it is unknown; the sender's type stands.
    const TFieldType dataType = param.dataType;
    param.setValue(value);
    param.dataType = dataType;
    return param;
}

QString ValueReader::readMapKey(const QStringList &keysSoFar, const char *what)
{
    QString key = readText("a map key");
    if (keysSoFar.contains(key))
        fail(QStringLiteral("Duplicate key '%1' in %2").arg(key, QLatin1StringView(what)));
    return key;
}

void ValueReader::failUnexpectedKey(const QString &key, const char *what) const
{
    fail(QStringLiteral("Unexpected key '%1' in %2").arg(key, QLatin1StringView(what)));
}

void ValueReader::requireKeys(const QStringList &keys, std::initializer_list<const char *> required,
                              const char *what) const
{
    for (const char *key : required) {
        if (!keys.contains(QLatin1StringView(key)))
            fail(QStringLiteral("Missing key '%1' in %2").arg(QLatin1StringView(key), QLatin1StringView(what)));
    }
}

void ValueReader::finish() const
{
    if (!m_reader.atEnd())
        fail(QStringLiteral("Unexpected bytes after the end of the item"));
}

} // namespace rpc
