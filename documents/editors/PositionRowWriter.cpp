/*
 * Carries one position through an edit: the constructor opens the row, the write calls fill its
 * fields, and post() must come last, because destruction cancels whatever is still open.
 */
#include "documents/editors/PositionRowWriter.h"

#include "documents/rules/PositionPrices.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TField.h"

PositionRowWriter::PositionRowWriter(TDataSet &rows, int storedId, const std::function<int()> &newId) : m_rows(rows)
{
    // An id the table does not hold is not reused: the appended row takes a fresh one.
    if (storedId != 0 && rows.locate(QStringLiteral("posid"), {storedId})) {
        pos = DocPosTable::read(rows);
        rows.edit();
    } else {
        pos.posid = newId();
        rows.append();
    }
}

PositionRowWriter::~PositionRowWriter()
{
    if (m_rows.state() != TDataSetState::Browse)
        m_rows.cancel();
}

void PositionRowWriter::write()
{
    DocPosTable::write(m_rows, pos);
}

void PositionRowWriter::writeTaxes(const QList<PositionTax> &taxes)
{
    for (const PositionTax &tax : taxes) {
        // Rate and sum are looked up separately, so a table with just one of the two fields still
        // gets it.
        if (TField *rate = m_rows.findField(DocPosTable::taxRateField(tax.taxID)))
            rate->setValue(tax.rate);
        if (TField *sum = m_rows.findField(DocPosTable::taxSumField(tax.taxID)))
            sum->setValue(tax.sum);
    }
}

void PositionRowWriter::post()
{
    m_rows.post();
}
