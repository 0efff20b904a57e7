/*
 * Maps each kind of document to its edit dialog and turns chosen batch rows into the list of ids
 * that dialog is filled with.
 */
#include "catalog/stock/actions/DocFromBatches.h"

#include <QStringList>

namespace {

// A free part this small is rounding left over, not stock.
constexpr double NothingFree = 0.000001;

bool takesOneWarehouse(BatchDocument document)
{
    return document == BatchDocument::WaybillMove || document == BatchDocument::WriteOff;
}

} // namespace

BatchDocumentDialog dialogOf(BatchDocument document)
{
    switch (document) {
    case BatchDocument::AccOut:
        return {QStringLiteral("TfrmEditAccOut"), QStringLiteral("fmWaybill")};
    case BatchDocument::WaybillOut:
        return {QStringLiteral("TfrmEditWaybillOut"), QStringLiteral("fmWaybill")};
    case BatchDocument::WaybillMove:
        return {QStringLiteral("TfrmEditWaybillMov"), QStringLiteral("fmWaybill")};
    case BatchDocument::WriteOff:
        return {QStringLiteral("TfrmEditWriteOff"), QStringLiteral("fmWriteOff")};
    }
    return {};
}

QString orderDialogClass()
{
    return QStringLiteral("TfrmEditOrderTmp");
}

BatchListResult batchListFor(BatchDocument document, const QList<ChosenBatchRow> &chosen)
{
    BatchListResult result;
    if (chosen.isEmpty())
        return result;
    const int firstWarehouse = chosen.first().wid;
    QStringList posids;
    for (const ChosenBatchRow &batch : chosen) {
        // The check comes before the free part is looked at, so a fully reserved batch counts too:
        // a write-off over warehouses 3, 3, 7 stops at the third row with posids still empty.
        if (takesOneWarehouse(document) && batch.wid != firstWarehouse) {
            result.sameWarehouse = false;
            return result;
        }
        // Remain 5 with 3 reserved leaves 2 and the batch is listed; remain 5 with 5 reserved
        // leaves 0 and it is passed over.
        if (batch.remain - batch.reserved > NothingFree)
            posids << QString::number(batch.posid);
    }
    result.posids = posids.join(QLatin1Char(','));
    return result;
}
