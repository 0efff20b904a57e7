#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/rules/BatchTurn.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QDateTime>
#include <QSet>
#include <QList>
#include <QString>
#include <optional>

class DocModel;
class ReservationLedger;
class TdnSocketConnection;

// A position of the account or order the waybill ships (a row of mdAcc).
struct SourcePosition
{
    int posid = 0;
    int accposid = 0;
    int realposid = 0;

    bool operator==(const SourcePosition &) const = default;
};

// What the save of an outgoing waybill reads from its dialog and writes back:
// the header, the ids the save gives out and the change flags.
struct WaybillOutValues
{
    int ID = 0;                  // 0: a new waybill
    QString num{};
    bool isRetNDS = false;
    QDateTime ondate{};
    int kaid = 0;
    int currid = 0;
    double rate = 1;
    QString AttNum{};
    QDateTime AttDate{};
    QString AttReceived{};
    QString reason{};
    QString notes{};
    std::optional<int> personid{};
    bool isPosted = false;
    double SummAll = 0;
    double SummCurr = 0;
    std::optional<int> entid{};
    int FInAccOut = 0;
    int OrderID = 0;
    QList<SourcePosition> sourcePositions{};
    int contrId = 0;             // the contract chosen (0 none)
    int OldContrID = 0;          // the contract linked when the waybill was loaded
    int ReservedNum = 0;
    bool Modified = false;
    bool PosModified = false;
    WaybillPayValues pay{};

    bool operator==(const WaybillOutValues &) const = default;
};

// The save of an outgoing waybill in one client transaction, in the order the
// stored rows depend on each other: header, links to the source, positions
// with their properties, taxes, serial numbers and stock turns (issues when
// posted, reservations otherwise), links of the positions to the source, the
// payment, the contract link, the warranty card and the status of a shipped
// order. The writes are sent without waiting for each answer; the database
// checks the rights and the stock and keeps balances, contract and card
// figures. A save that fails leaves the values, the positions and the batch
// rows exactly as before it, so that the next one stores everything once.
class WaybillOutSave
{
public:
    WaybillOutSave(TdnSocketConnection &connection, WaybillOutValues &values, DocModel &model,
                   ReservationLedger &ledger, int amountDigits);

    // The positions taking goods from batches that have not arrived (expected
    // from a supplier order), as "name (amount measure) " each, up to a little
    // past 255 characters; empty when every batch has arrived.
    QString CheckOrdered();

    // Writes the waybill and commits; throws the first failure after rolling
    // back and restoring. Then the change flags are clear, the batch rows as
    // loaded are those stored and the ledger holds no reservation of its own.
    void save();

private:
    struct Snapshot;
    struct NewIds;

    bool isNew() const { return m_values.ID == 0; }
    bool rewritesPositions(bool isNewWaybill) const;
    bool shipsSource() const { return m_values.FInAccOut > 0 || m_values.OrderID > 0; }
    QSet<int> arrivedBatches(const QList<BatchTurn> &turns);
    Snapshot snapshot() const;
    void restore(const Snapshot &before);
    NewIds takeIds(bool isNewWaybill);
    void write(const NewIds &ids, bool isNewWaybill);
    void writeHeader(bool isNewWaybill);
    void writePositions(const NewIds &ids);
    void writeGoods(int posid);
    void writeTurns(bool isNewWaybill);
    void writeSourceLinks(bool isNewWaybill);
    void writeWarranty(const NewIds &ids);
    bool hasWarranty() const;
    void afterCommit();
    void send(const QString &provider, const ProviderParams &params);

    TdnSocketConnection &m_connection;
    WaybillOutValues &m_values;
    DocModel &m_model;
    ReservationLedger &m_ledger;
    int m_amountDigits;
};
