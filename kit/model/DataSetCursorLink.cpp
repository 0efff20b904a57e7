/*
 * Ties the current item of a selection model to the cursor of the dataset behind it, in both
 * directions. A choice in the view posts any pending edit and moves the cursor; a scroll of the
 * cursor selects its row. One flag keeps the two directions from calling each other, another holds
 * everything back while the model is between announcing a change and finishing it. Keys of the
 * current and selected rows are noted as they change, because after a reset the indexes are gone
 * and only the keys can find the rows again.
 */
#include "kit/model/DataSetCursorLink.h"

#include "kit/model/DataSetColumns.h"
#include "kit/model/DataSetRows.h"
#include "platform/data/TDataSet.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSet>

namespace {

// Keys compared as text, so that an integer key matches whatever integer type
// a reopened packet brings.
QString keyText(const QVariant &key) { return key.toString(); }

// Limited to the types whose values surely fit a qlonglong, so that looking them up as a number
// loses nothing.
bool isIntegerKey(const QVariant &key)
{
    switch (key.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return true;
    default: return false;
    }
}

// The keys of a selection, to be found among many rows: an integer key of a
// row is looked up as the number its text reads, without making the text.
class KeySet
{
public:
    explicit KeySet(const QVariantList &keys)
    {
        for (const QVariant &key : keys) {
            const QString text = keyText(key);
            m_texts.insert(text);
            bool isNumber = false;
            const qlonglong number = text.toLongLong(&isNumber);
            // Only a text that is exactly how the number prints is entered as a number. "42" is,
            // but "042" reads as 42 and prints differently, so it is matched as text only.
            if (isNumber && QString::number(number) == text)
                m_numbers.insert(number);
        }
    }

    bool contains(const QVariant &key) const
    {
        // Integer keys skip the making of a string, which counts when every row of a long list is
        // asked.
        return isIntegerKey(key) ? m_numbers.contains(key.toLongLong()) : m_texts.contains(keyText(key));
    }

private:
    QSet<QString> m_texts;
    QSet<qlonglong> m_numbers;
};

} // namespace

DataSetCursorLink::DataSetCursorLink(QItemSelectionModel *selection, QObject *parent)
    : DataSetCursorLink(selection, nullptr, parent)
{
}

DataSetCursorLink::DataSetCursorLink(QAbstractItemView *view)
    : DataSetCursorLink(view->selectionModel(), view, view)
{
}

DataSetCursorLink::DataSetCursorLink(QItemSelectionModel *selection, QAbstractItemView *view, QObject *parent)
    : QObject(parent),
      m_selection(selection),
      m_view(view),
      m_rows(dynamic_cast<const DataSetRows *>(selection->model()))
{
    // The selection's model must also be a DataSetRows, as every row translation below goes
    // through it.
    Q_ASSERT(m_rows);
    if (TDataSet *ds = dataSet())
        connect(ds, &TDataSet::afterScroll, this, &DataSetCursorLink::followCursor);
    connect(selection, &QItemSelectionModel::currentChanged, this, &DataSetCursorLink::followView);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &DataSetCursorLink::rememberSelectedKeys);
    watchModel(selection->model());
    // The dataset may stand on a row already, and no signal will come for that.
    showCursorRow();
}

void DataSetCursorLink::watchModel(const QAbstractItemModel *model)
{
    const auto starting = [this] { m_modelChanging = true; };
    // The cursor may have moved during the change, when followCursor was ignoring it, so the view
    // catches up here.
    const auto ended = [this] {
        m_modelChanging = false;
        showCursorRow();
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, starting);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, starting);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, starting);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, starting);
    connect(model, &QAbstractItemModel::rowsInserted, this, ended);
    connect(model, &QAbstractItemModel::rowsRemoved, this, ended);
    connect(model, &QAbstractItemModel::rowsMoved, this, ended);
    // A reset destroys the indexes and the selection, so it needs the keys and not just the
    // cursor's row.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_modelChanging = false;
        restoreAfterReset();
    });
}

TDataSet *DataSetCursorLink::dataSet() const
{
    return m_rows ? m_rows->dataSet() : nullptr;
}

void DataSetCursorLink::setKeyFieldName(const QString &name)
{
    m_keyFieldName = name;
    // The rows chosen already were noted under the old key field, or not at all, so both notes are
    // taken again.
    if (m_selection)
        rememberCurrentKey(m_selection->currentIndex());
    rememberSelectedKeys();
}

// A pending edit of the row being left is posted first; when that moves rows,
// the chosen item still names its row.
void DataSetCursorLink::followView(const QModelIndex &current)
{
    // Done before the early return, so that the key is also noted when the link itself moved the
    // current item.
    rememberCurrentKey(current);
    TDataSet *ds = dataSet();
    if (m_syncing || m_modelChanging || !ds || !ds->isActive() || m_rows->dataSetRow(current) < 0)
        return;
    // Moving the cursor raises afterScroll, which would otherwise come back through followCursor
    // in the middle of this.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QPersistentModelIndex chosen(current);
    try {
        ds->checkBrowseMode();
        if (chosen.isValid())
            ds->setRecNo(m_rows->dataSetRow(chosen) + 1);
    } catch (const std::exception &error) {
        emit errorOccurred(messageOf(error));
    }
    // They differ when the post was refused or the chosen row went away with it. The view then
    // returns to the row where the cursor really is.
    if (m_rows->dataSetRow(m_selection->currentIndex()) != ds->recNo() - 1) {
        showCursorRow();
        // A click selects its row after making it current: the selection goes
        // back once the view is done with the click.
        QMetaObject::invokeMethod(this, &DataSetCursorLink::showCursorRow, Qt::QueuedConnection);
    }
}

void DataSetCursorLink::followCursor()
{
    if (!m_syncing && !m_modelChanging)
        showCursorRow();
}

// The cursor's row becomes current and the only selected row; nothing happens
// when it is current and selected already, so that a selection of many rows
// that includes it stays.
void DataSetCursorLink::showCursorRow()
{
    const TDataSet *ds = dataSet();
    if (!m_selection || !ds || !ds->isActive() || ds->recNo() == 0)
        return;
    const QModelIndex current = m_selection->currentIndex();
    // The current column is kept, so that moving through records does not throw the user back to
    // the first column.
    const QModelIndex target = m_rows->indexOfDataSetRow(ds->recNo() - 1, std::max(current.column(), 0));
    const bool shown = current.isValid() && m_rows->dataSetRow(current) == ds->recNo() - 1
                       && m_selection->isRowSelected(current.row(), current.parent());
    if (!target.isValid() || shown)
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (m_view)
        m_view->scrollTo(target);
}

void DataSetCursorLink::restoreAfterReset()
{
    TDataSet *ds = dataSet();
    if (!m_selection || !ds || !ds->isActive())
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    // Copied because selecting below calls rememberSelectedKeys, which rewrites the member.
    const QVariantList selectedKeys = m_selectedKeys;
    if (!m_keyFieldName.isEmpty() && m_currentKey.isValid()) {
        try {
            // When the key is no longer there, the cursor's present row is used.
            ds->locate(m_keyFieldName, {m_currentKey});
        } catch (const std::exception &error) {
            emit errorOccurred(messageOf(error));
        }
    }
    if (ds->recNo() == 0)
        return;
    const QModelIndex target = m_rows->indexOfDataSetRow(ds->recNo() - 1, 0);
    const QItemSelection kept = rowsWithKeys(selectedKeys, ds->recNo() - 1);
    if (kept.isEmpty()) {
        m_selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        // The selection is set first and the current item then placed with NoUpdate, so that a
        // selection of several rows is not reduced to one.
        m_selection->select(kept, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    }
    if (m_view)
        m_view->scrollTo(target);
}

QVariant DataSetCursorLink::keyOfRow(int row) const
{
    const TDataSet *ds = dataSet();
    const TField *key = ds && !m_keyFieldName.isEmpty() ? ds->findField(m_keyFieldName) : nullptr;
    // Without a key field, or for a row outside the dataset such as -1, the key is an invalid
    // variant, which callers take as no key.
    if (!key || row < 0 || row >= ds->recordCount())
        return QVariant();
    return ds->valueAt(row, key->index());
}

// What the model does to the selection while it changes is not the user's choice.
void DataSetCursorLink::rememberCurrentKey(const QModelIndex &current)
{
    if (!m_modelChanging)
        m_currentKey = keyOfRow(m_rows->dataSetRow(current));
}

void DataSetCursorLink::rememberSelectedKeys()
{
    if (m_modelChanging || !m_selection)
        return;
    m_selectedKeys.clear();
    if (m_keyFieldName.isEmpty())
        return;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Built with the range's parent, since in a tree the same row number occurs under
            // different parents.
            const QVariant key = keyOfRow(m_rows->dataSetRow(range.model()->index(row, 0, range.parent())));
            if (key.isValid())
                m_selectedKeys.append(key);
        }
    }
}

QItemSelection DataSetCursorLink::rowsWithKeys(const QVariantList &keys, int currentRow) const
{
    const TDataSet *ds = dataSet();
    const TField *key = ds && !m_keyFieldName.isEmpty() ? ds->findField(m_keyFieldName) : nullptr;
    if (keys.isEmpty() || !key)
        return QItemSelection();
    const KeySet wanted(keys);
    // No pass over a long list for it.
    if (keys.size() == 1 && wanted.contains(ds->valueAt(currentRow, key->index()))) {
        const QModelIndex item = m_rows->indexOfDataSetRow(currentRow, 0);
        return QItemSelection(item, item);
    }
    QItemSelection rows;
    const int count = ds->recordCount();
    // Rows whose key has disappeared simply do not turn up, and an empty result tells the caller
    // to select the cursor's row.
    for (int row = 0; row < count; ++row) {
        if (wanted.contains(ds->valueAt(row, key->index()))) {
            const QModelIndex item = m_rows->indexOfDataSetRow(row, 0);
            rows.select(item, item);
        }
    }
    return rows;
}
