/*
 * Replaces marked cells with nulls on their way to the target sink. begin() turns the declared
 * column names into positions, beginRow() resets what each declaration withholds, and addCell()
 * settles that when the flag cell passes, then consults it for the marked cells. One pass is
 * enough because begin() refuses a flag that comes after a column it marks.
 */
#include "server/session/PurchasePricesSink.h"

#include <stdexcept>

namespace {

qsizetype columnOf(const FieldDefs &fields, const QString &name)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw std::runtime_error("the rows have no purchase column " + name.toStdString());
}

} // namespace

PurchasePricesSink::PurchasePricesSink(RowSink &target, QList<PurchaseColumns> purchase)
    : ForwardingRowSink(target), m_purchase(std::move(purchase))
{
}

void PurchasePricesSink::begin(const FieldDefs &fields)
{
    m_markedBy = QList<qsizetype>(fields.size(), -1);
    m_flagColumns.clear();
    for (qsizetype declaration = 0; declaration < m_purchase.size(); ++declaration) {
        const PurchaseColumns &purchase = m_purchase.at(declaration);
        const qsizetype flag = purchase.flag.isEmpty() ? -1 : columnOf(fields, purchase.flag);
        for (const QString &name : purchase.columns) {
            const qsizetype column = columnOf(fields, name);
            // Cells arrive one by one in column order, so the flag has to come first: with the
            // flag at 4, a marked column 2 is refused and a marked column 6 accepted.
            if (column < flag)
                throw std::runtime_error("the purchase column " + name.toStdString() + " comes before its flag");
            m_markedBy[column] = declaration;
        }
        m_flagColumns.append(flag);
    }
    m_rowWithholds = QList<bool>(m_purchase.size(), false);
    ForwardingRowSink::begin(fields);
}

void PurchasePricesSink::beginRow()
{
    // Without a flag column the row withholds from its start; with one it withholds nothing until
    // the flag cell reads 1, so a null flag leaves the prices shown.
    for (qsizetype declaration = 0; declaration < m_flagColumns.size(); ++declaration)
        m_rowWithholds[declaration] = m_flagColumns.at(declaration) < 0;
    ForwardingRowSink::beginRow();
}

void PurchasePricesSink::addCell(qsizetype column, const Cell &cell)
{
    for (qsizetype declaration = 0; declaration < m_flagColumns.size(); ++declaration) {
        if (m_flagColumns.at(declaration) == column)
            m_rowWithholds[declaration] = cell.kind != Cell::Null && cell.number == 1;
    }
    const qsizetype markedBy = m_markedBy.value(column, -1);
    if (markedBy >= 0 && m_rowWithholds.at(markedBy))
        target().addNull();
    else
        send(cell);
}
