#pragma once

#include "documents/save/BatchedDocumentSave.h"

#include <QList>

// What a write-off keeps beside its header (defnum 1: the goods count as
// losses): the warehouse, the commission's persons in their order (0: none
// in that place) and the inventory whose shortage it writes off.
struct WriteOffValues
{
    WaybillHeader header{.kind = DocKind::WriteOff};
    int sourceWid = 0;
    QList<int> commission{};
    int InvID = 0;               // 0 none
};

// The save of a write-off: its warehouse and commission written anew, and a
// write-off made from an inventory linked to it. The database refuses a
// second write-off of one inventory.
class WriteOffSave : public BatchedDocumentSave
{
public:
    WriteOffSave(TdnSocketConnection &connection, WriteOffValues &values, bool rewritesPositions, DocModel &model,
                 ReservationLedger &ledger, int amountDigits);

private:
    void sendHeaderRows() override;
    void sendOwnRows() override;

    const WriteOffValues &m_values;
};
