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
// While controls are disabled, the notifications meant for bound controls
// (stateChanged, dataChanged, recordChanged, afterScroll) are held back; the
// outermost enableControls() sends stateChanged if the state differs, one
// dataChanged, and afterScroll if the current row differs. The other events
// (afterOpen, afterPost, ...) report operations and are always sent.
class TDataSet : public QObject
{
    Q_OBJECT

public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // Structure. Fields are made on open and kept while the structure stays the
    // same, so pointers to them survive a reopen.
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    QList<TField *> fields() const;
    int fieldCount() const { return int(m_fields.size()); }
    TField *field(int index) const { return m_fields.at(index).get(); }
    // Throws EDatabaseError "Field '<name>' not found".
    TField *fieldByName(QStringView name) const;
    TField *findField(QStringView name) const;

    void open();
    void close();
    bool isActive() const { return m_state != TDataSetState::Inactive; }
    // Replaces structure and rows; an open dataset is closed and opened on `packet`.
    void loadPacket(const DataPacket &packet);
    // Structure and all rows, unfiltered, in storage order.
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
    int recNo() const { return int(m_current + 1); }
    void setRecNo(int recNo);

    TDataSetState state() const { return m_state; }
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

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // Hooks that may throw to stop the operation.
    std::function<void(TDataSet &)> beforeOpen;
    std::function<void(TDataSet &)> beforePost;
    std::function<void(TDataSet &)> beforeDelete;
    // Runs in Insert state on the new, all-null row, to fill in defaults.
    std::function<void(TDataSet &)> onNewRecord;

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

protected:
    // The structure and rows of the dataset being opened.
    virtual DataPacket openCursor() = 0;
    // Throws EDatabaseError on an open dataset.
    void setFieldDefs(const FieldDefs &defs);
    static DataPacket visiblePacketOf(const TDataSet &dataSet);
    // Drops every row and a pending edit; the structure stays.
    void removeAllRows();

private:
    friend class TField;
    struct StoredRow;
    using StoredRows = std::vector<std::unique_ptr<StoredRow>>;

    QVariant currentValue(int index) const;
    void setCurrentValue(int index, const QVariant &value);

    void checkActive() const;
    bool isEditing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }
    qsizetype fieldIndexOf(QStringView name) const;
    TFieldType numericFieldType(qsizetype field) const;
    QVariant extremeValue(QStringView fieldName, int wanted) const;

    void activate(DataPacket packet);
    void takeStructure(const FieldDefs &defs);
    StoredRows storedRowsOf(QList<DataRow> rows);

    bool passesFilter(const DataRow &values);
    bool rowLess(const StoredRow *a, const StoredRow *b) const;
    std::vector<StoredRow *> visibleRows();
    void refreshView();
    template<typename T>
    void changeViewSetting(T &setting, T value);
    qsizetype insertIntoView(StoredRow *row);
    qsizetype viewPositionOf(quint64 rowId) const;
    std::optional<qsizetype> findVisible(const QString &keyFields, const QVariantList &values,
                                         LocateOptions options) const;

    void moveTo(qsizetype position, bool atBof, bool atEof);
    void startInsert(bool atEnd);
    void checkRequiredFields() const;
    void postEditedRow();
    void postNewRow();
    void removeCurrentRow();
    void clearRows();
    void compactRows();
    void renumberFrom(qsizetype position);

    void notifyStateChanged();
    void notifyDataChanged();
    void notifyRecordChanged(qsizetype row);
    void notifyScrolled();

    FieldDefs m_fieldDefs;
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

    DataRow m_buffer;
    StoredRow *m_insertBefore = nullptr;  // null when appending
    const DataRow *m_candidate = nullptr; // the row a filter predicate is judging

    std::function<bool(const TDataSet &)> m_filter;
    bool m_filtered = false;
    QString m_indexFieldNames;
    RecordOrder m_order;
    bool m_requiredFieldsChecked = true;

    int m_controlsDisabled = 0;
    bool m_notificationsHeld = false;
    TDataSetState m_stateWhenDisabled = TDataSetState::Inactive;
    quint64 m_rowWhenDisabled = 0;
};
