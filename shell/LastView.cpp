/*
 * Keeps two process-wide values in function-local statics and copies them from and to the current
 * user's registry.
 */
#include "shell/LastView.h"

#include "common/RegistryValues.h"
#include "shell/SectionRights.h"

namespace {

const QString ViewTypeValue = QStringLiteral("ViewType");
const QString CurrNodeValue = QStringLiteral("CurrNode");

} // namespace

quint8 &LastViewType()
{
    static quint8 viewType = vtDocs;
    return viewType;
}

int &LastCurrNode()
{
    static int currNode = -1;
    return currNode;
}

void ReadLastView()
{
    int viewType = vtDocs;
    if (!ReadFromRegInt(DornaKey, ViewTypeValue, viewType, RegRoot::HKCU))
        viewType = vtDocs;
    // Only the low eight bits are kept: a stored 258 becomes 2, documents.
    LastViewType() = quint8(viewType);
    // Filled in place through the reference.
    ReadFromRegInt(DornaKey, CurrNodeValue, LastCurrNode(), RegRoot::HKCU);
}

void WriteLastView()
{
    WriteToRegInt(DornaKey, ViewTypeValue, LastViewType(), RegRoot::HKCU);
    WriteToRegInt(DornaKey, CurrNodeValue, LastCurrNode(), RegRoot::HKCU);
}
