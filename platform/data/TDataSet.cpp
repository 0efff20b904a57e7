#include "platform/data/TDataSet.h"

#include "platform/data/DataError.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>

struct TDataSet::StoredRow
{
    quint64 id;
    qsizetype position;  // index in storage order
    DataRow values;
};

namespace {

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool holdsText(TFieldType type) { return type == TFieldType::String || type == TFieldType::Memo; }

[[noreturn]] void fieldNotFound(QStringView name)
{
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

// A field of a locate and the value it is looked up by, in the field's type.
struct LocateKey
{
    qsizetype field;
    TFieldType type;
    QVariant value;
};

bool keyMatches(const QVariant &stored, const LocateKey &key, LocateOptions options)
{
    if (isNullValue(key.value) || isNullValue(stored))
        return isNullValue(key.value) && isNullValue(stored);
    if (!holdsText(key.type))
        return RecordOrder::compareValues(stored, key.value, key.type) == 0;
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                  : Qt::CaseSensitive;
    const QString text = stored.toString();
    const QString wanted = key.value.toString();
    return options.testFlag(LocateOption::PartialKey) ? text.startsWith(wanted, cs)
                                                      : text.compare(wanted, cs) == 0;
}

} // namespace

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}

TDataSet::~TDataSet() = default;

// ---- structure

QList<TField *> TDataSet::fields() const
{
    QList<TField *> result;
    result.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields)
        result.append(f.get());
    return result;
}

TField *TDataSet::findField(QStringView name) const
{
    for (const auto &f : m_fields) {
        if (name.compare(f->fieldName(), Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

TField *TDataSet::fieldByName(QStringView name) const
{
    if (TField *f = findField(name))
        return f;
    fieldNotFound(name);
}

qsizetype TDataSet::fieldIndexOf(QStringView name) const
{
    const qsizetype index = indexOfField(m_fieldDefs, name);
    if (index < 0)
        fieldNotFound(name);
    return index;
}

void TDataSet::setFieldDefs(const FieldDefs &defs)
{
    if (isActive())
        throw EDatabaseError(QStringLiteral("Cannot change the structure of an open dataset"));
    m_fieldDefs = defs;
}

void TDataSet::takeStructure(const FieldDefs &defs)
{
    m_fieldDefs = defs;
    const bool unchanged = m_fields.size() == size_t(defs.size())
                           && std::equal(m_fields.begin(), m_fields.end(), defs.begin(),
                                         [](const auto &f, const FieldDef &d) { return f->fieldDef() == d; });
    if (unchanged)
        return;
    m_fields.clear();
    for (qsizetype i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<TField>(this, int(i), defs[i]));
}

// ---- opening and closing

void TDataSet::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    activate(openCursor());
}

void TDataSet::loadPacket(const DataPacket &packet)
{
    close();
    if (beforeOpen)
        beforeOpen(*this);
    activate(packet);
}

TDataSet::StoredRows TDataSet::storedRowsOf(QList<DataRow> rows)
{
    StoredRows stored;
    stored.reserve(size_t(rows.size()));
    for (DataRow &values : rows) {
        values.resize(m_fieldDefs.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!valueFits(values[i], m_fieldDefs[i].type, m_fieldDefs[i].scale))
                values[i] = coerceValue(values[i], m_fieldDefs[i].type, m_fieldDefs[i].scale);
        }
        stored.push_back(std::make_unique<StoredRow>(StoredRow{m_nextRowId++, qsizetype(stored.size()), std::move(values)}));
    }
    return stored;
}

void TDataSet::activate(DataPacket packet)
{
    RecordOrder order(m_indexFieldNames, packet.fields);
    takeStructure(packet.fields);
    m_rows = storedRowsOf(std::move(packet.rows));
    m_deletedRows = 0;
    m_order = std::move(order);
    m_state = TDataSetState::Browse;
    try {
        m_view = visibleRows();
    } catch (...) {
        clearRows();
        m_state = TDataSetState::Inactive;
        throw;
    }
    m_current = -1;
    m_currentRowId = 0;
    notifyStateChanged();
    notifyDataChanged();
    moveTo(m_view.empty() ? -1 : 0, true, m_view.empty());
    emit afterOpen();
}

void TDataSet::close()
{
    if (!isActive())
        return;
    m_state = TDataSetState::Inactive;
    m_buffer.clear();
    m_insertBefore = nullptr;
    clearRows();
    m_current = -1;
    m_currentRowId = 0;
    m_bof = m_eof = true;
    notifyStateChanged();
    notifyDataChanged();
    emit afterClose();
}

DataPacket TDataSet::toPacket() const
{
    DataPacket packet{m_fieldDefs, {}};
    packet.rows.reserve(qsizetype(m_rows.size()));
    for (const auto &row : m_rows) {
        if (row)
            packet.rows.append(row->values);
    }
    return packet;
}

DataPacket TDataSet::visiblePacketOf(const TDataSet &dataSet)
{
    dataSet.checkActive();
    DataPacket packet{dataSet.m_fieldDefs, {}};
    packet.rows.reserve(qsizetype(dataSet.m_view.size()));
    for (const StoredRow *row : dataSet.m_view)
        packet.rows.append(row->values);
    return packet;
}

void TDataSet::removeAllRows()
{
    checkActive();
    const bool wasEditing = isEditing();
    m_buffer.clear();
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    clearRows();
    if (wasEditing)
        notifyStateChanged();
    notifyDataChanged();
    moveTo(-1, true, true);
}

void TDataSet::checkActive() const
{
    if (!isActive())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// ---- field values

QVariant TDataSet::currentValue(int index) const
{
    if (m_candidate)
        return m_candidate->at(index);
    checkActive();
    if (isEditing())
        return m_buffer.at(index);
    return m_current >= 0 ? m_view[m_current]->values.at(index) : QVariant();
}

void TDataSet::setCurrentValue(int index, const QVariant &value)
{
    m_buffer[index] = value;
    notifyRecordChanged(m_state == TDataSetState::Insert ? -1 : m_current);
}

// ---- the visible rows

bool TDataSet::passesFilter(const DataRow &values)
{
    if (!m_filtered || !m_filter)
        return true;
    const auto restore = qScopeGuard([this, previous = m_candidate] { m_candidate = previous; });
    m_candidate = &values;
    return m_filter(*this);
}

// Equal keys keep storage order, which makes the order total and the sort stable.
bool TDataSet::rowLess(const StoredRow *a, const StoredRow *b) const
{
    const int order = m_order.compare(a->values, b->values);
    return order != 0 ? order < 0 : a->position < b->position;
}

std::vector<TDataSet::StoredRow *> TDataSet::visibleRows()
{
    std::vector<StoredRow *> rows;
    rows.reserve(m_rows.size());
    for (const auto &row : m_rows) {
        if (row && passesFilter(row->values))
            rows.push_back(row.get());
    }
    if (!m_order.isEmpty())
        std::sort(rows.begin(), rows.end(), [this](const StoredRow *a, const StoredRow *b) { return rowLess(a, b); });
    return rows;
}

// The current row stays current while it is visible; otherwise the first row is.
void TDataSet::refreshView()
{
    if (!isActive())
        return;
    m_view = visibleRows();
    notifyDataChanged();
    const qsizetype kept = viewPositionOf(m_currentRowId);
    if (kept >= 0)
        moveTo(kept, false, false);
    else
        moveTo(m_view.empty() ? -1 : 0, true, m_view.empty());
}

// A setting that the view depends on goes back to its old value when the view
// cannot be built with the new one.
template<typename T>
void TDataSet::changeViewSetting(T &setting, T value)
{
    if (isActive())
        checkBrowseMode();
    T previous = std::exchange(setting, std::move(value));
    try {
        refreshView();
    } catch (...) {
        setting = std::move(previous);
        throw;
    }
}

void TDataSet::setFilter(std::function<bool(const TDataSet &)> predicate)
{
    changeViewSetting(m_filter, std::move(predicate));
}

void TDataSet::setFiltered(bool filtered)
{
    if (filtered != m_filtered)
        changeViewSetting(m_filtered, filtered);
}

void TDataSet::setIndexFieldNames(const QString &names)
{
    if (!isActive()) {
        m_indexFieldNames = names;
        return;
    }
    checkBrowseMode();
    m_order = RecordOrder(names, m_fieldDefs);
    m_indexFieldNames = names;
    refreshView();
}

qsizetype TDataSet::insertIntoView(StoredRow *row)
{
    const auto at = std::lower_bound(m_view.begin(), m_view.end(), row,
                                     [this](const StoredRow *a, const StoredRow *b) { return rowLess(a, b); });
    const auto inserted = m_view.insert(at, row);
    return inserted - m_view.begin();
}

qsizetype TDataSet::viewPositionOf(quint64 rowId) const
{
    if (rowId == 0)
        return -1;
    const auto it = std::find_if(m_view.begin(), m_view.end(), [rowId](const StoredRow *r) { return r->id == rowId; });
    return it == m_view.end() ? -1 : it - m_view.begin();
}

void TDataSet::renumberFrom(qsizetype position)
{
    for (auto i = size_t(position); i < m_rows.size(); ++i) {
        if (m_rows[i])
            m_rows[i]->position = qsizetype(i);
    }
}

// ---- cursor

void TDataSet::moveTo(qsizetype position, bool atBof, bool atEof)
{
    const quint64 previousRowId = m_currentRowId;
    m_current = position;
    m_currentRowId = position >= 0 ? m_view[position]->id : 0;
    m_bof = atBof;
    m_eof = atEof;
    if (m_currentRowId != previousRowId)
        notifyScrolled();
}

void TDataSet::first()
{
    checkBrowseMode();
    moveTo(m_view.empty() ? -1 : 0, true, m_view.empty());
}

void TDataSet::last()
{
    checkBrowseMode();
    moveTo(qsizetype(m_view.size()) - 1, m_view.empty(), true);
}

void TDataSet::next() { moveBy(1); }

void TDataSet::prior() { moveBy(-1); }

int TDataSet::moveBy(int distance)
{
    checkBrowseMode();
    if (distance == 0)
        return 0;
    if (m_view.empty()) {
        moveTo(-1, true, true);
        return 0;
    }
    const qsizetype wanted = m_current + distance;
    const qsizetype target = std::clamp<qsizetype>(wanted, 0, qsizetype(m_view.size()) - 1);
    const int moved = int(target - m_current);
    moveTo(target, wanted < 0, wanted >= qsizetype(m_view.size()));
    return moved;
}

void TDataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    if (recNo >= 1 && recNo <= recordCount())
        moveTo(recNo - 1, false, false);
}

// ---- editing

void TDataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (m_view.empty()) {
        append();
        return;
    }
    m_buffer = m_view[m_current]->values;
    m_state = TDataSetState::Edit;
    notifyStateChanged();
}

void TDataSet::append() { startInsert(true); }

void TDataSet::insert() { startInsert(false); }

void TDataSet::startInsert(bool atEnd)
{
    checkBrowseMode();
    m_insertBefore = atEnd || m_current < 0 ? nullptr : m_view[m_current];
    m_buffer = DataRow(m_fieldDefs.size());
    m_state = TDataSetState::Insert;
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            m_buffer.clear();
            m_insertBefore = nullptr;
            m_state = TDataSetState::Browse;
            throw;
        }
    }
    notifyStateChanged();
}

void TDataSet::checkRequiredFields() const
{
    for (qsizetype i = 0; i < m_fieldDefs.size(); ++i) {
        if (m_fieldDefs[i].required && isNullValue(m_buffer[i]))
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(m_fieldDefs[i].name));
    }
}

void TDataSet::post()
{
    checkActive();
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    if (m_requiredFieldsChecked)
        checkRequiredFields();
    if (m_state == TDataSetState::Insert)
        postNewRow();
    else
        postEditedRow();
    emit afterPost();
}

// The row leaves the view and comes back where sort and filter now put it.
void TDataSet::postEditedRow()
{
    const bool visible = passesFilter(m_buffer);
    StoredRow *row = m_view[m_current];
    row->values = std::exchange(m_buffer, {});
    m_state = TDataSetState::Browse;
    const qsizetype oldPosition = m_current;
    m_view.erase(m_view.begin() + oldPosition);
    const qsizetype newPosition = visible ? insertIntoView(row) : -1;
    notifyStateChanged();
    if (newPosition == oldPosition) {
        notifyRecordChanged(newPosition);
        return;
    }
    notifyDataChanged();
    if (visible)
        moveTo(newPosition, false, false);
    else if (m_view.empty())
        moveTo(-1, true, true);
    else
        moveTo(std::min(oldPosition, qsizetype(m_view.size()) - 1), false, false);
}

void TDataSet::postNewRow()
{
    const bool visible = passesFilter(m_buffer);
    const qsizetype at = m_insertBefore ? m_insertBefore->position : qsizetype(m_rows.size());
    auto row = std::make_unique<StoredRow>(StoredRow{m_nextRowId++, at, std::exchange(m_buffer, {})});
    StoredRow *const posted = row.get();
    m_rows.insert(m_rows.begin() + at, std::move(row));
    renumberFrom(at);
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    notifyStateChanged();
    if (!visible)
        return;
    const qsizetype position = insertIntoView(posted);
    notifyDataChanged();
    moveTo(position, false, false);
}

void TDataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    notifyStateChanged();
    if (m_current >= 0)
        notifyRecordChanged(m_current);
    emit afterCancel();
}

void TDataSet::deleteRecord()
{
    checkActive();
    if (m_state == TDataSetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (beforeDelete)
        beforeDelete(*this);
    const bool wasEditing = isEditing();
    m_buffer.clear();
    m_state = TDataSetState::Browse;
    removeCurrentRow();
    if (wasEditing)
        notifyStateChanged();
    notifyDataChanged();
    // Deleting the last row leaves eof set, so that a delete-or-next loop ends.
    const auto remaining = qsizetype(m_view.size());
    if (remaining == 0)
        moveTo(-1, true, true);
    else
        moveTo(std::min(m_current, remaining - 1), false, m_current >= remaining);
    emit afterDelete();
}

// Deleting leaves a gap in storage rather than moving every later row; the gaps
// go once they are half of it, which keeps deleting many rows linear.
void TDataSet::removeCurrentRow()
{
    const qsizetype at = m_view[m_current]->position;
    m_view.erase(m_view.begin() + m_current);
    m_rows[size_t(at)].reset();
    if (++m_deletedRows * 2 > m_rows.size())
        compactRows();
}

void TDataSet::compactRows()
{
    std::erase(m_rows, nullptr);
    m_deletedRows = 0;
    renumberFrom(0);
}

void TDataSet::clearRows()
{
    m_view.clear();
    m_rows.clear();
    m_deletedRows = 0;
}

void TDataSet::checkBrowseMode()
{
    checkActive();
    if (isEditing())
        post();
}

// ---- locate and lookup

std::optional<qsizetype> TDataSet::findVisible(const QString &keyFields, const QVariantList &values,
                                               LocateOptions options) const
{
    checkActive();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate on '%1' needs %2 values, got %3")
                                 .arg(keyFields).arg(names.size()).arg(values.size()));
    QList<LocateKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype field = fieldIndexOf(names[i].trimmed());
        const FieldDef &def = m_fieldDefs[field];
        try {
            keys.append({field, def.type, coerceValue(values[i], def.type, def.scale)});
        } catch (const EDatabaseError &) {
            return std::nullopt;
        }
    }
    const auto matches = [&](const StoredRow *row) {
        return std::all_of(keys.begin(), keys.end(),
                           [&](const LocateKey &k) { return keyMatches(row->values[k.field], k, options); });
    };
    const auto it = std::find_if(m_view.begin(), m_view.end(), matches);
    return it == m_view.end() ? std::nullopt : std::optional<qsizetype>(it - m_view.begin());
}

bool TDataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    const std::optional<qsizetype> found = findVisible(keyFields, values, options);
    if (found)
        moveTo(*found, false, false);
    return found.has_value();
}

QVariant TDataSet::lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const
{
    const qsizetype result = fieldIndexOf(resultField);
    const std::optional<qsizetype> found = findVisible(keyFields, values, {});
    return found ? m_view[*found]->values[result] : QVariant();
}

// ---- bookmarks

bool TDataSet::bookmarkValid(const TBookmark &bookmark) const
{
    return viewPositionOf(bookmark.rowId) >= 0;
}

void TDataSet::gotoBookmark(const TBookmark &bookmark)
{
    checkBrowseMode();
    const qsizetype position = viewPositionOf(bookmark.rowId);
    if (position < 0)
        throw EDatabaseError(QStringLiteral("Record not found"));
    moveTo(position, false, false);
}

// ---- aggregates

TFieldType TDataSet::numericFieldType(qsizetype field) const
{
    const TFieldType type = m_fieldDefs[field].type;
    if (type != TFieldType::Integer && type != TFieldType::LargeInt && type != TFieldType::Float
        && type != TFieldType::Decimal)
        throw EDatabaseError(QStringLiteral("Field '%1' is not numeric").arg(m_fieldDefs[field].name));
    return type;
}

double TDataSet::sum(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    if (numericFieldType(field) == TFieldType::Decimal)
        return sumDecimal(fieldName).toDouble();
    double total = 0;
    for (const StoredRow *row : m_view)
        total += row->values[field].toDouble();
    return total;
}

Decimal TDataSet::sumDecimal(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    const FieldDef &def = m_fieldDefs[field];
    if (def.type != TFieldType::Decimal)
        throw EDatabaseError(QStringLiteral("Field '%1' is not a decimal field").arg(def.name));
    qint64 total = 0;
    for (const StoredRow *row : m_view) {
        const QVariant &v = row->values[field];
        if (isNullValue(v))
            continue;
        if (__builtin_add_overflow(total, v.value<Decimal>().rescaled(def.scale).mantissa(), &total))
            throw EDatabaseError(QStringLiteral("The sum of field '%1' is out of range").arg(def.name));
    }
    return Decimal(total, def.scale);
}

int TDataSet::count(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    return int(std::count_if(m_view.begin(), m_view.end(),
                             [field](const StoredRow *row) { return !isNullValue(row->values[field]); }));
}

// `wanted` is -1 for the least value, 1 for the greatest.
QVariant TDataSet::extremeValue(QStringView fieldName, int wanted) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    const TFieldType type = m_fieldDefs[field].type;
    QVariant best;
    for (const StoredRow *row : m_view) {
        const QVariant &v = row->values[field];
        if (!isNullValue(v) && (isNullValue(best) || RecordOrder::compareValues(v, best, type) * wanted > 0))
            best = v;
    }
    return best;
}

QVariant TDataSet::min(QStringView fieldName) const { return extremeValue(fieldName, -1); }

QVariant TDataSet::max(QStringView fieldName) const { return extremeValue(fieldName, 1); }

// ---- notifications

void TDataSet::disableControls()
{
    if (m_controlsDisabled++ > 0)
        return;
    m_notificationsHeld = false;
    m_stateWhenDisabled = m_state;
    m_rowWhenDisabled = m_currentRowId;
}

void TDataSet::enableControls()
{
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    if (!std::exchange(m_notificationsHeld, false))
        return;
    if (m_state != m_stateWhenDisabled)
        emit stateChanged();
    emit dataChanged();
    if (m_currentRowId != m_rowWhenDisabled)
        emit afterScroll();
}

void TDataSet::notifyStateChanged()
{
    if (controlsDisabled())
        m_notificationsHeld = true;
    else
        emit stateChanged();
}

void TDataSet::notifyDataChanged()
{
    if (controlsDisabled())
        m_notificationsHeld = true;
    else
        emit dataChanged();
}

void TDataSet::notifyRecordChanged(qsizetype row)
{
    if (controlsDisabled())
        m_notificationsHeld = true;
    else
        emit recordChanged(int(row));
}

void TDataSet::notifyScrolled()
{
    if (controlsDisabled())
        m_notificationsHeld = true;
    else
        emit afterScroll();
}
