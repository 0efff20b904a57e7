#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Decimal.h"
#include "platform/data/RecordOrder.h"
#include "platform/data/TBookmark.h"
#include "platform/data/TField.h"

#include <QFlags>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum class TDataSetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// Rows of typed values in memory behind a cursor. The cursor walks the visible
// rows: those the filter accepts, in the order of the index field names (storage
// order when none). A subclass supplies the content through openCursor().
//
// Calculated fields follow the stored ones. onCalcFields fills them for one row
// when a value of one of them is first read; the values are kept until the row
// is edited or the visible rows change (open, sort, filter, a row added, removed
// or moved), so that the cursor, the row reader and a sort all see the same
// values, and a view of many rows computes only the rows it shows.
//
// While controls are disabled, the notifications meant for bound controls
// (stateChanged, dataChanged, recordChanged, afterScroll and the row signals)
// are held back; the outermost enableControls() sends stateChanged if the state
// differs, rowsReset if rows came, went or moved, one dataChanged, and
// afterScroll if the current row differs. The other events (afterOpen,
// afterPost, ...) report operations and are always sent.
class TDataSet : public QObject
{
    Q_OBJECT

    struct StoredRow;
    // A row as the fields read it: a stored row or the edit buffer.
    struct RowRef
    {
        DataRow *values = nullptr;
        StoredRow *stored = nullptr;  // null for the edit buffer
        qsizetype position = -1;      // among the visible rows; -1 when not known
        bool calculating = false;     // onCalcFields is filling it
    };

public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // Structure. Fields are made on open and kept while the structure stays the
    // same, so pointers to them survive a reopen. fieldDefs() holds the stored
    // fields, as a packet carries them; fields() adds the calculated ones after them.
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    QList<TField *> fields() const;
    int fieldCount() const { return int(m_fields.size()); }
    TField *field(int index) const { return m_fields.at(index).get(); }
    // Throws EDatabaseError "Field '<name>' not found".
    TField *fieldByName(QStringView name) const;
    TField *findField(QStringView name) const;
    // Throws EDatabaseError on an open dataset or a name already taken.
    void addCalculatedField(const QString &name, TFieldType type, int size = 0, int precision = 0, int scale = 0);

    void open();
    void close();
    bool isActive() const { return m_state != TDataSetState::Inactive; }
    // Replaces structure and rows; an open dataset is closed and opened on `packet`.
    void loadPacket(DataPacket packet);
    // Stored fields and all rows, unfiltered, in storage order.
    DataPacket toPacket() const;

    // Moving the cursor posts a pending edit first.
    void first();
    void next();
    void prior();
    void last();
    // Answers how many rows the cursor moved; stops at either end and sets eof or bof.
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_view.empty(); }
    int recordCount() const { return int(m_view.size()); }
    // 1-based; 0 when there is no current row. Numbers out of range leave the cursor.
    // While another row is being read (a RowReader, a filter, onCalcFields) it
    // answers that row's number, 0 when the row has none yet.
    int recNo() const;
    void setRecNo(int recNo);

    // The value of field `field` in visible row `row` (0-based) as it is shown: the
    // current row shows a pending edit. Neither moves the cursor nor posts;
    // throws EDatabaseError for a row or field out of range.
    QVariant valueAt(int row, int field) const;

    // While it lives, the fields of the dataset read visible row `row` as valueAt()
    // does, so that their conversions and texts serve any row. Readers nest.
    class RowReader
    {
    public:
        RowReader(const TDataSet &dataSet, int row);
        ~RowReader();
        RowReader(const RowReader &) = delete;
        RowReader &operator=(const RowReader &) = delete;

    private:
        const TDataSet &m_dataSet;
        const RowRef *const m_previous;
        const RowRef m_row;
    };

    TDataSetState state() const { return m_state; }
    // A read-only dataset refuses edit, append, insert and delete.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Editing an empty dataset appends a row.
    void edit();
    void append();
    // The new row goes before the current one in storage order.
    void insert();
    void post();
    void cancel();
    // In Insert state this cancels the new row.
    void deleteRecord();
    void checkBrowseMode();
    bool requiredFieldsChecked() const { return m_requiredFieldsChecked; }
    void setRequiredFieldsChecked(bool checked) { m_requiredFieldsChecked = checked; }

    // `keyFields` as "a;b" with one value each, compared after conversion to the
    // field's type; a value that no row of the field could hold finds nothing.
    // PartialKey and CaseInsensitive apply to text fields.
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions options = {});
    // The value of `resultField` in the first matching row, or null; the cursor stays.
    QVariant lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const;

    // The predicate sees the dataset positioned on the row it judges.
    void setFilter(std::function<bool(const TDataSet &)> predicate);
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // "a;b DESC": see RecordOrder. An empty text restores storage order.
    void setIndexFieldNames(const QString &names);
    const QString &indexFieldNames() const { return m_indexFieldNames; }

    TBookmark bookmark() const { return {m_currentRowId}; }
    // Throws EDatabaseError when the row is deleted or not visible.
    void gotoBookmark(const TBookmark &bookmark);
    bool bookmarkValid(const TBookmark &bookmark) const;

    // Aggregates over the visible rows; nulls are skipped. sum() takes any numeric
    // field (decimals summed exactly, then converted); sumDecimal() only decimals.
    double sum(QStringView fieldName) const;
    Decimal sumDecimal(QStringView fieldName) const;
    int count(QStringView fieldName) const;
    // Null when the field has no value in any visible row.
    QVariant min(QStringView fieldName) const;
    QVariant max(QStringView fieldName) const;

    // Drops the kept values of the calculated fields, for when what onCalcFields
    // reads besides the row has changed; bound controls are told.
    void refreshCalculatedFields();

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // Hooks that may throw to stop the operation.
    std::function<void(TDataSet &)> beforeOpen;
    std::function<void(TDataSet &)> beforePost;
    std::function<void(TDataSet &)> beforeDelete;
    // Runs in Insert state on the new, all-null row, to fill in defaults.
    std::function<void(TDataSet &)> onNewRecord;
    // Fills the calculated fields of the row that the fields read, from its other
    // fields; only calculated fields may be written meanwhile, and they start null.
    std::function<void(TDataSet &)> onCalcFields;

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterPost();
    void afterDelete();
    void afterCancel();
    void stateChanged();
    void dataChanged();
    // Row `row` (0-based among the visible rows) changed in place; -1 names the
    // new row being inserted, which is not among them yet.
    void recordChanged(int row);
    // The visible rows changed by one row, each sent once the change is made and
    // before the cursor moves: a posted row appeared at `row`, a deleted or
    // filtered-out row left `row`, an edited row moved from `from` to `to`.
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowMoved(int from, int to);
    // The visible rows were built anew (open, close, sort, filter, emptied) or
    // changed while controls were disabled; the cursor is already in place.
    void rowsReset();
    // A field's display label or visibility changed.
    void fieldsChanged();

protected:
    // The structure and rows of the dataset being opened.
    virtual DataPacket openCursor() = 0;
    // Throws EDatabaseError on an open dataset.
    void setFieldDefs(const FieldDefs &defs);
    static DataPacket visiblePacketOf(const TDataSet &dataSet);
    // Drops every row and a pending edit; the structure stays.
    void removeAllRows();

    // Throws EDatabaseError when a stored or calculated field already has the name.
    void checkNewFieldName(QStringView name) const;

private:
    friend class TField;
    using StoredRows = std::vector<std::unique_ptr<StoredRow>>;

    QVariant currentValue(int index) const;
    void setCurrentValue(int index, const QVariant &value);
    bool isCalculatingFields() const;
    void fieldLookChanged();

    // The row the fields read: the current row, or the one a reader, a filter or
    // onCalcFields is on.
    RowRef rowBeingRead() const;
    RowRef cursorRow() const;
    RowRef visibleRow(qsizetype position) const;
    static RowRef refTo(StoredRow *row, qsizetype position = -1);
    // Throws EDatabaseError on a closed dataset or a row out of range.
    qsizetype checkedRow(int row) const;
    bool isCalculated(qsizetype field) const { return field >= m_fieldDefs.size(); }
    void calculate(const RowRef &row) const;
    // The stored value of a visible row, calculated when needed; a pending edit is not seen.
    const QVariant &visibleValue(qsizetype position, qsizetype field) const;
    void forgetCalculatedValues() { ++m_calculationStamp; }

    void checkActive() const;
    void checkModifiable() const;
    bool isEditing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }
    qsizetype fieldIndexOf(QStringView name) const;
    const FieldDef &fieldDefAt(qsizetype field) const { return m_fields[size_t(field)]->fieldDef(); }
    FieldDefs allFieldDefs() const;
    TFieldType numericFieldType(qsizetype field) const;
    QVariant extremeValue(QStringView fieldName, int wanted) const;

    void activate(DataPacket packet);
    FieldDefs structureOf(const FieldDefs &packetFields) const;
    void takeStructure(const FieldDefs &stored, const FieldDefs &all);
    StoredRows storedRowsOf(QList<DataRow> rows);
    void setOrder(RecordOrder order);

    bool passesFilter(const RowRef &row);
    bool rowLess(StoredRow *a, StoredRow *b) const;
    std::vector<StoredRow *> visibleRows();
    std::vector<StoredRow *> sortedByOrder(const std::vector<StoredRow *> &rows) const;
    void refreshView();
    template<typename T>
    void changeViewSetting(T &setting, T value);
    qsizetype insertIntoView(StoredRow *row);
    qsizetype viewPositionOf(quint64 rowId) const;
    std::optional<qsizetype> findVisible(const QString &keyFields, const QVariantList &values,
                                         LocateOptions options) const;

    void moveTo(qsizetype position, bool atBof, bool atEof);
    // Places the cursor without telling; answers whether the row changed.
    bool placeCursor(qsizetype position, bool atBof, bool atEof);
    void startInsert(bool atEnd);
    void checkRequiredFields() const;
    void postEditedRow();
    void postNewRow();
    void removeCurrentRow();
    void clearRows();
    void compactRows();
    void renumberFrom(qsizetype position);

    void notifyStateChanged();
    void notifyRecordChanged(qsizetype row);
    void notifyScrolled();
    // Each of these also forgets the calculated values and sends dataChanged.
    void notifyRowsReset();
    void notifyRowInserted(qsizetype row);
    void notifyRowRemoved(qsizetype row);
    void notifyRowMoved(qsizetype from, qsizetype to);
    template<typename Emit>
    void notifyRowsChanged(Emit emitChange);
    bool holdNotification();

    FieldDefs m_fieldDefs;            // stored fields
    FieldDefs m_calculatedDefs;
    std::vector<std::unique_ptr<TField>> m_fields;
    StoredRows m_rows;                // storage order; a deleted row leaves a null
    size_t m_deletedRows = 0;         // nulls in m_rows
    std::vector<StoredRow *> m_view;  // visible rows in cursor order
    qsizetype m_current = -1;
    quint64 m_currentRowId = 0;
    quint64 m_nextRowId = 1;
    bool m_bof = true;
    bool m_eof = true;
    TDataSetState m_state = TDataSetState::Inactive;

    mutable DataRow m_buffer;  // its calculated values are filled while it is read
    mutable bool m_bufferCalculated = false;
    StoredRow *m_insertBefore = nullptr;  // null when appending
    mutable const RowRef *m_reading = nullptr;  // null: the fields read the cursor's row
    mutable quint64 m_calculationStamp = 1;    // rows calculated at another stamp are stale
    bool m_readOnly = false;

    std::function<bool(const TDataSet &)> m_filter;
    bool m_filtered = false;
    QString m_indexFieldNames;
    RecordOrder m_order;
    bool m_requiredFieldsChecked = true;

    int m_controlsDisabled = 0;
    bool m_notificationsHeld = false;
    bool m_rowsChangedWhileHeld = false;
    TDataSetState m_stateWhenDisabled = TDataSetState::Inactive;
    quint64 m_rowWhenDisabled = 0;
};
