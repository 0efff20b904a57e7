#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/rules/BatchTurn.h"
#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class DocModel;
class ReservationLedger;

// A position of the account or order the waybill ships (a row of mdAcc).
struct SourcePosition
{
    int posid = 0;
    int accposid = 0;
    int realposid = 0;

    bool operator==(const SourcePosition &) const = default;
};

// What the save of an outgoing waybill reads from its dialog and writes back:
// the header (its defnum set when the VAT is charged back), the source it
// ships, the contract, the payment made at once and the change flags.
struct WaybillOutValues
{
    WaybillHeader header{.kind = DocKind::WaybillOut};
    int FInAccOut = 0;
    int OrderID = 0;
    QList<SourcePosition> sourcePositions{};
    int contrId = 0;             // the contract chosen (0 none)
    int OldContrID = 0;          // the contract linked when the waybill was loaded
    int ReservedNum = 0;
    bool Modified = false;
    bool PosModified = false;
    // Of a sales document: the goods and service lines stored when it was
    // loaded or last saved, kept under their ids by the next save.
    QList<int> storedGoods{};
    QList<int> storedServices{};
    WaybillPayValues pay{};

    bool operator==(const WaybillOutValues &) const = default;
};

// The save of an outgoing waybill, in the order the stored rows depend on
// each other: header, links to the source, positions with their properties,
// taxes, serial numbers and stock turns (issues when posted, reservations
// otherwise), links of the positions to the source, the payment, the contract
// link, the warranty card and the status of a shipped order. The database
// checks the rights and the stock and keeps balances, contract and card
// figures. After the commit the change flags are clear, the positions carry
// their stored ids, the batch rows as loaded are those stored and the ledger
// holds no reservation of its own.
class WaybillOutSave : public DocumentSave
{
public:
    WaybillOutSave(TdnSocketConnection &connection, WaybillOutValues &values, DocModel &model,
                   ReservationLedger &ledger, int amountDigits);

    // The positions taking goods from batches that have not arrived (expected
    // from a supplier order), as "name (amount measure) " each, up to a little
    // past 255 characters; empty when every batch has arrived.
    QString CheckOrdered();

private:
    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    bool isNew() const { return m_values.header.wbillid == 0; }
    // An invoice or a customer order: never posted, its lines kept under
    // their ids, its payment stored posted.
    bool isSalesDocument() const { return m_values.header.kind != DocKind::WaybillOut; }
    void sendGoneLines();
    bool rewritesPositions() const;
    bool shipsSource() const { return m_values.FInAccOut > 0 || m_values.OrderID > 0; }
    QSet<int> arrivedBatches(const QList<BatchTurn> &turns);
    void gatherPositions();
    void takeWarrantyKeys();
    void sendPositions();
    void sendSourceReservations();
    void sendSourceLinks();
    void sendWarranty();
    bool hasWarranty() const;
    void send(const QString &provider, const ProviderParams &params);

    WaybillOutValues &m_values;
    DocModel &m_model;
    ReservationLedger &m_ledger;
    int m_amountDigits;
    // What the save works on until the commit.
    WaybillOutValues m_work;
    PositionRows m_rows;
    QList<int> m_dialogIdOfGoods;   // the dialog's id of each goods row
    QHash<int, int> m_storedIdOf;   // the dialog's id of a position -> its stored id
    QList<int> m_storedIdOfRow;     // the stored id of each mdDet row
    int m_paydocid = 0;
    int m_wdocid = 0;
    QString m_warrantyNum;          // set when the warranty card is new
};
