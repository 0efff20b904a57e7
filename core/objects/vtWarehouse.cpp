/*
 * Loads one warehouse by id into m_values with a single provider call.
 */
#include "core/objects/vtWarehouse.h"

#include "core/data/dnClientDataSet.h"

namespace {

using WarehouseValues = TvtWarehouse::Values;

// def is an int member, so its number arrives unchanged, where a bool member would be reduced to
// whether it equals 1.
constexpr MappedColumn<WarehouseValues> WarehouseColumns[] = {
    {u"name", &WarehouseValues::name},
    {u"notes", &WarehouseValues::notes},
    {u"addr", &WarehouseValues::addr},
    {u"def", &WarehouseValues::def},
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
