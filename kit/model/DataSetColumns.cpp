/*
 * Turns a dataset's visible fields into columns and moves cell values between the view and the
 * records. The field list is a snapshot: it stays as it was until update is called, and column
 * numbers refer to it and not to the dataset's present fields. Reading goes through a row reader
 * and swallows errors, while writing moves the cursor, edits and posts, and lets errors out to the
 * caller.
 */
#include "kit/model/DataSetColumns.h"

#include "kit/model/DataSetRows.h"
#include "platform/data/DataError.h"
#include "platform/data/TDataSet.h"

namespace {

// The value an editor starts from: typed where Qt's default editors know the
// type, the field's text otherwise (decimals, large numbers and text).
QVariant editValueOf(const TField &field)
{
    switch (field.dataType()) {
    case TFieldType::Boolean:
    case TFieldType::Integer:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime:
        return field.value();
    default:
        return field.asString();
    }
}

void assign(TField &field, const QVariant &value)
{
    // Text goes through the field's own conversion, the counterpart of the text that editValueOf
    // hands out for decimals and large numbers.
    if (value.typeId() == QMetaType::QString)
        field.setAsString(value.toString());
    else
        field.setValue(value);
}

} // namespace

QString messageOf(const std::exception &error)
{
    if (const auto *dataError = dynamic_cast<const EDatabaseError *>(&error))
        return dataError->message();
    return QString::fromUtf8(error.what());
}

DataSetColumns::DataSetColumns(TDataSet *dataSet) : m_dataSet(dataSet)
{
    update();
}

bool DataSetColumns::isActive() const
{
    return m_dataSet && m_dataSet->isActive();
}

QList<TField *> DataSetColumns::visibleFields() const
{
    QList<TField *> visible;
    if (m_dataSet) {
        for (TField *f : m_dataSet->fields()) {
            if (f->visible())
                visible.append(f);
        }
    }
    return visible;
}

TField *DataSetColumns::field(int column) const
{
    // Checked against the snapshot, so -1 or a column past the end gives null.
    return column >= 0 && column < count() ? m_fields[column] : nullptr;
}

int DataSetColumns::columnOf(QStringView fieldName) const
{
    for (int column = 0; column < count(); ++column) {
        // Field names are compared without regard to case, and the first match wins.
        if (fieldName.compare(m_fields[column]->fieldName(), Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

QVariant DataSetColumns::header(int column, int role) const
{
    const TField *f = field(column);
    return f && role == Qt::DisplayRole ? QVariant(f->displayLabel()) : QVariant();
}

// A row that cannot be read (one that a running change has just taken away, or
// whose calculated fields fail) shows empty rather than stopping the painting.
QVariant DataSetColumns::data(int row, int column, int role) const
{
    const TField *f = field(column);
    if (!f || !isActive() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    try {
        // The reader has to live until the value has been taken, as the field is read in the row
        // it stands for.
        const TDataSet::RowReader reader(*m_dataSet, row);
        return role == Qt::DisplayRole ? QVariant(f->displayText()) : editValueOf(*f);
    } catch (const std::exception &) {
        return QVariant();
    }
}

Qt::ItemFlags DataSetColumns::flags(int column) const
{
    const TField *f = field(column);
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (f && m_dataSet && !m_dataSet->readOnly() && !f->readOnly() && !f->calculated())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetColumns::write(const QModelIndex &cell, const DataSetRows &rows, const QVariant &value) const
{
    TDataSet &ds = *m_dataSet;
    TField &target = *m_fields[cell.column()];
    // Posting another row's edit can move or remove rows. The persistent index follows its row
    // through that, where the plain one would go stale.
    const QPersistentModelIndex kept(cell);
    // Model rows count from 0 and record numbers from 1, so row 4 is record 5. An edit already
    // open on this row is continued, not posted.
    const bool editingThisRow = ds.state() == TDataSetState::Edit && ds.recNo() == rows.dataSetRow(cell) + 1;
    if (!editingThisRow)
        ds.checkBrowseMode();
    if (!kept.isValid())
        return false;
    ds.setRecNo(rows.dataSetRow(kept) + 1);
    const bool wasEditing = ds.state() == TDataSetState::Edit;
    const QVariant previous = target.value();
    ds.edit();
    try {
        assign(target, value);
        ds.post();
    } catch (...) {
        // An edit that was open before keeps its other values and only this field is put back. An
        // edit opened here is cancelled as a whole.
        if (wasEditing)
            target.setValue(previous);
        else
            ds.cancel();
        throw;
    }
    return true;
}
