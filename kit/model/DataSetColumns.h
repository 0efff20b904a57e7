#pragma once

#include "platform/data/TDataSet.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QVariant>

#include <exception>

class DataSetRows;

// The columns a view shows of a dataset: its visible fields, captioned by their
// display labels. Cells are read through a row reader, so that showing a row
// neither moves the cursor nor posts, and written through the dataset's edit
// and post, so that its hooks and checks run.
class DataSetColumns
{
public:
    explicit DataSetColumns(TDataSet *dataSet);

    TDataSet *dataSet() const { return m_dataSet; }
    bool isActive() const;
    // Whether the columns are the dataset's visible fields as they are now.
    bool isUpToDate() const { return visibleFields() == m_fields; }
    // Takes the dataset's visible fields again.
    void update() { m_fields = visibleFields(); }
    int count() const { return int(m_fields.size()); }
    // Null outside the columns.
    TField *field(int column) const;
    int columnOf(QStringView fieldName) const;

    QVariant header(int column, int role) const;
    // The display text or the edit value of dataset row `row`; null for other
    // roles and for a row that cannot be read.
    QVariant data(int row, int column, int role) const;
    // Editable unless the field or the dataset is read-only or the field calculated.
    Qt::ItemFlags flags(int column) const;
    // Writes `value` into the field of `cell`'s row. A pending edit of another row
    // is posted first; when that takes the row away nothing is written and it
    // answers false. A refused value or post throws, and the row is left as it was.
    bool write(const QModelIndex &cell, const DataSetRows &rows, const QVariant &value) const;

private:
    QList<TField *> visibleFields() const;

    QPointer<TDataSet> m_dataSet;
    QList<TField *> m_fields;
};

// The text of an error that a dataset, a hook or a server call raised.
QString messageOf(const std::exception &error);
