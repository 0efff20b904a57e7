/*
 * Fills two steps of the batched document save with what a write-off adds: its source warehouse,
 * its commission and, when there is one, the link to its inventory.
 */
#include "documents/writeoff/WriteOffSave.h"

#include "core/data/ProviderCalls.h"
#include "documents/save/WaybillSaveSteps.h"

// m_values is only a reference, so the caller's values must outlive the save.
WriteOffSave::WriteOffSave(TdnSocketConnection &connection, WriteOffValues &values, bool rewritesPositions,
                           DocModel &model, ReservationLedger &ledger, int amountDigits)
    : BatchedDocumentSave(connection, values.header, rewritesPositions, model, ledger, amountDigits),
      m_values(values)
{
}

void WriteOffSave::sendHeaderRows()
{
    // Only the source is named, as the goods go to no other warehouse.
    WaybillSaveSteps::writeWarehouses(connection(), header().wbillid, isNew(), {.sourceWid = m_values.sourceWid});
    WaybillSaveSteps::writeCommission(connection(), header().wbillid, isNew(), m_values.commission);
}

void WriteOffSave::sendOwnRows()
{
    if (m_values.InvID > 0)
        SendProvider(connection(), QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                     {{QStringLiteral("wbillid"), header().wbillid}, {QStringLiteral("invid"), m_values.InvID}});
}
