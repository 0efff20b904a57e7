#pragma once

#include "documents/save/DocumentSave.h"
#include "documents/save/PositionRows.h"
#include "documents/save/WaybillHeader.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QList>

class DocModel;

// What the save of a return from a customer reads from its dialog and
// writes back: the header, its posting as stored, the change flags and the
// payment made at once.
struct ReturnInValues
{
    WaybillHeader header{.kind = DocKind::ReturnIn};
    bool wasPosted = false;      // as stored when the dialog loaded it
    bool Modified = false;
    bool PosModified = false;
    WaybillPayValues pay{};

    bool operator==(const ReturnInValues &) const = default;
};

// The save of a return from a customer: the header; when the positions
// changed, the positions with their serial numbers, discount cards and links
// to what was sold (rewritten whole); the posting (every position back into
// stock under an arrival position dated on the return's date at the sale's
// rate) or the removal of its stock turns; the payment made back to the
// customer. The database checks the rights, that nothing is returned beyond
// what was sold or before it was sold, and keeps the balances. After the
// commit the change flags are clear and the positions carry their stored ids.
class ReturnInSave : public DocumentSave
{
public:
    ReturnInSave(TdnSocketConnection &connection, ReturnInValues &values, DocModel &model, int amountDigits);

private:
    bool isNew() const { return m_values.header.wbillid == 0; }
    bool rewritesPositions() const { return isNew() || m_values.PosModified; }
    bool postsArrivals() const;

    void takeKeys() override;
    void sendPlan() override;
    void committed() override;

    void gatherPositions();
    void sendSaleLinks();
    void sendStock();

    ReturnInValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
    // What the save works on until the commit.
    ReturnInValues m_work;
    PositionRows m_rows;
    QList<int> m_arrivals;
    int m_paydocid = 0;
};
