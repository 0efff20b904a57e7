/*
 * Reads and writes cells by field name and adds rows as wide as the packet's field list.
 */
#pragma once

#include "platform/data/DataPacket.h"

// Cells of a table's rows by field name.
inline QVariant cell(const DataPacket &packet, const DataRow &row, QStringView field)
{
    return row.value(packet.fieldIndex(field));
}

inline void setCell(const DataPacket &packet, DataRow &row, QStringView field, const QVariant &value)
{
    row[packet.fieldIndex(field)] = value;
}

// The reference holds only until the packet's rows change again, so fill the row before appending
// another.
inline DataRow &appendRow(DataPacket &packet)
{
    packet.rows.append(DataRow(packet.fields.size()));
    return packet.rows.last();
}
