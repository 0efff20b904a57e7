/*
 * Adds a sort number and an incoming payment to the batched save of a document. The payment is
 * worked on in a copy: takeOwnKeys fills it and gets its id, sendOwnRows writes it with that id,
 * and ownCommitted hands it back to the caller's values, which keep their old payment until then.
 */
#include "documents/returnout/ReturnOutSave.h"

#include "core/data/ProviderCalls.h"
#include "core/rules/DocNumbering.h"

namespace {

constexpr int IncomingPayment = 1;

} // namespace

ReturnOutSave::ReturnOutSave(TdnSocketConnection &connection, ReturnOutValues &values, bool rewritesPositions,
                             DocModel &model, ReservationLedger &ledger, int amountDigits)
    : BatchedDocumentSave(connection, values.header, rewritesPositions, model, ledger, amountDigits),
      m_values(values)
{
}

void ReturnOutSave::takeOwnKeys(WaybillHeader &header)
{
    // A stored return with number 7 keeps 7; a new one, even a copy that carries a number, draws
    // the next.
    if (isNew() || header.defnum == 0)
        header.defnum = GetNextDefNum(connection(), wtypeOf(DocKind::WaybillOut));
    m_pay = m_values.pay;
    m_paydocid = WaybillSaveSteps::preparePayment(connection(), m_pay, header.ondate);
}

void ReturnOutSave::sendOwnRows()
{
    const WaybillHeader &stored = header();
    WaybillSaveSteps::writePayment(connection(), m_pay,
                                   {.wbillid = stored.wbillid,
                                    .kaid = stored.kaid.value_or(0),
                                    .isPosted = stored.checked,
                                    .doctype = IncomingPayment},
                                   m_paydocid);
}

void ReturnOutSave::ownCommitted()
{
    WaybillSaveSteps::paymentSaved(m_pay);
    m_values.pay = m_pay;
}
