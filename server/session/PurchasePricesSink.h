#pragma once

#include "server/session/ForwardingRowSink.h"

#include "db/format/ProviderHeader.h"

#include <QList>

// Passes a provider's rows on with the purchase prices its header marks
// withheld: null in every row, or in the rows whose flag column is 1.
class PurchasePricesSink : public ForwardingRowSink
{
public:
    PurchasePricesSink(RowSink &target, QList<PurchaseColumns> purchase);

    // Throws std::runtime_error when a marked column is missing or a flag
    // comes after a column it marks.
    void begin(const FieldDefs &fields) override;
    void beginRow() override;

protected:
    void addCell(qsizetype column, const Cell &cell) override;

private:
    const QList<PurchaseColumns> m_purchase;
    // Of each column, the declaration that marks it, or -1.
    QList<qsizetype> m_markedBy;
    // Of each declaration, its flag column (-1: none) and whether the row withholds its columns.
    QList<qsizetype> m_flagColumns;
    QList<bool> m_rowWithholds;
};
