#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"

#include <QHash>

class DocModel;
class ReservationLedger;

// The save of a document that takes goods out of a warehouse batch by batch
// (movement, write-off, return to a supplier): its header and what the kind
// keeps beside it, the positions when they are rewritten, one stock turn per
// batch row (issues when posted, reservations otherwise), then the kind's
// own rows. After the commit the positions and batch rows carry their stored
// ids, the stored batch rows are the present ones and the ledger's
// reservations are dropped.
class BatchedDocumentSave : public DocumentSave
{
public:
    // `header` is written back, with the keys taken, after the commit.
    BatchedDocumentSave(TdnSocketConnection &connection, WaybillHeader &header, bool rewritesPositions,
                        DocModel &model, ReservationLedger &ledger, int amountDigits);

protected:
    // The header as the save writes it: the keys in it.
    const WaybillHeader &header() const { return m_work; }
    bool isNew() const { return m_header.wbillid == 0; }
    ProviderParams document() const;

    // The kind's own keys, into `header` (a sort number), before the transaction.
    virtual void takeOwnKeys(WaybillHeader &header);
    // What the kind keeps beside the header (warehouses, commission), written anew.
    virtual void sendHeaderRows();
    // The kind's rows after the stock turns (arrivals, links, a payment).
    virtual void sendOwnRows();
    // After the commit, the kind's own values.
    virtual void ownCommitted();

private:
    void takeKeys() final;
    void sendPlan() final;
    void committed() final;
    void gatherPositions();

    WaybillHeader &m_header;
    WaybillHeader m_work;
    bool m_rewritesPositions;
    DocModel &m_model;
    ReservationLedger &m_ledger;
    int m_amountDigits;
    PositionRows m_rows;
    QList<int> m_dialogIds;         // the dialog's id of each position, in table order
    QHash<int, int> m_storedIdOf;   // the dialog's id of a position -> its stored id
};
