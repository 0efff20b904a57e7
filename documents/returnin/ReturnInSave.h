#pragma once

#include "documents/save/WaybillSaveSteps.h"

#include <QDateTime>
#include <QString>
#include <optional>

class DocModel;
class TdnSocketConnection;

// What the save of a return from a customer reads from its dialog and
// writes back: the header, the change flags and the payment made at once.
struct ReturnInValues
{
    int ID = 0;                  // 0: a new return
    QString num{};
    QDateTime ondate{};
    int kaid = 0;
    QString reason{};
    QString notes{};
    std::optional<int> personid{};
    bool isPosted = false;       // the posting box
    bool wasPosted = false;      // as stored when the dialog loaded it
    double SummAll = 0;
    bool Modified = false;
    bool PosModified = false;
    WaybillPayValues pay{};

    bool operator==(const ReturnInValues &) const = default;
};

// The save of a return from a customer in one client transaction: the header;
// when the positions changed, the positions with their serial numbers,
// discount cards and links to what was sold (rewritten whole); the posting
// (every position back into stock under an arrival position dated on the
// return's date at the sale's rate) or the removal of its stock turns; the
// payment made back to the customer. The ids are taken before the writes,
// which are sent without waiting for each answer. The database checks the
// rights, that nothing is returned beyond what was sold or before it was
// sold, and keeps the balances. A failed save leaves the values and the
// positions exactly as before it, so that a retry stores everything once.
class ReturnInSave
{
public:
    ReturnInSave(TdnSocketConnection &connection, ReturnInValues &values, DocModel &model, int amountDigits);

    // Writes the return and commits; throws the first failure after rolling
    // back and restoring. Then the change flags are clear and the positions
    // carry their stored ids.
    void save();

private:
    struct Snapshot;
    struct NewIds;

    bool rewritesPositions() const { return m_values.ID == 0 || m_values.PosModified; }
    bool postsArrivals() const;
    Snapshot snapshot() const;
    void restore(const Snapshot &before);
    NewIds takeIds();
    void write(const NewIds &ids, bool isNewReturn);
    void writeHeader(bool isNewReturn);
    void writePositions(const NewIds &ids);
    void writeStock(const NewIds &ids);
    void afterCommit();

    TdnSocketConnection &m_connection;
    ReturnInValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
};
