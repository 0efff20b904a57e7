/*
 * Gives the base dataset a cursor that starts without rows, on whatever field definitions are set
 * when it opens.
 */
#include "platform/data/TMemoryDataSet.h"

#include "platform/data/DataError.h"

TMemoryDataSet::TMemoryDataSet(QObject *parent) : TDataSet(parent) {}

void TMemoryDataSet::addField(const QString &name, TFieldType type, int size, int precision, int scale)
{
    checkNewFieldName(name);
    // Works on a copy, so the definitions stay as they were if setFieldDefs throws on an open
    // dataset.
    FieldDefs defs = fieldDefs();
    defs.append(FieldDef{name, type, size, precision, scale});
    setFieldDefs(defs);
}

void TMemoryDataSet::createDataSet()
{
    close();
    open();
}

void TMemoryDataSet::emptyDataSet()
{
    removeAllRows();
}

void TMemoryDataSet::copyFrom(const TDataSet &source)
{
    loadPacket(visiblePacketOf(source));
}

DataPacket TMemoryDataSet::openCursor()
{
    return DataPacket{fieldDefs(), {}};
}
