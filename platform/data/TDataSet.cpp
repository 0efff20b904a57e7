/*
 * Keeps rows in storage order in m_rows and shows them through m_view, a filtered and sorted list
 * of pointers over which the cursor moves. Opening and loading both end in activate, which takes
 * the structure, stores the rows, builds the view and announces it. An edit works on m_buffer
 * until post writes it to storage and places the row by sort and filter. Filters and calculation
 * handlers read fields from the dataset itself, so m_reading redirects those reads to the row in
 * question. Calculated values are filled when first read and forgotten when the visible rows
 * change.
 */
#include "platform/data/TDataSet.h"

#include "platform/data/DataError.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>
#include <utility>

// Held by unique_ptr in m_rows, so its address stays put while that vector grows or shifts; the
// view, m_insertBefore and RowRef all keep plain pointers to it.
struct TDataSet::StoredRow
{
    // Stays the same through edits and moves, which is how the cursor finds its row again in a
    // rebuilt view; 0 stands for no row.
    quint64 id;
    qsizetype position;       // index in storage order
    DataRow values;           // the stored fields, then the calculated ones once calculated
    quint64 calculatedAt = 0; // the calculation stamp its calculated values belong to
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

// A null key matches only a null value. The options apply to text alone: with PartialKey, the key
// "Ann" matches a stored "Anna", without it only "Ann". Other types match when their order
// comparison gives 0.
bool keyMatches(const QVariant &stored, const LocateKey &key, LocateOptions options)
{
    // The common key, an integer id, is compared in place.
    if (key.type == TFieldType::Integer && stored.typeId() == QMetaType::Int && key.value.typeId() == QMetaType::Int
        && !stored.isNull() && !key.value.isNull())
        return *static_cast<const int *>(stored.constData()) == *static_cast<const int *>(key.value.constData());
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
    // The dataset keeps ownership, and the pointers end when takeStructure meets a different
    // structure.
    QList<TField *> result;
    result.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields)
        result.append(f.get());
    return result;
}

TField *TDataSet::findField(QStringView name) const
{
    // Searches the fields that takeStructure built when a packet was activated, not the
    // definitions set beforehand.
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
    return fieldByName(name)->index();
}

// Stored fields come first and calculated ones after them. Row values follow the same order, so an
// index of m_fieldDefs.size() or more belongs to a calculated field.
FieldDefs TDataSet::allFieldDefs() const
{
    return m_fieldDefs + m_calculatedDefs;
}

void TDataSet::checkNewFieldName(QStringView name) const
{
    if (indexOfField(m_fieldDefs, name) >= 0 || indexOfField(m_calculatedDefs, name) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
}

void TDataSet::addCalculatedField(const QString &name, TFieldType type, int size, int precision, int scale)
{
    // The fields and the stored rows are laid out for the current definitions; a new calculated
    // field joins them at the next activation.
    if (isActive())
        throw EDatabaseError(QStringLiteral("Cannot change the structure of an open dataset"));
    checkNewFieldName(name);
    FieldDef def{name, type, size, precision, scale};
    def.calculated = true;
    m_calculatedDefs.append(def);
}

void TDataSet::setFieldDefs(const FieldDefs &defs)
{
    if (isActive())
        throw EDatabaseError(QStringLiteral("Cannot change the structure of an open dataset"));
    // Lasts until the next activation, where takeStructure puts the packet's definitions in their
    // place.
    m_fieldDefs = defs;
}

// The packet's fields followed by the calculated ones.
FieldDefs TDataSet::structureOf(const FieldDefs &packetFields) const
{
    // Calculated indexes start where the packet's fields end, so the packet must not hold
    // calculated definitions of its own. A name shared by both kinds would make a lookup by name
    // find only the stored field.
    for (const FieldDef &def : packetFields) {
        if (def.calculated)
            throw EDatabaseError(QStringLiteral("A data packet cannot carry the calculated field '%1'").arg(def.name));
        if (indexOfField(m_calculatedDefs, def.name) >= 0)
            throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    }
    return packetFields + m_calculatedDefs;
}

void TDataSet::takeStructure(const FieldDefs &stored, const FieldDefs &all)
{
    m_fieldDefs = stored;
    // The sizes are compared first because this form of std::equal takes the length from m_fields
    // and would read past the end of a shorter list.
    const bool unchanged = m_fields.size() == size_t(all.size())
                           && std::equal(m_fields.begin(), m_fields.end(), all.begin(),
                                         [](const auto &f, const FieldDef &d) { return f->fieldDef() == d; });
    // Keeping the TField objects when nothing differs lets pointers to them survive a reopen.
    if (unchanged)
        return;
    m_fields.clear();
    for (qsizetype i = 0; i < all.size(); ++i)
        m_fields.push_back(std::make_unique<TField>(this, int(i), all[i]));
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

// Taken by value: the rows are stored in place, not copied value by value.
void TDataSet::loadPacket(DataPacket packet)
{
    // Closing first lets beforeOpen find an inactive dataset, as it does in open, so that it may
    // still add calculated fields.
    close();
    if (beforeOpen)
        beforeOpen(*this);
    activate(std::move(packet));
}

// Fits each row to m_fieldDefs, so takeStructure must have run before. Short rows are padded with
// nulls, long ones are cut, and only values that do not fit already are converted.
TDataSet::StoredRows TDataSet::storedRowsOf(QList<DataRow> rows)
{
    StoredRows stored;
    stored.reserve(size_t(rows.size()));
    for (DataRow &values : rows) {
        if (values.size() != m_fieldDefs.size())
            values.resize(m_fieldDefs.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (!valueFits(values[i], m_fieldDefs[i].type, m_fieldDefs[i].scale))
                values[i] = coerceValue(values[i], m_fieldDefs[i].type, m_fieldDefs[i].scale);
        }
        // The ids go on counting from one load to the next, so a bookmark from before a reload
        // does not name a new row by chance. The size before the push is the index the row gets.
        stored.push_back(std::make_unique<StoredRow>(StoredRow{m_nextRowId++, qsizetype(stored.size()), std::move(values)}));
    }
    return stored;
}

void TDataSet::activate(DataPacket packet)
{
    // The structure and the sort order are built before anything is stored, so a throw from either
    // leaves the old fields and order in place.
    const FieldDefs structure = structureOf(packet.fields);
    RecordOrder order(m_indexFieldNames, structure);
    takeStructure(packet.fields, structure);
    m_rows = storedRowsOf(std::move(packet.rows));
    m_deletedRows = 0;
    m_order = std::move(order);
    // Set before the view is built, because a filter or calculation run by visibleRows may call
    // methods that demand an active dataset.
    m_state = TDataSetState::Browse;
    try {
        m_view = visibleRows();
    } catch (...) {
        // A filter or calculation that throws leaves the dataset closed and without rows, and no
        // signal has gone out yet.
        clearRows();
        m_state = TDataSetState::Inactive;
        throw;
    }
    m_current = -1;
    // placeCursor compares with this id: from 0, landing on a first row counts as a move and is
    // announced, while an empty view stays at 0 and is not.
    m_currentRowId = 0;
    const bool moved = placeCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    // Signals go out once view and cursor are final, so that a slot reading the dataset finds the
    // two in step.
    notifyStateChanged();
    notifyRowsReset();
    if (moved)
        notifyScrolled();
    emit afterOpen();
}

void TDataSet::close()
{
    if (!isActive())
        return;
    // A pending edit is dropped, not posted. The fields and their definitions stay and can be
    // reused at the next open.
    m_state = TDataSetState::Inactive;
    m_buffer.clear();
    m_insertBefore = nullptr;
    clearRows();
    m_current = -1;
    m_currentRowId = 0;
    m_bof = m_eof = true;
    notifyStateChanged();
    notifyRowsReset();
    emit afterClose();
}

namespace {

// A row that was calculated or came from an insert is longer than its stored fields; the tail must
// not reach a packet, which may not carry calculated fields.
DataRow storedPart(const DataRow &values, qsizetype storedFields)
{
    return values.size() == storedFields ? values : values.first(storedFields);
}

} // namespace

// Gives the rows in storage order whatever the sort and filter, skipping the gaps that deletions
// left. A closed dataset yields its definitions and no rows.
DataPacket TDataSet::toPacket() const
{
    DataPacket packet{m_fieldDefs, {}};
    packet.rows.reserve(qsizetype(m_rows.size()));
    for (const auto &row : m_rows) {
        if (row)
            packet.rows.append(storedPart(row->values, m_fieldDefs.size()));
    }
    return packet;
}

// Unlike toPacket, follows the view, so sort and filter show in the result, and throws on a closed
// dataset. A pending edit stays out of both, as they read the stored rows.
DataPacket TDataSet::visiblePacketOf(const TDataSet &dataSet)
{
    dataSet.checkActive();
    DataPacket packet{dataSet.m_fieldDefs, {}};
    packet.rows.reserve(qsizetype(dataSet.m_view.size()));
    for (const StoredRow *row : dataSet.m_view)
        packet.rows.append(storedPart(row->values, dataSet.m_fieldDefs.size()));
    return packet;
}

// Drops a pending edit and empties storage without asking beforeDelete or the read-only setting;
// structure, filter and sort stay.
void TDataSet::removeAllRows()
{
    checkActive();
    const bool wasEditing = isEditing();
    m_buffer.clear();
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    clearRows();
    const bool moved = placeCursor(-1, true, true);
    if (wasEditing)
        notifyStateChanged();
    notifyRowsReset();
    if (moved)
        notifyScrolled();
}

void TDataSet::checkActive() const
{
    if (!isActive())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkModifiable() const
{
    if (m_readOnly)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

// ---- reading rows

TDataSet::RowRef TDataSet::refTo(StoredRow *row, qsizetype position)
{
    return RowRef{&row->values, row, position};
}

TDataSet::RowRef TDataSet::cursorRow() const
{
    // The null row pointer tells calculate that these values are the edit buffer, whose freshness
    // is kept in m_bufferCalculated instead of a stamp. A row being inserted has no place in the
    // view, hence -1.
    if (isEditing())
        return RowRef{&m_buffer, nullptr, m_state == TDataSetState::Insert ? -1 : m_current};
    return m_current >= 0 ? refTo(m_view[m_current], m_current) : RowRef{};
}

// A pending edit is what the current row shows.
TDataSet::RowRef TDataSet::visibleRow(qsizetype position) const
{
    if (position == m_current && m_state == TDataSetState::Edit)
        return cursorRow();
    return refTo(m_view[size_t(position)], position);
}

qsizetype TDataSet::checkedRow(int row) const
{
    checkActive();
    if (row < 0 || size_t(row) >= m_view.size())
        throw EDatabaseError(QStringLiteral("Row %1 is out of range").arg(row));
    return row;
}

TDataSet::RowRef TDataSet::rowBeingRead() const
{
    // A row set by a filter, a calculation or a RowReader goes before the cursor, and no check for
    // an open dataset is made for it.
    if (m_reading)
        return *m_reading;
    checkActive();
    return cursorRow();
}

int TDataSet::recNo() const
{
    // Counts from 1: position 0 gives 1, and -1, no place in the view, gives 0.
    return int((m_reading ? m_reading->position : m_current) + 1);
}

QVariant TDataSet::valueAt(int row, int field) const
{
    const RowRef ref = visibleRow(checkedRow(row));
    if (field < 0 || field >= fieldCount())
        throw EDatabaseError(QStringLiteral("Field %1 is out of range").arg(field));
    // Must come before the read: a row that was never calculated holds only its stored fields, and
    // calculate makes room for the rest.
    if (isCalculated(field))
        calculate(ref);
    return ref.values->at(field);
}

// Points field reads at one row for the life of this object, then back at what was read before, so
// readers nest if they end in reverse order. The row is checked in the initializers, so a bad
// number throws before m_reading changes. m_row is a member because m_reading keeps its address.
TDataSet::RowReader::RowReader(const TDataSet &dataSet, int row)
    : m_dataSet(dataSet), m_previous(dataSet.m_reading), m_row(dataSet.visibleRow(dataSet.checkedRow(row)))
{
    dataSet.m_reading = &m_row;
}

TDataSet::RowReader::~RowReader()
{
    m_dataSet.m_reading = m_previous;
}

// ---- field values

QVariant TDataSet::currentValue(int index) const
{
    const RowRef row = rowBeingRead();
    // With no current row the value is an invalid variant, not an error.
    if (!row.values)
        return QVariant();
    if (isCalculated(index))
        calculate(row);
    return row.values->at(index);
}

bool TDataSet::isCalculatingFields() const
{
    // Turns false while a RowReader opened inside the handler reads another row, as the flag
    // belongs to the row being filled.
    return m_reading && m_reading->calculating;
}

void TDataSet::setCurrentValue(int index, const QVariant &value)
{
    // A calculation writes straight into the row it fills, without a signal or an edit. Otherwise
    // the value goes to the buffer, which has room for it only while editing.
    if (isCalculatingFields()) {
        (*m_reading->values)[index] = value;
        return;
    }
    m_buffer[index] = value;
    // Calculated values may depend on the one just set, so the next read fills them anew.
    m_bufferCalculated = false;
    notifyRecordChanged(m_state == TDataSetState::Insert ? -1 : m_current);
}

// The values are marked current before the handler runs, so that the handler
// reading the row it fills sees what it has filled so far instead of starting over.
void TDataSet::calculate(const RowRef &row) const
{
    if (row.calculating)
        return;
    if (row.stored) {
        // Tests and marks in one step: with stamp 7 and calculatedAt 6, the row is set to 7 and
        // the work goes on, while a second call finds 7 and returns. A new stamp thus outdates all
        // rows without visiting them.
        if (std::exchange(row.stored->calculatedAt, m_calculationStamp) == m_calculationStamp)
            return;
    } else if (std::exchange(m_bufferCalculated, true)) {
        return;
    }
    // A row gets room for its calculated values when first calculated: most
    // rows of a long list never are.
    row.values->resize(qsizetype(m_fields.size()));
    // Cleared on each run, so that a field the handler leaves out does not keep the value of an
    // earlier run.
    for (qsizetype i = m_fieldDefs.size(); i < row.values->size(); ++i)
        (*row.values)[i] = QVariant();
    if (!onCalcFields)
        return;
    RowRef filling = row;
    filling.calculating = true;
    // `filling` is local, so m_reading must leave it on every way out. Restoring the previous row
    // also lets a calculation run inside a filter or another calculation.
    const auto restore = qScopeGuard([this, previous = m_reading] { m_reading = previous; });
    m_reading = &filling;
    try {
        onCalcFields(const_cast<TDataSet &>(*this));
    } catch (...) {
        // Takes the mark back, or the next read would take half-filled values for finished ones.
        if (row.stored)
            row.stored->calculatedAt = 0;
        else
            m_bufferCalculated = false;
        throw;
    }
}

// Reads the stored row even when it is being edited, which sets it apart from valueAt. The
// reference points into the row and lasts only until its values are replaced or resized.
const QVariant &TDataSet::visibleValue(qsizetype position, qsizetype field) const
{
    StoredRow *row = m_view[size_t(position)];
    if (isCalculated(field))
        calculate(refTo(row, position));
    // The const operator[] does not detach a list that shares its data with a copy.
    return std::as_const(row->values)[field];
}

void TDataSet::refreshCalculatedFields()
{
    // Nothing is calculated here: the old values are only marked outdated, and the next read fills
    // them. The view keeps its rows and their order.
    forgetCalculatedValues();
    m_bufferCalculated = false;
    if (!isActive())
        return;
    if (!holdNotification())
        emit dataChanged();
}

// ---- the visible rows

bool TDataSet::passesFilter(const RowRef &row)
{
    // A filter that is switched on but has no predicate lets every row through.
    if (!m_filtered || !m_filter)
        return true;
    const auto restore = qScopeGuard([this, previous = m_reading] { m_reading = previous; });
    // The predicate gets the dataset, not the row, so its field reads are pointed at this row, be
    // it a stored one or the edit buffer.
    m_reading = &row;
    return m_filter(*this);
}

// Equal keys keep storage order, which makes the order total and the sort stable.
bool TDataSet::rowLess(StoredRow *a, StoredRow *b) const
{
    // The handler is run only when the sort reads a field behind the stored ones; for stored keys
    // the values are already there.
    if (m_order.readsFieldsFrom(m_fieldDefs.size())) {
        calculate(refTo(a));
        calculate(refTo(b));
    }
    const int order = m_order.compare(a->values, b->values);
    // Rows at positions 3 and 8 with equal keys compare as 0, and 3 < 8 puts the first of them
    // ahead.
    return order != 0 ? order < 0 : a->position < b->position;
}

std::vector<TDataSet::StoredRow *> TDataSet::visibleRows()
{
    // Built apart from m_view, so a filter or calculation that throws leaves the old view whole.
    // The callers that restore a setting rely on this.
    std::vector<StoredRow *> rows;
    rows.reserve(m_rows.size());
    for (const auto &row : m_rows) {
        if (row && passesFilter(refTo(row.get())))
            rows.push_back(row.get());
    }
    return m_order.isEmpty() ? rows : sortedByOrder(rows);
}

// The same order as rowLess, with the keys read once per row; `rows` are in
// storage order, so a stable sort keeps equal keys in storage order.
std::vector<TDataSet::StoredRow *> TDataSet::sortedByOrder(const std::vector<StoredRow *> &rows) const
{
    if (rows.size() < 2)
        return rows;
    // Has to be done before the sort, which gets bare values and cannot ask for a calculation.
    if (m_order.readsFieldsFrom(m_fieldDefs.size())) {
        for (StoredRow *row : rows)
            calculate(refTo(row));
    }
    std::vector<const DataRow *> values;
    values.reserve(rows.size());
    for (const StoredRow *row : rows)
        values.push_back(&row->values);
    std::vector<StoredRow *> sorted;
    sorted.reserve(rows.size());
    // The positions are indexes into `rows`: 2, 0, 1 means that the third row comes first.
    for (const qsizetype position : m_order.sortedPositions(values))
        sorted.push_back(rows[size_t(position)]);
    return sorted;
}

// The current row stays current while it is visible; otherwise the first row is.
void TDataSet::refreshView()
{
    if (!isActive())
        return;
    m_view = visibleRows();
    // Looked up by id, because the row may have changed its place. A kept row clears both bof and
    // eof, wherever it now stands.
    const qsizetype kept = viewPositionOf(m_currentRowId);
    const bool moved = kept >= 0 ? placeCursor(kept, false, false)
                                 : placeCursor(m_view.empty() ? -1 : 0, true, m_view.empty());
    notifyRowsReset();
    if (moved)
        notifyScrolled();
}

// A setting that the view depends on goes back to its old value when the view
// cannot be built with the new one.
template<typename T>
void TDataSet::changeViewSetting(T &setting, T value)
{
    // A pending edit is posted under the old setting; if that throws, the setting has not been
    // touched.
    if (isActive())
        checkBrowseMode();
    // On a closed dataset refreshView returns at once, so the new value is simply kept for the
    // next open.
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
    // A predicate that is not in force is only stored; a pending edit goes on and the view stays
    // as it is.
    if (m_filtered)
        changeViewSetting(m_filter, std::move(predicate));
    else
        m_filter = std::move(predicate);
}

void TDataSet::setFiltered(bool filtered)
{
    if (filtered != m_filtered)
        changeViewSetting(m_filtered, filtered);
}

void TDataSet::setIndexFieldNames(const QString &names)
{
    // The names are turned into an order by activate, once the structure is known.
    if (!isActive()) {
        m_indexFieldNames = names;
        return;
    }
    checkBrowseMode();
    // The new order is built before the exchange, so a throw from its constructor leaves m_order
    // as it was.
    RecordOrder previous = std::exchange(m_order, RecordOrder(names, allFieldDefs()));
    try {
        refreshView();
    } catch (...) {
        m_order = std::move(previous);
        throw;
    }
    // Stored last, so that the names keep matching the order in force when the rebuild fails.
    m_indexFieldNames = names;
}

qsizetype TDataSet::insertIntoView(StoredRow *row)
{
    // The binary search needs a view sorted by rowLess that does not hold `row` yet, and a correct
    // position in the row, which decides between equal keys.
    const auto at = std::lower_bound(m_view.begin(), m_view.end(), row,
                                     [this](StoredRow *a, StoredRow *b) { return rowLess(a, b); });
    const auto inserted = m_view.insert(at, row);
    return inserted - m_view.begin();
}

qsizetype TDataSet::viewPositionOf(quint64 rowId) const
{
    if (rowId == 0)
        return -1;
    // Searches the visible rows only: a row hidden by the filter gives -1 just like a deleted one,
    // so its bookmark is not valid while it is hidden.
    const auto it = std::find_if(m_view.begin(), m_view.end(), [rowId](const StoredRow *r) { return r->id == rowId; });
    return it == m_view.end() ? -1 : it - m_view.begin();
}

void TDataSet::renumberFrom(qsizetype position)
{
    // A row's position must equal its index in m_rows, since inserting and deleting use it to find
    // the place there. Gaps left by deletions are skipped but keep their index.
    for (auto i = size_t(position); i < m_rows.size(); ++i) {
        if (m_rows[i])
            m_rows[i]->position = qsizetype(i);
    }
}

// ---- cursor

bool TDataSet::placeCursor(qsizetype position, bool atBof, bool atEof)
{
    // Tells whether another row became current, judged by id: a row that only went from place 4 to
    // place 1 gives false. It sends nothing, so that callers can announce changed rows before the
    // scroll.
    const quint64 previousRowId = m_currentRowId;
    m_current = position;
    m_currentRowId = position >= 0 ? m_view[position]->id : 0;
    m_bof = atBof;
    m_eof = atEof;
    return m_currentRowId != previousRowId;
}

void TDataSet::moveTo(qsizetype position, bool atBof, bool atEof)
{
    if (placeCursor(position, atBof, atEof))
        notifyScrolled();
}

void TDataSet::first()
{
    checkBrowseMode();
    // An empty view sets bof and eof together, so a loop that runs until eof ends at once.
    moveTo(m_view.empty() ? -1 : 0, true, m_view.empty());
}

void TDataSet::last()
{
    checkBrowseMode();
    // The cast comes before the subtraction, so an empty view gives -1 and not a huge unsigned
    // number.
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
    // With 5 rows and the cursor at 3, moveBy(4) wants 7, stops at 4, returns 1 and sets eof.
    // moveBy(1) lands on 4 with eof still off: the flag needs a step beyond the end.
    const qsizetype wanted = m_current + distance;
    const qsizetype target = std::clamp<qsizetype>(wanted, 0, qsizetype(m_view.size()) - 1);
    const int moved = int(target - m_current);
    moveTo(target, wanted < 0, wanted >= qsizetype(m_view.size()));
    return moved;
}

void TDataSet::setRecNo(int recNo)
{
    checkBrowseMode();
    // Counts from 1, as recNo does. A number out of range leaves the cursor where it is, though a
    // pending edit has been posted by then.
    if (recNo >= 1 && recNo <= recordCount())
        moveTo(recNo - 1, false, false);
}

// ---- editing

void TDataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    checkModifiable();
    // With no row to edit, a new one is begun instead.
    if (m_view.empty()) {
        append();
        return;
    }
    // The stored row stays untouched until post, so cancel only has to drop this copy.
    m_buffer = m_view[m_current]->values;
    m_bufferCalculated = false;
    m_state = TDataSetState::Edit;
    notifyStateChanged();
}

void TDataSet::append() { startInsert(true); }

void TDataSet::insert() { startInsert(false); }

void TDataSet::startInsert(bool atEnd)
{
    checkModifiable();
    checkBrowseMode();
    // Read after checkBrowseMode, because posting an edit can move the cursor. Null means the end
    // of storage; under a sort the keys decide the visible place.
    m_insertBefore = atEnd || m_current < 0 ? nullptr : m_view[m_current];
    m_buffer = DataRow(qsizetype(m_fields.size()));
    m_bufferCalculated = false;
    // Set before onNewRecord runs, so that the values it sets go to a dataset already in insert
    // state.
    m_state = TDataSetState::Insert;
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            // The insert is undone without a signal, since its start has not been announced.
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
    // Covers the stored fields only, whose indexes are the same in the buffer.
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
    // Runs before the check, so the handler can still fill required fields. A throw from either
    // leaves the edit pending.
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
    // Asked first, while the buffer still holds the edit: if the filter throws, nothing has
    // changed and the edit goes on.
    const bool visible = passesFilter(cursorRow());
    StoredRow *row = m_view[m_current];
    row->values = std::exchange(m_buffer, {});
    // The values were replaced, so the calculated ones must be filled anew, at the latest when
    // insertIntoView compares by them.
    row->calculatedAt = 0;
    m_state = TDataSetState::Browse;
    const qsizetype oldPosition = m_current;
    // Taken out before the search, as its new keys may break the order that the search relies on.
    m_view.erase(m_view.begin() + oldPosition);
    const qsizetype newPosition = visible ? insertIntoView(row) : -1;
    notifyStateChanged();
    // The row kept its place, so cursor and flags still hold and a change of this one record is
    // all there is to tell.
    if (newPosition == oldPosition) {
        notifyRecordChanged(newPosition);
        return;
    }
    bool moved = false;
    if (visible)
        moved = placeCursor(newPosition, false, false);
    else if (m_view.empty())
        moved = placeCursor(-1, true, true);
    else
        moved = placeCursor(std::min(oldPosition, qsizetype(m_view.size()) - 1), false, false);
    if (visible)
        notifyRowMoved(oldPosition, newPosition);
    else
        notifyRowRemoved(oldPosition);
    if (moved)
        notifyScrolled();
}

void TDataSet::postNewRow()
{
    const bool visible = passesFilter(cursorRow());
    // The new row takes the index of the row it was inserted before, and that row and the later
    // ones move up by one.
    const qsizetype at = m_insertBefore ? m_insertBefore->position : qsizetype(m_rows.size());
    auto row = std::make_unique<StoredRow>(StoredRow{m_nextRowId++, at, std::exchange(m_buffer, {})});
    StoredRow *const posted = row.get();
    m_rows.insert(m_rows.begin() + at, std::move(row));
    // Must come before insertIntoView, which settles equal keys by position.
    renumberFrom(at);
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    notifyStateChanged();
    // A new row that the filter hides is stored all the same; the cursor stays on its row and only
    // the state change is announced.
    if (!visible)
        return;
    const qsizetype position = insertIntoView(posted);
    const bool moved = placeCursor(position, false, false);
    notifyRowInserted(position);
    if (moved)
        notifyScrolled();
}

void TDataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_insertBefore = nullptr;
    m_state = TDataSetState::Browse;
    notifyStateChanged();
    // Readers saw the buffer until now, so the row under the cursor is reported for them to read
    // again.
    if (m_current >= 0)
        notifyRecordChanged(m_current);
    emit afterCancel();
}

void TDataSet::deleteRecord()
{
    checkActive();
    // A row being inserted is not in storage yet, so deleting it means giving it up: no
    // beforeDelete, no afterDelete.
    if (m_state == TDataSetState::Insert) {
        cancel();
        return;
    }
    checkModifiable();
    if (m_view.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (beforeDelete)
        beforeDelete(*this);
    const bool wasEditing = isEditing();
    m_buffer.clear();
    m_state = TDataSetState::Browse;
    // Kept for the signal, as placeCursor is about to change m_current.
    const qsizetype removed = m_current;
    removeCurrentRow();
    // Deleting the last row leaves eof set, so that a delete-or-next loop ends.
    const auto remaining = qsizetype(m_view.size());
    // Of rows 0 to 4, deleting 4 leaves 4 rows, the cursor on 3 and eof set. Deleting 2 keeps the
    // cursor at 2, where the next row now is, with eof off.
    const bool moved = remaining == 0 ? placeCursor(-1, true, true)
                                      : placeCursor(std::min(m_current, remaining - 1), false, m_current >= remaining);
    if (wasEditing)
        notifyStateChanged();
    notifyRowRemoved(removed);
    if (moved)
        notifyScrolled();
    emit afterDelete();
}

// Deleting leaves a gap in storage rather than moving every later row; the gaps
// go once they are half of it, which keeps deleting many rows linear.
void TDataSet::removeCurrentRow()
{
    // Read before reset destroys the row; the view's pointer to it goes first as well.
    const qsizetype at = m_view[m_current]->position;
    m_view.erase(m_view.begin() + m_current);
    m_rows[size_t(at)].reset();
    // Gaps count in m_rows.size(). With 10 slots the fifth deletion gives 10 > 10 and waits; the
    // sixth gives 12 > 10 and compacts.
    if (++m_deletedRows * 2 > m_rows.size())
        compactRows();
}

void TDataSet::compactRows()
{
    // Only the owning pointers move, not the rows, so the view stays valid while the positions
    // need renumbering.
    std::erase(m_rows, nullptr);
    m_deletedRows = 0;
    renumberFrom(0);
}

void TDataSet::clearRows()
{
    // The cursor is left alone, so a caller has to see that it no longer points into the emptied
    // view.
    m_view.clear();
    m_rows.clear();
    m_deletedRows = 0;
}

void TDataSet::checkBrowseMode()
{
    // What leaves the row or rebuilds the view comes through here, so a pending edit is posted
    // first. If post throws, the caller stops with the edit still pending.
    checkActive();
    if (isEditing())
        post();
}

// ---- locate and lookup

std::optional<qsizetype> TDataSet::findVisible(const QString &keyFields, const QVariantList &values,
                                               LocateOptions options) const
{
    checkActive();
    // Empty parts do not count: "A;;B" names two fields and needs two values.
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate on '%1' needs %2 values, got %3")
                                 .arg(keyFields).arg(names.size()).arg(values.size()));
    QList<LocateKey> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qsizetype field = fieldIndexOf(names[i].trimmed());
        const FieldDef &def = fieldDefAt(field);
        // A value that cannot become the field's type matches no row, so it means not found. An
        // unknown field name still throws, as it is resolved before the try.
        try {
            keys.append({field, def.type, coerceValue(values[i], def.type, def.scale)});
        } catch (const EDatabaseError &) {
            return std::nullopt;
        }
    }
    const auto matches = [&](qsizetype position) {
        // Stops at the first key that differs, so a calculated field named later is filled only
        // for rows that matched so far. With no keys at all, the first visible row matches.
        return std::all_of(keys.begin(), keys.end(), [&](const LocateKey &k) {
            return keyMatches(visibleValue(position, k.field), k, options);
        });
    };
    // Starts at the top of the view, not at the cursor, and takes the first match.
    for (qsizetype position = 0; position < qsizetype(m_view.size()); ++position) {
        if (matches(position))
            return position;
    }
    return std::nullopt;
}

bool TDataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    const std::optional<qsizetype> found = findVisible(keyFields, values, options);
    // Without a match the cursor stays, though a pending edit has already been posted.
    if (found)
        moveTo(*found, false, false);
    return found.has_value();
}

QVariant TDataSet::lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const
{
    // Resolved first, so an unknown result field throws even when no row matches. Neither the
    // cursor nor a pending edit is touched, and the values are those in storage.
    const qsizetype result = fieldIndexOf(resultField);
    const std::optional<qsizetype> found = findVisible(keyFields, values, {});
    return found ? visibleValue(*found, result) : QVariant();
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
    const TFieldType type = fieldDefAt(field).type;
    if (type != TFieldType::Integer && type != TFieldType::LargeInt && type != TFieldType::Float
        && type != TFieldType::Decimal)
        throw EDatabaseError(QStringLiteral("Field '%1' is not numeric").arg(fieldDefAt(field).name));
    return type;
}

double TDataSet::sum(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    // Decimals are added exactly and become a double only at the end.
    if (numericFieldType(field) == TFieldType::Decimal)
        return sumDecimal(fieldName).toDouble();
    double total = 0;
    // A null converts to 0 and so adds nothing.
    for (qsizetype position = 0; position < qsizetype(m_view.size()); ++position)
        total += visibleValue(position, field).toDouble();
    return total;
}

Decimal TDataSet::sumDecimal(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    const FieldDef &def = fieldDefAt(field);
    if (def.type != TFieldType::Decimal)
        throw EDatabaseError(QStringLiteral("Field '%1' is not a decimal field").arg(def.name));
    qint64 total = 0;
    for (qsizetype position = 0; position < qsizetype(m_view.size()); ++position) {
        const QVariant &v = visibleValue(position, field);
        if (isNullValue(v))
            continue;
        // Mantissas are added at the field's scale: with scale 2, 1.50 and 0.25 are 150 and 25,
        // and the total 175 reads as 1.75. A total beyond 64 bits throws instead of wrapping
        // around.
        if (__builtin_add_overflow(total, v.value<Decimal>().rescaled(def.scale).mantissa(), &total))
            throw EDatabaseError(QStringLiteral("The sum of field '%1' is out of range").arg(def.name));
    }
    return Decimal(total, def.scale);
}

int TDataSet::count(QStringView fieldName) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    int counted = 0;
    for (qsizetype position = 0; position < qsizetype(m_view.size()); ++position)
        counted += isNullValue(visibleValue(position, field)) ? 0 : 1;
    return counted;
}

// `wanted` is -1 for the least value, 1 for the greatest.
QVariant TDataSet::extremeValue(QStringView fieldName, int wanted) const
{
    checkActive();
    const qsizetype field = fieldIndexOf(fieldName);
    const TFieldType type = fieldDefAt(field).type;
    QVariant best;
    for (qsizetype position = 0; position < qsizetype(m_view.size()); ++position) {
        const QVariant &v = visibleValue(position, field);
        // The factor turns the comparison round: for the least value, 3 against a best of 5
        // compares negative, times -1 is positive, and 3 takes over. Equal values keep the earlier
        // one, and nulls are passed over, so a field with nothing but nulls gives a null.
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
    // Calls nest, and only the outermost one records the state and row to compare with later.
    if (m_controlsDisabled++ > 0)
        return;
    m_notificationsHeld = false;
    m_rowsChangedWhileHeld = false;
    m_stateWhenDisabled = m_state;
    m_rowWhenDisabled = m_currentRowId;
}

void TDataSet::enableControls()
{
    // A call too many is ignored, and an inner one only counts down.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0)
        return;
    // If nothing was held back, nothing is sent.
    if (!std::exchange(m_notificationsHeld, false))
        return;
    // Compared with the state at the start, so an edit begun and posted in between leaves no trace
    // here.
    if (m_state != m_stateWhenDisabled)
        emit stateChanged();
    // However many rows came, went or moved, listeners get one reset in place of the single
    // signals.
    if (std::exchange(m_rowsChangedWhileHeld, false))
        emit rowsReset();
    emit dataChanged();
    if (m_currentRowId != m_rowWhenDisabled)
        emit afterScroll();
}

bool TDataSet::holdNotification()
{
    // Besides answering, this notes that something was held, which enableControls needs to know.
    if (controlsDisabled())
        m_notificationsHeld = true;
    return controlsDisabled();
}

void TDataSet::notifyStateChanged()
{
    if (!holdNotification())
        emit stateChanged();
}

void TDataSet::notifyRecordChanged(qsizetype row)
{
    if (!holdNotification())
        emit recordChanged(int(row));
}

void TDataSet::notifyScrolled()
{
    if (!holdNotification())
        emit afterScroll();
}

// The calculated values go with every change of the visible rows, as they may
// depend on the row's place.
template<typename Emit>
void TDataSet::notifyRowsChanged(Emit emitChange)
{
    // Done even while signals are held, because code reading the dataset in the meantime must not
    // get outdated values.
    forgetCalculatedValues();
    if (holdNotification()) {
        m_rowsChangedWhileHeld = true;
        return;
    }
    emitChange();
    // Follows each kind of row signal, so a listener that only needs to redraw can do with this
    // one.
    emit dataChanged();
}

void TDataSet::notifyRowsReset()
{
    notifyRowsChanged([this] { emit rowsReset(); });
}

void TDataSet::notifyRowInserted(qsizetype row)
{
    notifyRowsChanged([this, row] { emit rowInserted(int(row)); });
}

void TDataSet::notifyRowRemoved(qsizetype row)
{
    notifyRowsChanged([this, row] { emit rowRemoved(int(row)); });
}

void TDataSet::notifyRowMoved(qsizetype from, qsizetype to)
{
    // `from` is the place before the row was taken out, `to` the place after it was put back: in a
    // view of 5, moving row 1 to just behind row 3 gives 1 and 3.
    notifyRowsChanged([this, from, to] { emit rowMoved(int(from), int(to)); });
}

void TDataSet::fieldLookChanged()
{
    // Does not ask holdNotification, so it goes out even while controls are disabled.
    emit fieldsChanged();
}
