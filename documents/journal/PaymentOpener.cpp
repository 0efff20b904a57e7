/*
 * Turns the unpaid rest of a journal's current document into a new payment: it checks the balance,
 * composes the reason, and opens the dialog with one callback to fill it and one to refresh the
 * journal.
 */
#include "documents/journal/PaymentOpener.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/LangSettings.h"
#include "documents/journal/BaseWBDoc.h"
#include "documents/rules/DocTexts.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/forms/DocumentPaymentDialog.h"
#include "kit/forms/FormRegistry.h"

void AddPaymentOfCurrent(TfmBaseWBDoc &journal, const PaymentOfDocument &payment)
{
    const double unpaid = journal.currentValue(u"docsaldo").toDouble();
    // A null balance reads as 0 and is refused like a paid document.
    if (unpaid <= 0) {
        ShowMessageDlg(GetLangText(WaybillTexts, QStringLiteral("CantAddPay")), mdkError, mdbOk);
        return;
    }
    const int document = journal.currentValue(u"wbillid").toInt();
    const QString reason = GetLangText(WaybillTexts, QLatin1StringView(payment.reasonKey)) + GetAmountPrefix(true)
                           + journal.currentValue(u"num").toString();
    DialogRequest request;
    request.dialogClass = dialogClassOf(IDocumentPaymentDialog::ClassName);
    request.action = faNew;
    request.grpId = payment.direction;
    request.parentName = QStringLiteral("fmPayDoc");
    // This closure refers to locals of the function, so it is valid only until OpenEditDialog
    // returns; onSaved holds just the journal, which must outlive it.
    request.afterLoad = [&](TBaseDlg &dialog) {
        FormInterface<IDocumentPaymentDialog>(dialog).PayDocument(payment.docKind, document, unpaid, reason);
    };
    request.onSaved = [&journal](int id, int refreshCode) { journal.DoRefresh(id, refreshCode); };
    OpenEditDialog(request);
}
