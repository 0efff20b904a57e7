/*
 * Replaces what is stored for a waybill's form through provider calls, then does the same for the
 * defaults when asked.
 */
#include "documents/torg12/Torg12Save.h"

Torg12Save::Torg12Save(TdnSocketConnection &connection, const Torg12Values &values)
    : DocumentSave(connection), m_values(values)
{
}

void Torg12Save::takeKeys()
{
}

void Torg12Save::sendPlan()
{
    const ProviderParams waybill{{QStringLiteral("wbillid"), m_values.wbillid}};
    // Goes before the insert, so a repeated save replaces the earlier values.
    SendProvider(connection(), QStringLiteral("pWBTorg12_Del"), waybill);
    SendProvider(connection(), QStringLiteral("pWBTorg12_Ins"), waybill + m_values.form);
    if (!m_values.keepsDefaults)
        return;
    // No waybill id is sent: these defaults serve the next waybills too.
    SendProvider(connection(), QStringLiteral("pWBTorg12Params_Del"));
    SendProvider(connection(), QStringLiteral("pWBTorg12Params_Ins"),
                 {{QStringLiteral("okud"), m_values.okud},
                  {QStringLiteral("okdp"), m_values.okdp},
                  {QStringLiteral("doccount"), m_values.doccount}});
}

void Torg12Save::committed()
{
}
