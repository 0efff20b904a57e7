#pragma once

#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"

class DocModel;

// What the save of an opening balance reads from its dialog and writes back:
// the header (attnum: the receiving warehouse's id as text; defnum below 1:
// the next is taken), the inventory whose surplus it takes and the change flags.
struct WBRestValues
{
    WaybillHeader header{.kind = DocKind::OpeningBalance};
    int InvID = 0;               // 0 none
    bool Modified = false;
    bool PosModified = false;

    bool operator==(const WBRestValues &) const = default;
};

// The save of an opening balance: the header, the positions with their serial
// numbers and properties when they changed (each under a new id, at the
// document's VAT rate, currency and rate), the stock turns built anew from
// the stored positions when it is posted (gone when it is not), and the link
// to the inventory it was taken from. The database checks the rights and
// refuses a second document from one inventory. After the commit the change
// flags are clear, the positions carry their stored ids and the inventory is
// forgotten (it is linked).
class WBRestSave : public DocumentSave
{
public:
    // amountDigits: the amounts' rounding digits (negative: decimals).
    WBRestSave(TdnSocketConnection &connection, WBRestValues &values, DocModel &model, int amountDigits);

private:
    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    bool isNew() const { return m_values.header.wbillid == 0; }
    bool writesPositions() const { return m_values.PosModified || isNew(); }

    WBRestValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
    WaybillHeader m_header;
    PositionRows m_rows;
};
