#pragma once

#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QList>

class DocModel;

// What the save of an incoming waybill reads from its dialog and writes back:
// the header (its rate none when it cannot be read, attnum the warehouse of
// arrival; a defnum below 1 takes the next), the supplier order it comes
// from, the contract, the numbers reserved, the payment made at once and the
// change flags.
struct WaybillInValues
{
    WaybillHeader header{.kind = DocKind::WaybillIn};
    int OrderID = 0;             // the supplier order the waybill comes from (0 none)
    int contrId = 0;             // the contract chosen (0 none)
    int ContrDocID = 0;          // the contract linked when the waybill was loaded
    int ReservedNum = 0;         // the number reserved for a new waybill (0 none)
    int ReservedPayNum = -1;     // the payment number reserved by the pay box (-1 none)
    bool Modified = false;
    bool PosModified = false;
    WaybillPayValues pay{};

    bool operator==(const WaybillInValues &) const = default;
};

// The save of an incoming waybill, in the order the stored rows depend on
// each other: header, positions (goods with serial numbers and properties,
// services, an order's positions taken over), the link to the order, the
// stock arrival, the payment and the contract link. The database checks the
// rights and keeps stock, balances and contract figures. After the commit
// the change flags are clear, the positions carry their stored ids and the
// values the saved waybill's id, by which the opener finds it.
class WaybillInSave : public DocumentSave
{
public:
    WaybillInSave(TdnSocketConnection &connection, WaybillInValues &values, DocModel &model, int amountDigits);

    QString refusal() const override;

    // A waybill left unsaved gives back the numbers reserved for it (a stored
    // one only its payment's), each only while it is still the last one
    // handed out.
    void giveNumbersBack();

private:
    bool isNew() const { return m_values.header.wbillid == 0; }
    bool isFromOrder() const { return m_values.OrderID != 0; }
    bool rewritesPositions() const;
    bool takesOrderPositions() const;

    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    void gatherPositions();
    void sendOrderCopies();
    void sendOrderLink();
    void sendArrival();
    void send(const QString &provider, const ProviderParams &params);

    WaybillInValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
    // What the save works on until the commit.
    WaybillInValues m_work;
    PositionRows m_rows{PositionRows::Kind::Incoming};
    QList<int> m_orderPositions;    // the order's position each goods row takes over
    QList<int> m_orderCopies;       // the copy of it left to the order
    int m_paydocid = 0;
};
