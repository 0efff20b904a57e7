#include "documents/movement/save/MovementSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"
#include "documents/save/WaybillSaveSteps.h"

MovementSave::MovementSave(TdnSocketConnection &connection, MovementValues &values, bool rewritesPositions,
                           DocModel &model, ReservationLedger &ledger, int amountDigits)
    : BatchedDocumentSave(connection, values.header, rewritesPositions, model, ledger, amountDigits),
      m_values(values)
{
}

void MovementSave::takeOwnKeys(WaybillHeader &header)
{
    if (header.defnum < 1)
        header.defnum = GetNextDefNum(connection(), wtypeOf(DocKind::Movement));
}

void MovementSave::sendHeaderRows()
{
    WaybillSaveSteps::writeWarehouses(connection(), header().wbillid, isNew(),
                                      {.sourceWid = m_values.sourceWid,
                                       .destWid = m_values.destWid,
                                       .personid = m_values.middlePerson});
}

// In one statement.
void MovementSave::sendOwnRows()
{
    if (header().checked)
        SendProvider(connection(), QStringLiteral("pWayBillMove_Arrive"), document());
}
