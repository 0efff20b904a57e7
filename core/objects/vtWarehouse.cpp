#include "core/objects/vtWarehouse.h"

#include "core/data/dnClientDataSet.h"

namespace {

using Values = TvtWarehouse::Values;

constexpr MappedColumn<Values> WarehouseColumns[] = {
    {u"name", &Values::name},
    {u"notes", &Values::notes},
    {u"addr", &Values::addr},
    {u"def", &Values::def},
};

} // namespace

TvtWarehouse::TvtWarehouse(QObject *parent) : TvtObject(parent)
{
}

void TvtWarehouse::Load(int wid)
{
    const auto trace = traceScope(QStringLiteral("TvtWarehouse.Load"));
    if (!RemoteServer())
        return;
    m_id = wid;
    readColumns(*openWithId(QStringLiteral("pWHouse_Get"), QStringLiteral("wid"), wid), WarehouseColumns, m_values);
}
