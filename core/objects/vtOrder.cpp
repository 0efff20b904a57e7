#include "core/objects/vtOrder.h"

#include "core/data/dnClientDataSet.h"

namespace {

using Values = TvtOrder::Values;

constexpr MappedColumn<Values> OrderColumns[] = {
    {u"num", &Values::num},
    {u"ondate", &Values::ondate},
    {u"todate", &Values::todate},
    {u"wtype", &Values::wtype},
    {u"currid", &Values::currid},
    {u"summall", &Values::summall},
    {u"summincurr", &Values::summincurr},
    {u"kaid", &Values::kaid},
    {u"kaname", &Values::kaname},
    {u"checked", &Values::checked},
    {u"notes", &Values::notes},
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
    if (wbillId <= 0)
        m_values = {};
    else
        readColumns(*openWithId(QStringLiteral("pWaybill_GetEx"), QStringLiteral("wbillid"), wbillId), OrderColumns,
                    m_values);
    emit OnChange();
}
