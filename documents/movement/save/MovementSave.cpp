#include "documents/movement/save/MovementSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"

MovementSave::MovementSave(TdnSocketConnection &connection, MovementValues &values, bool rewritesPositions,
                           DocModel &model, ReservationLedger &ledger, int amountDigits)
    : BatchedDocumentSave(connection, values.header, rewritesPositions, model, ledger, amountDigits),
      m_values(values)
{
}

void MovementSave::takeOwnKeys(WaybillHeader &header)
{
    if (header.defnum < 1)
        header.defnum = GetNextDefNum(connection(), wkMovement);
}

void MovementSave::sendHeaderRows()
{
    if (!isNew())
        SendProvider(connection(), QStringLiteral("pWayBillMove_Del"), document());
    SendProvider(connection(), QStringLiteral("pWayBillMove_Ins"),
                 {{QStringLiteral("wbillid"), header().wbillid},
                  {QStringLiteral("sourcewid"), m_values.sourceWid},
                  {QStringLiteral("destwid"), m_values.destWid},
                  {QStringLiteral("personid"), positiveOrNone(m_values.middlePerson) ? QVariant(*m_values.middlePerson)
                                                                                     : QVariant()}});
}

// In one statement.
void MovementSave::sendOwnRows()
{
    if (header().checked)
        SendProvider(connection(), QStringLiteral("pWayBillMove_Arrive"), document());
}
