#pragma once

#include "kit/grid/GridColumns.h"

#include <QHash>
#include <QList>
#include <QString>

class JournalPositionsPage;
class TDataSet;
class TdnSocketConnection;
struct PosFigures;
struct TotalsRow;

// The extra taxes of a journal's positions: for every tax of the reference
// book a rate field and a sum field, and a hidden column of each. A position
// carries its rates as text (tax: "taxid,rate" entries joined by ";"); the
// sums are worked out on its net sum.
class JournalTaxColumns
{
public:
    // Reads the taxes and adds their fields to `positions`, once: a tax added
    // later shows in a journal opened after it.
    void Read(TdnSocketConnection &connection, TDataSet &positions);
    QList<GridColumn> Columns() const;
    // The rates of `row` from its tax text; before its own sums are computed.
    void FillRates(TDataSet &row) const;
    // The sums of `row`'s rates on its net sum; after its own sums.
    void FillSums(TDataSet &row) const;
    // The rates of `row` for its sums and of row `row` of `page` for the totals.
    void AddRates(PosFigures &figures, const TDataSet &row) const;
    void AddRates(TotalsRow &totals, const JournalPositionsPage &page, int row) const;

private:
    QList<int> m_taxIds;
    QHash<int, QString> m_taxNames;
};
