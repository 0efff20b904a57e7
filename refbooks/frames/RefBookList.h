#pragma once

#include "kit/forms/fmBaseRef.h"
#include "kit/grid/GridColumns.h"

#include <QColor>
#include <QList>
#include <utility>


// What a reference book's list declares. The names are the book's own: its
// key field, kind, dialog and providers; the language keys of its caption,
// columns and find fields; how its rows are deleted and its default kept.
struct RefBookListSetup
{
    // The key of cdsMain: the record edited, refreshed and located, and the
    // parameter name of the default move.
    QString keyField{};
    // The edit dialog's class in the form registry.
    QString dialogClass{};
    QString listProvider{};
    // The section of the caption and column texts; empty: the frame's name.
    QString captionSection{};
    QString titleKey{};
    // The column that takes the width the others leave.
    QString fitColumn = QStringLiteral("colName");
    // Columns that tell a number in words, drawn on the left.
    QStringList leftAligned{};
    // Column name and the key of its caption.
    QList<std::pair<QString, QString>> columnKeys{};
    // The key of a find field's caption (in the frame's own section) and the field.
    QList<std::pair<QString, QString>> findKeys{};

    // The rows are deleted (from the book's table, see RecordTable) naming
    // its key column, and a refusal tells the server's reason; unset: a
    // refusal says only that it failed.
    bool deleteNamesKey = false;
    // The progress window shows each row's name and steps once per row.
    bool progressPerRow = false;
    // The lowest key (first field) and the provider that makes a key the
    // default one; empty in books without a default record.
    QString minProvider{};
    QString setDef1Provider{};
};

// The list of a reference book, on the reference list base: one grid of the
// book's rows with the default record drawn in blue, the captions from the
// language texts, and the delete of the selected rows.
//
// Deleting asks first (one row, or how many), then deletes each row in a
// transaction of its own, showing the progress window meanwhile. A row the
// server refuses is told: with one row selected the delete ends there; with
// several the user chooses to go on with the next row or stop. The rows
// deleted before stay deleted. Deleting the default record moves the default to
// the lowest remaining key in the same transaction, so that a book never keeps
// a default that is gone nor loses one to a delete that failed. Then the list
// stands on a neighbour of the deleted rows and reads its rows again. The host
// is told of the delete (WMRefreshBin) even when the user declined.
class RefBookList : public TfmBaseRef
{
    Q_OBJECT
public:
    explicit RefBookList(RefBookListSetup setup, QWidget *parent = nullptr);

    // Stands on the row of `id`, alone selected.
    void SetCurrentID(int id) override;
    void DoOpen(const QVariant &param) override;
    void DoShow() override;
    void DoRefresh(int id, int param) override;
    void DoDelete() override;
    void SetCaptions() override;
    // Add always; add-by-pattern on an editable row; properties on one
    // selected editable row; delete on a row that is not fixed; then the
    // user's rights.
    void UpdateActionList() override;

protected:
    // Where a list stands once it is shown and its rows read; where it was here.
    virtual void standOnShownRow();
    // A row the list never deletes (skipped without a word); none here.
    virtual bool isFixedRecord(int key) const;
    // Whether the row of `key` can be opened and copied; all here.
    virtual bool isEditable(int key) const;
    // What changes elsewhere once rows are deleted; nothing here.
    virtual void afterDelete();
    // The text colour of dataset row `row` in `column`; invalid: the grid's
    // own. Here the default record is blue.
    virtual QColor textColor(int row, const QString &column) const;
    // The caption texts' section.
    QString captionSection() const;
    // The value of `field` in dataset row `row`; null when the list has no such field.
    QVariant valueAt(int row, QStringView field) const;
    // Stands on the row whose key is `id`, alone selected.
    void locateKey(int id);
    // Stands on the default record, alone selected.
    void locateDefault();
    // The icon column every book's grid shows first.
    static GridColumn imageColumn();
    // A column the user sees and exports by default; width 0: the grid's default.
    static GridColumn shownColumn(const QString &name, const QString &field, int width = 0);
    // A column kept from the user: keys and flags.
    static GridColumn hiddenColumn(const QString &name, const QString &field);
    // Fills the calculated fields of the row cdsMain reads; here the image.
    virtual void calcFields(TDataSet &row);
    bool eventFilter(QObject *watched, QEvent *event) override;

    const RefBookListSetup m_setup;

private:
    struct DoomedRow
    {
        int key;
        QString name;
        bool isDefault;
    };

    QList<DoomedRow> selectedRows() const;
    bool confirmDelete(int count) const;
    void deleteRows(const QList<DoomedRow> &rows);
    // Deletes one row in a transaction of its own, moving the default when it
    // was the default; throws with what went wrong. Answers the default's new
    // key, 0 when it did not move.
    int deleteRow(const DoomedRow &row, bool isDefault);
    // Makes the lowest remaining key the default; answers it, 0 for none.
    int moveDefault();
    bool hasDefault() const { return !m_setup.minProvider.isEmpty(); }
    void fitColumns();
};
