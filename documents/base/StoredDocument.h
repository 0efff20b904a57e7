#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

class TDataSet;
class TdnSocketConnection;

// The reading of a stored waybill that every waybill dialog shares: its
// header row as stored, the document linked to it, and the payment made at
// once. Server errors reach the caller.

// The header of waybill `wbillid` (pWaybill_Get) as stored; each kind reads
// its own meaning into defnum and attnum.
struct StoredWaybillHeader
{
    QString num;
    int defnum = 0;
    QDateTime ondate;
    int kaid = 0;
    std::optional<int> personid;
    QString received;
    QString attnum;
    QDate attdate;
    QString reason;
    std::optional<int> entid;
    std::optional<int> shipdocid;
    QString notes;
    int currid = 0;
    double onvalue = 1;
    bool checked = false;
    double nds = 0;
    QDateTime todate;  // valid until; none while null
};
std::optional<StoredWaybillHeader> ReadWaybillHeader(TdnSocketConnection &connection, int wbillid);

// The waybill of kind `doctype` that waybill `wbillid` is linked to
// (pDocsRel_WB_WB_Get; an order: 16 supplier, -16 customer), 0 when none.
int LinkedWaybillOf(TdnSocketConnection &connection, int wbillid, int doctype);
// The contract of kind `doctype` (8 with a supplier, -8 with a customer)
// waybill `wbillid` belongs to (pDocsRel_WB_Contr_Get), 0 when none.
int LinkedContractOf(TdnSocketConnection &connection, int wbillid, int doctype);

// The rows of `source` appended to `target`, each value into the field of
// the same name; fields the target lacks are skipped.
void AppendByFieldName(const TDataSet &source, TDataSet &target);

// The payment made at once with the waybill (pWayBillPay_Get).
struct WaybillPayment
{
    int paydocid = 0;
    bool checked = false;
    QString docnum;
    int ptypeid = 0;
    double total = 0;
    std::optional<int> mpersonid;
    std::optional<int> accid;
    std::optional<int> cashid;
    int currid = 0;
    QDateTime ondate;
};
std::optional<WaybillPayment> ReadWaybillPayment(TdnSocketConnection &connection, int wbillid);
