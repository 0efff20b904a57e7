#pragma once

#include "platform/data/TDataSet.h"

// A dataset whose rows live only in memory. Its structure is set while it is
// closed; opening it (or createDataSet) starts it empty.
class TMemoryDataSet : public TDataSet
{
    Q_OBJECT

public:
    explicit TMemoryDataSet(QObject *parent = nullptr);

    using TDataSet::setFieldDefs;
    // Throws EDatabaseError on an open dataset or a name already taken.
    void addField(const QString &name, TFieldType type, int size = 0, int precision = 0, int scale = 0);

    // Opens the dataset empty on the current field definitions, closing it first.
    void createDataSet();
    void emptyDataSet();
    // Takes the structure and the visible rows of `source`, in its cursor order.
    void copyFrom(const TDataSet &source);

protected:
    DataPacket openCursor() override;
};
