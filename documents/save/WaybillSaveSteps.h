#pragma once

#include "platform/data/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>

struct DocPos;
class TDataSet;
class TdnSocketConnection;

// The payment made at once with a waybill: the pay group of its dialog.
struct WaybillPayValues
{
    bool PayModified = false;
    bool isTicked = false;       // the pay box
    int PayDocID = 0;            // the linked payment the dialog keeps (0 none)
    int CurPayDocID = 0;         // the payment the save works on (0: a new one)
    QDateTime PayDate{};
    QString docnum{};
    int ptypeid = 1;             // 1 cash, 2 cashless
    std::optional<int> mpersonid{};
    std::optional<int> cashid{};
    std::optional<int> accid{};
    int currid = 0;
    double onvalue = 1;          // rate of the pay currency at the document date
    double summ = 0;
    QString reason{};            // the waybill's title and number, in the user's language

    bool operator==(const WaybillPayValues &) const = default;
};

// The steps the saves of the waybill kinds share. Every write is sent without
// waiting for its answer, inside the caller's client transaction.
namespace WaybillSaveSteps {

QVariant valueOrNull(const std::optional<int> &value);
QVariant positiveOrNull(const std::optional<int> &value);

// Runs `step` on every row of `table` from the first, the current row kept
// and the bound controls told nothing.
void forEachRow(TDataSet &table, const std::function<void()> &step);
// Stores `value` in `field` of the current row of `table`.
void setInteger(TDataSet &table, QStringView field, int value);

// Before the transaction: the payment the save works on and its date; the id
// of a new payment document when the save makes one, else 0.
int preparePayment(TdnSocketConnection &connection, WaybillPayValues &pay, const QDateTime &docDate);

// The document the payment belongs to.
struct PaidWaybill
{
    int wbillid = 0;
    int kaid = 0;
    bool isPosted = false;
    int doctype = 0;             // of a new payment: 1 received, -1 made
};
// Inserts (as `newPaydocid`), updates or deletes the payment when it changed.
void writePayment(TdnSocketConnection &connection, WaybillPayValues &pay, const PaidWaybill &waybill,
                  int newPaydocid);
// After the commit: the payment as stored is the one the dialog keeps.
void paymentSaved(WaybillPayValues &pay);

// The link to the contract: the one of a stored waybill dropped, the chosen one (0 none) written.
void writeContract(TdnSocketConnection &connection, int wbillid, bool isNewWaybill, int oldContrId, int contrId);

// The origin papers, warranty period and card of goods position `posid`, when it has any.
void writeProperties(TdnSocketConnection &connection, int posid, const DocPos &pos);

// A column of the rows a provider is sent for (SendProviderRows).
FieldDef providerColumn(QStringView name, TFieldType type);

// The origin papers of many positions, written in one packet of rows.
class PropertyRows
{
public:
    PropertyRows();
    // Position `posid`'s, when it has any.
    void add(int posid, const DocPos &pos);
    void send(TdnSocketConnection &connection) const;

private:
    DataPacket m_rows;
};

} // namespace WaybillSaveSteps
