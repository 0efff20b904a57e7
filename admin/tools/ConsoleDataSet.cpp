/*
 * Replaces the rows by closing, storing the packet and opening again.
 */
#include "admin/tools/ConsoleDataSet.h"

void TConsoleDataSet::openRows(const DataPacket &rows)
{
    close();
    m_rows = rows;
    open();
}
