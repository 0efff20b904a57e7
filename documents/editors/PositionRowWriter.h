#pragma once

#include "documents/model/DocPosTable.h"

#include <QList>
#include <functional>

class TDataSet;
struct PositionTax;

// Writes one row of a document's positions (DocPosTable): stored row
// `storedId` when the table holds it, else a new row with the id `newId`
// gives. `pos` starts with the row's values for the caller to change. A row
// not posted is given up when the writer goes, so that a write that fails
// halfway leaves the table as it was.
class PositionRowWriter
{
public:
    PositionRowWriter(TDataSet &rows, int storedId, const std::function<int()> &newId);
    ~PositionRowWriter();
    PositionRowWriter(const PositionRowWriter &) = delete;
    PositionRowWriter &operator=(const PositionRowWriter &) = delete;

    DocPos pos;

    // `pos` into the row; the fields DocPos lacks are set on row() after it.
    void write();
    TDataSet &row() { return m_rows; }
    // The rate and the sum of each tax the table has fields for.
    void writeTaxes(const QList<PositionTax> &taxes);
    void post();

private:
    TDataSet &m_rows;
};
