/*
 * Keeps three program-wide positions in function-local statics and copies them from and to the
 * user's settings. The accessors return references, so callers change the positions in place.
 */
#include "shell/navigation/NavigationValues.h"

#include "common/RegistryValues.h"

namespace {

const QString NodeValue = QStringLiteral("LastNodeID");
const QString ParentValue = QStringLiteral("LastPNodeID");
const QString GoodsValue = QStringLiteral("LastMatID");

// A missing value leaves the position as it was: -1 at first, later what an earlier window set.
void readInto(const QString &name, int &value)
{
    int stored = 0;
    if (ReadFromRegInt(DornaKey, name, stored, RegRoot::HKCU))
        value = stored;
}

} // namespace

int &LastNodeID()
{
    static int value = -1;
    return value;
}

int &LastPNodeID()
{
    static int value = -1;
    return value;
}

int &LastMatID()
{
    static int value = -1;
    return value;
}

void ReadLastPositions()
{
    readInto(NodeValue, LastNodeID());
    readInto(ParentValue, LastPNodeID());
    readInto(GoodsValue, LastMatID());
}

void WriteLastStockPosition()
{
    WriteToRegInt(DornaKey, NodeValue, LastNodeID(), RegRoot::HKCU);
    WriteToRegInt(DornaKey, ParentValue, LastPNodeID(), RegRoot::HKCU);
}

void WriteLastGoodsPosition()
{
    WriteToRegInt(DornaKey, GoodsValue, LastMatID(), RegRoot::HKCU);
}
