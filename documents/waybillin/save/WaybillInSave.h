#pragma once

#include "core/data/ProviderCalls.h"
#include "documents/save/WaybillSaveSteps.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DocModel;
class TdnSocketConnection;

// What the save of an incoming waybill reads from its dialog and writes back:
// the header, the payment made at once and the change flags.
struct WaybillInValues
{
    int ID = 0;                  // 0: a new waybill
    QString num{};
    int defnum = 0;              // the number tag loaded with the waybill; below 1 the next is taken
    QDateTime ondate{};
    int kaid = 0;
    int currid = 0;
    std::optional<double> rate{};  // of the document currency; none when it cannot be read
    std::optional<int> wid{};    // the warehouse of arrival shown (none: no warehouse)
    QString reason{};
    QString notes{};
    std::optional<int> personid{};  // the receiving person shown
    bool isPosted = false;
    double SummAll = 0;
    double SummInCurr = 0;
    double DocNDS = 0;           // VAT rate of the document, per cent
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

// The save of an incoming waybill in one client transaction, in the order the
// stored rows depend on each other: header, positions (goods with serial
// numbers and properties, services, an order's positions taken over), the
// link to the order, the stock arrival, the payment and the contract link.
// The database checks the rights and keeps stock, balances and contract
// figures. A save that fails leaves the values and the positions exactly as
// before it, so that the next one stores everything once.
class WaybillInSave
{
public:
    WaybillInSave(TdnSocketConnection &connection, WaybillInValues &values, DocModel &model, int amountDigits);

    // Why the waybill cannot be saved as it stands, in the user's language;
    // empty when it can. Nothing is written.
    QString refusal() const;

    // Writes the waybill and commits; throws the first failure after rolling
    // back and restoring, and throws the refusal unwritten. Then the change
    // flags are clear, the positions carry their stored ids and the values
    // the saved waybill's id, by which the opener finds it.
    void save();

    // A waybill left unsaved gives back the numbers reserved for it (a stored
    // one only its payment's), each only while it is still the last one
    // handed out.
    void giveNumbersBack();

private:
    struct NewIds;

    bool isNew() const { return m_values.ID == 0; }
    bool isFromOrder() const { return m_values.OrderID != 0; }
    bool writesPositions(bool isNewWaybill) const;
    NewIds takeIds(bool isNewWaybill);
    void write(const NewIds &ids, bool isNewWaybill);
    void writeHeader(const NewIds &ids, bool isNewWaybill);
    void writePositions(const NewIds &ids, bool isNewWaybill);
    void writeService(int posid, int num);
    void writeGoods(int posid, int num, bool isStored, std::optional<int> sid);
    void writeOrderLink(bool isNewWaybill);
    void writeArrival();
    void afterCommit(const NewIds &ids, bool isNewWaybill);
    void send(const QString &provider, const ProviderParams &params);

    TdnSocketConnection &m_connection;
    WaybillInValues &m_values;
    DocModel &m_model;
    int m_amountDigits;
};
