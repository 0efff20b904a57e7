/*
 * Names the editor for a document made from an inventory and, for an opening balance, runs it
 * modally on a new document filled from that inventory. Other kinds return false without a dialog,
 * as does a cancel.
 */
#include "docs/inventory/MadeFromInventory.h"

#include "common/MessageDlg.h"
#include "docs/wbrest/EditWBRest.h"
#include "kit/widgets/ModalRunner.h"

QString MadeFromInventoryEditor(int wtype)
{
    return wtype == MadeWriteOff ? QStringLiteral("TfrmEditWriteOff") : QStringLiteral("TfrmEditWBRest");
}

bool MakeFromInventory(const MadeFromInventory &request, TdnSocketConnection &connection)
{
    if (request.wtype != MadeOpeningBalance)
        return false;
    TfrmEditWBRest editor;
    editor.setConnection(&connection);
    editor.SetParentName(QStringLiteral("fmWBRest"));
    editor.SetOnDate(request.onDate);
    editor.setid(0);
    editor.GetFromInventory(request.invId, request.invNum);
    return RunModal(editor) == mrOk;
}
