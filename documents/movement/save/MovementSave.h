#pragma once

#include "documents/save/BatchedDocumentSave.h"

#include <optional>

// What a movement keeps beside its header (kaid: the person handing the
// goods over, personid: the one receiving them): the two warehouses and the
// intermediary.
struct MovementValues
{
    WaybillHeader header{.kind = DocKind::Movement};  // defnum 0 until the first save gives one
    int sourceWid = 0;
    int destWid = 0;
    std::optional<int> middlePerson{};

    bool operator==(const MovementValues &) const = default;
};

// The save of a movement: a stored one keeps the sort number it was first
// given; its warehouses and intermediary are written anew; each position of a
// posted movement becomes a batch at the destination. The database checks
// the rights and both warehouses.
class MovementSave : public BatchedDocumentSave
{
public:
    MovementSave(TdnSocketConnection &connection, MovementValues &values, bool rewritesPositions, DocModel &model,
                 ReservationLedger &ledger, int amountDigits);

private:
    void takeOwnKeys(WaybillHeader &header) override;
    void sendHeaderRows() override;
    void sendOwnRows() override;

    const MovementValues &m_values;
};
