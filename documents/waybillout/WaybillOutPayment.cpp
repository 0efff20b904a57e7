/*
 * Handles the payment taken together with an outgoing waybill, working on the dialog's pay box and
 * contract field. A new document starts from prepareNewPayment, while each later tick goes through
 * chbPayChange; both end in updatePayment, which decides anew whether the box is locked.
 * payFitsContract changes nothing and answers whether the sum may be accepted.
 */
#include "documents/waybillout/WaybillOutPayment.h"

#include "common/LangText.h"
#include "core/rules/Prices.h"
#include "core/rules/Rounding.h"
#include "documents/base/PaymentGroup.h"
#include "documents/waybillout/EditWaybillOut.h"
#include "kit/search/dnDBLookupCombo.h"
#include "kit/search/vtContractSearchEdit.h"
#include "kit/search/vtPayDocSearchEdit.h"
#include "kit/widgets/dnCalcEdit.h"

#include <QCheckBox>
#include <QSignalBlocker>

WaybillOutPayment::WaybillOutPayment(TfrmEditWaybillOut &waybill) : QObject(&waybill), m_waybill(waybill) {}

void WaybillOutPayment::prepareNewPayment()
{
    PaymentGroup &pay = *m_waybill.gbPayment;
    {
        const QSignalBlocker program(pay.chbPay);
        pay.chbPay->setChecked(false);
    }
    pay.edPayNum->setText(QString());
    pay.cbPayCurr->SetKeyValue(m_waybill.Header->documentCurrency());
    pay.SetPaySumm(0);
    updatePayment();
}

void WaybillOutPayment::updatePayment()
{
    m_waybill.gbPayment->UpdateLock(m_waybill.PayChecked || m_waybill.AccPayDocID > 0 || m_waybill.FInAccOut > 0);
}

void WaybillOutPayment::chbPayChange()
{
    PaymentGroup &pay = *m_waybill.gbPayment;
    // A tick set while the box is disabled must not touch the reserved number, so nothing runs
    // then.
    if (!pay.chbPay->isEnabled())
        return;
    pay.IncomingPayBoxChanged(m_waybill.Connection(), m_waybill.PayDocID, m_waybill.ReservedPayNum,
                              RoundToDigits(-2, m_waybill.State().summCurr()));
    if (!pay.chbPay->isChecked())
        m_waybill.PaySummEdited = false;
    updatePayment();
}

bool WaybillOutPayment::payFitsContract()
{
    if (m_waybill.edContr->GetID() <= 0 || !m_waybill.gbPayment->chbPay->isChecked())
        return true;
    const TvtContract::Values &contract = m_waybill.edContr->Contract().values();
    // The sign of paidsumm is dropped: a contract of 1000 with paidsumm of 300 or -300 leaves 700,
    // so a payment of 700 passes and 701 is refused.
    const double unpaid = contract.summ.toDouble() - std::abs(contract.paidsumm.toDouble());
    if (m_waybill.gbPayment->edPaySumm->Value() <= unpaid)
        return true;
    m_waybill.showError(GetLangText(QStringLiteral("fmContr"), QStringLiteral("CheckErr8"))
                            .arg(contract.num, formatNumber(unpaid, QStringLiteral(",0.00"))));
    return false;
}
