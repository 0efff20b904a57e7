#include "docs/inventory/MadeFromInventory.h"

#include "kit/forms/BaseDlg.h"
#include "kit/forms/FormRegistry.h"
#include "kit/widgets/ModalRunner.h"

QString MadeFromInventoryEditor(int wtype)
{
    return wtype == MadeWriteOff ? QStringLiteral("TfrmEditWriteOff") : QStringLiteral("TfrmEditWBRest");
}

bool MakeFromInventory(const MadeFromInventory &request, TdnSocketConnection &connection)
{
    Q_UNUSED(request);
    Q_UNUSED(connection);
    return false;
}
