#pragma once

#include "platform/data/TDataSet.h"

// The rows of a console query as the server answered them.
class TConsoleDataSet : public TDataSet
{
    Q_OBJECT
public:
    using TDataSet::TDataSet;

    // Closes the dataset and opens it on `rows`.
    void openRows(const DataPacket &rows);

protected:
    DataPacket openCursor() override { return m_rows; }

private:
    DataPacket m_rows;
};
