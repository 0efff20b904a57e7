/*
 * Opens the editor of a write-off or an opening balance on a new document and fills it from an
 * inventory. Either way the connection, parent name, date and id are set before the inventory's
 * goods are taken, and the result tells whether the modal dialog ended with OK.
 */
#include "documents/inventory/MadeFromInventory.h"

#include "common/MessageDlg.h"
#include "documents/wbrest/EditWBRest.h"
#include "documents/writeoff/EditWriteOff.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/widgets/ModalRunner.h"
#include "platform/data/TDataSource.h"

QString MadeFromInventoryEditor(int wtype)
{
    // Any kind other than the write-off gets the opening balance's editor.
    return wtype == MadeWriteOff ? QStringLiteral("TfrmEditWriteOff") : QStringLiteral("TfrmEditWBRest");
}

// The write-off takes its goods from the inventory's warehouse; the opening
// balance gets no warehouse from it.
bool MakeFromInventory(const MadeFromInventory &request, TdnSocketConnection &connection)
{
    if (request.wtype == MadeWriteOff) {
        TfrmEditWriteOff editor;
        editor.setConnection(&connection);
        editor.SetParentName(QStringLiteral("fmWriteOff"));
        editor.SetOnDate(request.onDate);
        editor.setid(0);
        editor.lcbWHouseOut->SetKeyValue(request.wid);
        editor.GetFromInv(request.invId, request.invNum);
        return RunModal(editor) == mrOk;
    }
    TfrmEditWBRest editor;
    editor.setConnection(&connection);
    editor.SetParentName(QStringLiteral("fmWBRest"));
    editor.SetOnDate(request.onDate);
    editor.setid(0);
    editor.GetFromInventory(request.invId, request.invNum);
    return RunModal(editor) == mrOk;
}
