/*
 * Posts or unposts the inventory a journal stands on, once the user agrees. The row, the made
 * document and the post right are checked in that order before the question is asked. The change
 * then runs in its own transaction, and the journal is read again only if it succeeded.
 */
#include "documents/posting/InventoryPosting.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/data/BusyCursor.h"
#include "core/data/ProviderCalls.h"
#include "core/session/SessionProfile.h"
#include "documents/journal/BaseWBDoc.h"
#include "documents/posting/WaybillPosting.h"

namespace {

QString postingText(const char *section, const char *key)
{
    return GetLangText(QLatin1StringView(section), QLatin1StringView(key));
}

bool setPosted(TfmBaseWBDoc &journal, bool posted)
{
    TdnSocketConnection &connection = journal.Connection();
    try {
        // Lives only inside the try block, so the busy cursor is gone before the error message
        // appears.
        const BusyCursor cursor;
        TrStart(connection);
        ExecuteProvider(connection, posted ? QStringLiteral("pWaybillCheck_Set1") : QStringLiteral("pWaybillCheck_Set0"),
                        {{QStringLiteral("wbillid"), journal.currentValue(u"wbillid")}});
        TrCommit(connection, false, true);
    } catch (const std::exception &error) {
        // Rolled back before the message, so no transaction stays open while the user reads it.
        TrRollback(connection);
        ShowMessageDlg(WaybillPosting::FailureText(error), mdkError, mdbOk);
        return false;
    }
    return true;
}

} // namespace

void PostCurrentInventory(TfmBaseWBDoc &journal, bool editing, bool hasMadeDocument)
{
    // An empty journal gives a null id, which also reads as 0.
    if (journal.currentValue(u"wbillid").toInt() == 0)
        return;
    if (hasMadeDocument) {
        ShowMessageDlg(postingText("fmInventory", "DocRelExist"), mdkError, mdbOk);
        return;
    }
    if (!GetUserAccessByClass(QStringLiteral("TfmInventory"), arPost)) {
        ShowMessageDlg(postingText("Common", "CantPost"), mdkError, mdbOk);
        return;
    }
    const bool posted = journal.IsCurrentPosted();
    const char *question = !posted ? "CheckConfirm" : editing ? "PostedEditConfirm" : "UncheckConfirm";
    if (ShowMessageDlg(postingText("Common", question), mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;
    if (!setPosted(journal, !posted))
        return;
    journal.DoRefresh(0, TfmBaseWBDoc::rmLocate);
    journal.UpdateActionList();
}
