#include "platform/data/RecordOrder.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <future>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const QLatin1StringView DescendingSuffix(" DESC");

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Values in a dataset are already of their field's variant type, so they are read
// in place rather than converted.
template<typename T>
const T &stored(const QVariant &v)
{
    return *static_cast<const T *>(v.constData());
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareUntyped(const QVariant &a, const QVariant &b)
{
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return order == QPartialOrdering::Equivalent ? 0 : a.toString().compare(b.toString());
}

template<typename T>
int compareAs(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != QMetaType::fromType<T>() || b.metaType() != QMetaType::fromType<T>())
        return compareUntyped(a, b);
    return threeWay(stored<T>(a), stored<T>(b));
}

int compareText(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString)
        return compareUntyped(a, b);
    return stored<QString>(a).compare(stored<QString>(b), Qt::CaseInsensitive);
}

int compareDecimals(const QVariant &a, const QVariant &b)
{
    const QMetaType decimal = QMetaType::fromType<Decimal>();
    if (a.metaType() != decimal || b.metaType() != decimal)
        return compareUntyped(a, b);
    const auto order = a.value<Decimal>() <=> b.value<Decimal>();
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The case folding of QString's case-insensitive compare, unit by unit: a low
// surrogate stands for its whole folded code point. Comparing two folded texts
// as plain sequences then orders them exactly as that compare does. The units
// go to the end of `folded`; ASCII, the most of most texts, folds without the
// table.
void appendFoldedForCompare(const QString &text, std::u32string &folded)
{
    char16_t previous = 0;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80) {
            folded.push_back(unit >= u'A' && unit <= u'Z' ? char32_t(unit + (u'a' - u'A')) : char32_t(unit));
        } else {
            const bool endsPair = QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous);
            folded.push_back(QChar::toCaseFolded(endsPair ? QChar::surrogateToUcs4(previous, unit) : char32_t(unit)));
        }
        previous = unit;
    }
}

// A key value of one row read for sorting; a text is folded once, into the
// shared buffer of all folded texts, at `start` for `length` units.
struct SortCell
{
    const QVariant *value;
    size_t start;
    size_t length;
    bool isFoldedText;
};

bool isSortedAsText(const QVariant &value, TFieldType type)
{
    return (type == TFieldType::String || type == TFieldType::Memo) && !isNull(value)
           && value.typeId() == QMetaType::QString;
}

// A long list is read and sorted in runs by several threads, and the runs are
// merged, also side by side; a merge puts equal rows of the earlier run first,
// so the order is as stable as that of one sort.
constexpr size_t MinRowsPerSortRun = 16384;
constexpr size_t MaxSortThreads = 4;

// Where the runs of `count` rows begin, followed by `count`; one run when the
// rows are few or the machine runs one thread.
std::vector<size_t> runBoundsOf(size_t count)
{
    const size_t threads = std::min<size_t>(MaxSortThreads, std::thread::hardware_concurrency());
    const bool isLong = threads > 1 && count >= 2 * MinRowsPerSortRun;
    const size_t runLength = isLong ? std::max(MinRowsPerSortRun, (count + threads - 1) / threads) : count;
    std::vector<size_t> bounds;
    for (size_t start = 0; start < count; start += runLength)
        bounds.push_back(start);
    bounds.push_back(count);
    return bounds;
}

void runSideBySide(const std::vector<std::function<void()>> &tasks)
{
    std::vector<std::future<void>> others;
    for (size_t i = 1; i < tasks.size(); ++i)
        others.push_back(std::async(std::launch::async, tasks[i]));
    if (!tasks.empty())
        tasks.front()();
    for (std::future<void> &other : others)
        other.get();
}

template<typename Less>
void stableSortInRuns(std::vector<qsizetype> &positions, std::vector<size_t> bounds, Less less)
{
    const auto at = [&positions](size_t index) { return positions.begin() + qsizetype(index); };
    std::vector<std::function<void()>> sorts;
    for (size_t run = 0; run + 1 < bounds.size(); ++run)
        sorts.push_back([&, run] { std::stable_sort(at(bounds[run]), at(bounds[run + 1]), less); });
    runSideBySide(sorts);
    while (bounds.size() > 2) {
        std::vector<std::function<void()>> merges;
        std::vector<size_t> merged;
        size_t run = 0;
        for (; run + 2 < bounds.size(); run += 2) {
            merges.push_back([&, run] { std::inplace_merge(at(bounds[run]), at(bounds[run + 1]), at(bounds[run + 2]), less); });
            merged.push_back(bounds[run]);
        }
        for (; run < bounds.size(); ++run)
            merged.push_back(bounds[run]);
        runSideBySide(merges);
        bounds = std::move(merged);
    }
}

} // namespace

QList<RecordOrder::KeyName> RecordOrder::keyNamesOf(const QString &indexFieldNames)
{
    QList<KeyName> names;
    for (const QString &part : indexFieldNames.split(u';', Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        const bool descending = name.endsWith(DescendingSuffix, Qt::CaseInsensitive);
        if (descending)
            name = name.chopped(DescendingSuffix.size()).trimmed();
        names.append({name, descending});
    }
    return names;
}

RecordOrder::RecordOrder(const QString &indexFieldNames, const FieldDefs &fields)
{
    for (const KeyName &name : keyNamesOf(indexFieldNames)) {
        const qsizetype index = indexOfField(fields, name.field);
        if (index < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name.field));
        m_keys.append({index, fields[index].type, name.descending});
    }
}

bool RecordOrder::readsFieldsFrom(qsizetype first) const
{
    return std::any_of(m_keys.begin(), m_keys.end(), [first](const Key &key) { return key.field >= first; });
}

int RecordOrder::compare(const DataRow &a, const DataRow &b) const
{
    for (const Key &key : m_keys) {
        const int order = compareValues(a[key.field], b[key.field], key.type);
        if (order != 0)
            return key.descending ? -order : order;
    }
    return 0;
}

int RecordOrder::compareValues(const QVariant &a, const QVariant &b, TFieldType type)
{
    if (isNull(a) || isNull(b))
        return int(!isNull(a)) - int(!isNull(b));
    switch (type) {
    case TFieldType::Boolean: return compareAs<bool>(a, b);
    case TFieldType::Integer: return compareAs<int>(a, b);
    case TFieldType::LargeInt: return compareAs<qlonglong>(a, b);
    case TFieldType::Float: return compareAs<double>(a, b);
    case TFieldType::Decimal: return compareDecimals(a, b);
    case TFieldType::String:
    case TFieldType::Memo: return compareText(a, b);
    case TFieldType::Blob: return compareAs<QByteArray>(a, b);
    case TFieldType::Date: return compareAs<QDate>(a, b);
    case TFieldType::Time: return compareAs<QTime>(a, b);
    case TFieldType::DateTime: return compareAs<QDateTime>(a, b);
    case TFieldType::Unknown: break;
    }
    return compareUntyped(a, b);
}

std::vector<qsizetype> RecordOrder::sortedPositions(const std::vector<const DataRow *> &rows) const
{
    const size_t width = size_t(m_keys.size());
    const std::vector<size_t> bounds = runBoundsOf(rows.size());
    std::vector<SortCell> cells(rows.size() * width);
    // Each run folds its texts into a buffer of its own; the buffers are then
    // joined into one, in run order.
    std::vector<std::u32string> runTexts(bounds.size() - 1);
    std::vector<std::function<void()>> readings;
    for (size_t run = 0; run + 1 < bounds.size(); ++run) {
        readings.push_back([&, run] {
            std::u32string &texts = runTexts[run];
            for (size_t row = bounds[run]; row < bounds[run + 1]; ++row) {
                for (size_t k = 0; k < width; ++k) {
                    const Key &key = m_keys[qsizetype(k)];
                    const QVariant &value = (*rows[row])[key.field];
                    const bool isText = isSortedAsText(value, key.type);
                    const size_t start = texts.size();
                    if (isText)
                        appendFoldedForCompare(stored<QString>(value), texts);
                    cells[row * width + k] = SortCell{&value, start, texts.size() - start, isText};
                }
            }
        });
    }
    runSideBySide(readings);
    std::u32string folded = runTexts.empty() ? std::u32string() : std::move(runTexts.front());
    for (size_t run = 1; run < runTexts.size(); ++run) {
        const size_t base = folded.size();
        folded += runTexts[run];
        for (size_t cell = bounds[run] * width; cell < bounds[run + 1] * width; ++cell)
            cells[cell].start += base;
    }
    const std::u32string_view texts(folded);
    const auto compareCells = [&](const SortCell &a, const SortCell &b, TFieldType type) {
        if (a.isFoldedText && b.isFoldedText) {
            const int order = texts.substr(a.start, a.length).compare(texts.substr(b.start, b.length));
            return int(order > 0) - int(order < 0);
        }
        return compareValues(*a.value, *b.value, type);
    };
    const auto compareRows = [&](qsizetype a, qsizetype b) {
        for (size_t k = 0; k < width; ++k) {
            const Key &key = m_keys[qsizetype(k)];
            const int order = compareCells(cells[size_t(a) * width + k], cells[size_t(b) * width + k], key.type);
            if (order != 0)
                return key.descending ? -order : order;
        }
        return 0;
    };
    std::vector<qsizetype> positions(rows.size());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    stableSortInRuns(positions, bounds, [&](qsizetype a, qsizetype b) { return compareRows(a, b) < 0; });
    return positions;
}
