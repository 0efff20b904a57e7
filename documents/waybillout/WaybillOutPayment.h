#pragma once

#include <QObject>

class TfrmEditWaybillOut;

// The payment an outgoing waybill receives at once: a new document's empty
// pay box, the lock on a posted payment or one of a shipped account, the
// payment number the pay box reserves and gives back, and the check of the
// paid sum against what the contract leaves unpaid.
class WaybillOutPayment : public QObject
{
    Q_OBJECT
public:
    explicit WaybillOutPayment(TfrmEditWaybillOut &waybill);

    // The pay box of a new document is unticked without reserving or giving
    // back a payment number.
    void prepareNewPayment();
    // A posted payment, or one of the shipped account, stays as it is.
    void updatePayment();
    // Ticking reserves the next incoming-payment number; unticking gives it
    // back while nobody took a later one.
    void chbPayChange();
    // A payment received at once may not pass what the contract leaves
    // unpaid; the user is told when it does.
    bool payFitsContract();

private:
    TfrmEditWaybillOut &m_waybill;
};
