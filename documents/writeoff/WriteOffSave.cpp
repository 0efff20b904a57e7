#include "documents/writeoff/WriteOffSave.h"

#include "core/data/ProviderCalls.h"

WriteOffSave::WriteOffSave(TdnSocketConnection &connection, WriteOffValues &values, bool rewritesPositions,
                           DocModel &model, ReservationLedger &ledger, int amountDigits)
    : BatchedDocumentSave(connection, values.header, rewritesPositions, model, ledger, amountDigits),
      m_values(values)
{
}

void WriteOffSave::sendHeaderRows()
{
    if (!isNew()) {
        SendProvider(connection(), QStringLiteral("pWayBillMove_Del"), document());
        SendProvider(connection(), QStringLiteral("pWOCom_Del"), document());
    }
    const int wbillid = header().wbillid;
    SendProvider(connection(), QStringLiteral("pWayBillMove_Ins"),
                 {{QStringLiteral("wbillid"), wbillid},
                  {QStringLiteral("sourcewid"), m_values.sourceWid},
                  {QStringLiteral("destwid"), QVariant()},
                  {QStringLiteral("personid"), QVariant()}});
    for (int num = 0; num < m_values.commission.size(); ++num) {
        if (m_values.commission.at(num) != 0)
            SendProvider(connection(), QStringLiteral("pWOCom_Ins"),
                         {{QStringLiteral("wbillid"), wbillid},
                          {QStringLiteral("kaid"), m_values.commission.at(num)},
                          {QStringLiteral("num"), num}});
    }
}

void WriteOffSave::sendOwnRows()
{
    if (m_values.InvID > 0)
        SendProvider(connection(), QStringLiteral("pDocsRel_Inv_WBRest_Ins"),
                     {{QStringLiteral("wbillid"), header().wbillid}, {QStringLiteral("invid"), m_values.InvID}});
}
