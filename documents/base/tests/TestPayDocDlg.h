#pragma once

#include "documents/base/BaseWBDocDlgWithPayment.h"
#include "documents/base/PaymentGroup.h"
#include "documents/base/tests/TestDocDlg.h"

#include "core/rules/Rounding.h"

#include <QCheckBox>

// The least document with payment: setid loads the forms of payment and then
// the document as the least document does, with the payment unchanged; while
// paying at once, each recomputation of the totals offers the document total
// as the payment sum, as the waybills do.
class TfrmTestPayDocDlg : public TfrmBaseWBDocDlgWithPayment
{
public:
    explicit TfrmTestPayDocDlg(StoredTestDoc stored) : m_stored(std::move(stored))
    {
        setObjectName(QStringLiteral("frmTestPayDocDlg"));
    }

    void setid(int id) override
    {
        TfrmBaseWBDocDlgWithPayment::setid(id);
        gbPayment->OpenPayTypes();
        loadTestDoc(*this, m_stored, id);
        gbPayment->PaymentLoaded();
    }

protected:
    void ActionListUpdate() override
    {
        TfrmBaseWBDocDlgWithPayment::ActionListUpdate();
        if (!State().totalsStale())
            return;
        GetSummAll();
        if (gbPayment->chbPay->isChecked())
            gbPayment->OfferPaySumm(RoundToDigits(-2, State().summCurr()));
    }

private:
    StoredTestDoc m_stored;
};
