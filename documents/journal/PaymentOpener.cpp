#include "documents/journal/PaymentOpener.h"

#include "common/LangText.h"
#include "common/MessageDlg.h"
#include "core/session/LangSettings.h"
#include "documents/journal/BaseWBDoc.h"
#include "kit/forms/BaseDlg.h"
#include "kit/forms/DialogOpener.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QLineEdit>
#include <stdexcept>

namespace {

const QString Waybill = QStringLiteral("fmWaybill");

// The payment dialog lives in another subsystem: it is reached by its class
// name and the names of its controls.
template<typename Control>
Control &controlOf(TBaseDlg &dialog, const char *name)
{
    auto *control = dialog.findChild<Control *>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(std::string("the payment dialog has no ") + name);
    return *control;
}

} // namespace

void AddPaymentOfCurrent(TfmBaseWBDoc &journal, const PaymentOfDocument &payment)
{
    const double unpaid = journal.currentValue(u"docsaldo").toDouble();
    if (unpaid <= 0) {
        ShowMessageDlg(GetLangText(Waybill, QStringLiteral("CantAddPay")), mdkError, mdbOk);
        return;
    }
    const int document = journal.currentValue(u"wbillid").toInt();
    const QString reason = GetLangText(Waybill, QLatin1StringView(payment.reasonKey)) + GetAmountPrefix(true)
                           + journal.currentValue(u"num").toString();
    DialogRequest request;
    request.dialogClass = dialogClassOf(QStringLiteral("TfrmEditPayDoc"));
    request.action = faNew;
    request.grpId = payment.direction;
    request.parentName = QStringLiteral("fmPayDoc");
    request.beforeLoad = [&payment](TBaseDlg &dialog) { dialog.setProperty("WType", payment.docKind); };
    request.afterLoad = [&](TBaseDlg &dialog) {
        controlOf<TdnCalcEdit>(dialog, "edTotal").setValue(unpaid);
        if (!QMetaObject::invokeMethod(&dialog, "SetWBillID", Q_ARG(int, document)))
            throw std::logic_error("the payment dialog cannot be bound to a document");
        controlOf<QLineEdit>(dialog, "edReason").setText(reason);
    };
    request.onSaved = [&journal](int id, int refreshCode) { journal.DoRefresh(id, refreshCode); };
    OpenEditDialog(request);
}
