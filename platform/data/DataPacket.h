#pragma once

#include "platform/data/FieldDef.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

using DataRow = QList<QVariant>;

// A result set as it travels between server and client: column structure and rows
// of typed values, where an invalid QVariant is a null. The structure is present
// even when there are no rows.
struct DataPacket
{
    FieldDefs fields;
    QList<DataRow> rows;

    qsizetype fieldIndex(QStringView name) const { return indexOfField(fields, name); }
    bool operator==(const DataPacket &) const = default;
};

Q_DECLARE_METATYPE(DataPacket)
