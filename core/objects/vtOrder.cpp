/*
 * Loads the header of one waybill-type document by id into m_values and announces it with
 * OnChange, whether the values were read or cleared.
 */
#include "core/objects/vtOrder.h"

#include "core/data/dnClientDataSet.h"

namespace {

using OrderValues = TvtOrder::Values;

constexpr MappedColumn<OrderValues> OrderColumns[] = {
    {u"num", &OrderValues::num},
    {u"ondate", &OrderValues::ondate},
    {u"todate", &OrderValues::todate},
    {u"wtype", &OrderValues::wtype},
    {u"currid", &OrderValues::currid},
    {u"summall", &OrderValues::summall},
    {u"summincurr", &OrderValues::summincurr},
    {u"kaid", &OrderValues::kaid},
    {u"kaname", &OrderValues::kaname},
    {u"checked", &OrderValues::checked},
    {u"notes", &OrderValues::notes},
};

} // namespace

TvtOrder::TvtOrder(QObject *parent) : TvtObject(parent)
{
}

void TvtOrder::Load(int wbillId)
{
    const auto trace = traceScope(QStringLiteral("TvtOrder.Load"));
    if (!RemoteServer())
        return;
    m_id = wbillId;
    // Clearing makes no provider call but still needs a connection: without one the return above
    // keeps the old id and values.
    if (wbillId <= 0)
        m_values = {};
    else
        readColumns(*openWithId(QStringLiteral("pWaybill_GetEx"), QStringLiteral("wbillid"), wbillId), OrderColumns,
                    m_values);
    emit OnChange();
}
