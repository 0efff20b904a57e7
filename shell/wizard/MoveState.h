#pragma once

// The data-move page's boxes, and how each click on one of them sets the
// others: goods need their reference books, incoming waybills need the
// partners, account types and banks follow the master box.
struct MoveBoxState
{
    bool checked = false;
    bool enabled = true;
};

struct MoveBoxes
{
    MoveBoxState copy{false, true};
    MoveBoxState warehouses, countries, measures, priceTypes, currencies, taxes, goods, banks, accountTypes, partners,
        partnerBalances, chargeTypes, services, cashDesks, moneyRemains, stockRemains, webShops;
    bool incomingWaybillsChosen = true;
    // Enabled states of the controls that are no boxes.
    bool sourceListEnabled = false;
    bool partnerDateEnabled = false;
    bool moneyDateEnabled = false;
    bool remainsDateEnabled = false;
    bool remainsKindEnabled = false;
};

void UpdateMoveState(MoveBoxes &boxes);
