#pragma once

#include "documents/save/BatchedDocumentSave.h"
#include "documents/save/WaybillSaveSteps.h"

// What a return to a supplier keeps beside its header: the payment the
// supplier makes back at once.
struct ReturnOutValues
{
    WaybillHeader header{.kind = DocKind::ReturnOut};
    WaybillPayValues pay{};
};

// The save of a return to a supplier: its sort number given once, from the
// outgoing waybills' sequence, and the payment received back.
class ReturnOutSave : public BatchedDocumentSave
{
public:
    ReturnOutSave(TdnSocketConnection &connection, ReturnOutValues &values, bool rewritesPositions, DocModel &model,
                  ReservationLedger &ledger, int amountDigits);

private:
    void takeOwnKeys(WaybillHeader &header) override;
    void sendOwnRows() override;
    void ownCommitted() override;

    ReturnOutValues &m_values;
    WaybillPayValues m_pay;
    int m_paydocid = 0;
};
