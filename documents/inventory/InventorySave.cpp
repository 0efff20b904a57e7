/*
 * Writes an inventory in the steps of DocumentSave: takeKeys draws ids into a working header and
 * the rows, sendPlan sends them, and committed gives the header back to the dialog's values.
 */
#include "documents/inventory/InventorySave.h"

#include "core/data/ProviderCalls.h"
#include "documents/save/WaybillSaveSteps.h"

InventorySave::InventorySave(TdnSocketConnection &connection, InventoryValues &values)
    : DocumentSave(connection), m_values(values)
{
}

void InventorySave::takeKeys()
{
    m_header = m_values.header;
    // isNew() reads the dialog's header, so it stays true after the copy gets its id.
    if (isNew())
        m_header.wbillid = GetMaxID(connection(), QStringLiteral("waybilllist"), QStringLiteral("wbillid"));
    if (!m_values.positions)
        return;
    for (const GoodsRow &row : std::as_const(*m_values.positions))
        m_rows.addGoods(row);
    m_rows.takeKeys(connection());
}

void InventorySave::sendPlan()
{
    const int wbillid = m_header.wbillid;
    SendWaybillHeader(connection(), m_header, isNew());
    WaybillSaveSteps::writeWarehouses(connection(), wbillid, isNew(), {.sourceWid = m_values.wid});
    WaybillSaveSteps::writeCommission(connection(), wbillid, isNew(), m_values.commission);
    if (!m_values.positions)
        return;
    // The new rows carry fresh ids and would otherwise stand beside the old ones.
    if (!isNew())
        SendProvider(connection(), QStringLiteral("pWaybillDet_Del"), {{QStringLiteral("wbillid"), wbillid}});
    m_rows.send(connection(), wbillid);
}

void InventorySave::committed()
{
    m_values.header = m_header;
}
