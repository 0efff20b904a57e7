#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>

class DataSetRows;
class QAbstractItemModel;
class QAbstractItemView;
class QItemSelection;
class QItemSelectionModel;
class QModelIndex;
class TDataSet;

// Keeps a dataset's cursor and a view's current row in step: choosing a row in
// the view moves the cursor there, and the cursor moving makes its row the
// view's current, selected row. When the rows are built anew (a sort, a filter,
// a reopen), the view's current row and selection are put back on the rows with
// the same key values, where they still exist; without a key field the view
// follows the cursor.
class DataSetCursorLink : public QObject
{
    Q_OBJECT

public:
    // The selection model's model must be a DataSetTableModel or a ParentLinkTreeModel.
    explicit DataSetCursorLink(QItemSelectionModel *selection, QObject *parent = nullptr);
    // The view's selection model, taken now: the view has its model already. The
    // view also scrolls to the cursor's row.
    explicit DataSetCursorLink(QAbstractItemView *view);

    void setKeyFieldName(const QString &name);
    const QString &keyFieldName() const { return m_keyFieldName; }

signals:
    // Moving the cursor failed (a pending edit refused to post); the view went
    // back to the cursor's row.
    void errorOccurred(const QString &message);

private:
    DataSetCursorLink(QItemSelectionModel *selection, QAbstractItemView *view, QObject *parent);
    TDataSet *dataSet() const;
    void followView(const QModelIndex &current);
    void followCursor();
    void showCursorRow();
    void restoreAfterReset();
    void rememberCurrentKey(const QModelIndex &current);
    void rememberSelectedKeys();
    QVariant keyOfRow(int row) const;
    // The rows of `keys`; `currentRow` is looked at first, as the usual
    // selection is the current row alone.
    QItemSelection rowsWithKeys(const QVariantList &keys, int currentRow) const;
    void watchModel(const QAbstractItemModel *model);

    QPointer<QItemSelectionModel> m_selection;
    QPointer<QAbstractItemView> m_view;
    const DataSetRows *m_rows = nullptr;
    QString m_keyFieldName;
    QVariant m_currentKey;
    QVariantList m_selectedKeys;
    bool m_syncing = false;       // the link itself is moving the cursor or the view
    bool m_modelChanging = false; // between a model's announcement of a change and its end
};
