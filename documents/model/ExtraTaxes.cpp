/*
 * Finds a goods position by its id, computes its net sum afresh from the row and posts the extra
 * tax's rate and amount together, leaving the table on that row.
 */
#include "documents/model/ExtraTaxes.h"

#include "documents/model/DocPosTable.h"
#include "documents/rules/PosSums.h"
#include "platform/data/TDataSet.h"

void SetExtraTax(TDataSet &positions, int posid, int taxid, double rate)
{
    TField *rateField = positions.findField(DocPosTable::taxRateField(taxid));
    TField *sumField = positions.findField(DocPosTable::taxSumField(taxid));
    if (!rateField || !sumField || !positions.locate(QStringLiteral("posid"), {posid}))
        return;
    const DocPos pos = DocPosTable::read(positions);
    if (pos.postype != ptGoods)
        return;
    // A rate that is not above 0 counts as 1, as if priced in the base currency.
    const PosSums sums = PositionSums(
        {.amount = pos.amount, .price = pos.price, .nds = pos.nds, .onvalue = pos.onvalue > 0 ? pos.onvalue : 1});
    positions.edit();
    rateField->setAsFloat(rate);
    sumField->setAsFloat(LineTaxAmount(rate, sums.sumwonds));
    positions.post();
}
